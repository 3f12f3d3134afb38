// The demo game played headless by the real program, from its start to the story's END:
// the logo, the title's start item, every page, both choices and the turn screen, the
// ending with its roll and back to the title, each step checked in the trace.
#include <gtest/gtest.h>

#include "demo_game_run.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;

using e2e::kGame;
using Outcome = e2e::DemoRun;
using e2e::Events;
using e2e::FieldOf;

// Settings for runs that check where the story goes rather than how it looks on the way:
// the fastest text speed draws each message at once instead of a character a frame, and
// fast graphics show pictures without their fades.  The runs pass the same pages and
// waits in far fewer frames.
constexpr char kInstantText[] = "MessageWait=0\n";
constexpr char kInstantTextAndPictures[] = "MessageWait=0\nDisplaySpeed=1\n";

// Plays the demo game headless with the input script `input`, in a fresh `dir`, with the
// INI lines `settings` (none: the defaults).
Outcome PlayDemo(const fs::path& dir, const std::string& input, const char* settings = "") {
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    std::ofstream(dir / "user" / "tamsel.ini") << "[tamsel]\n" << settings;
    return e2e::PlayDemoGame(dir, "run", input, dir / "user", "", 300);
}

// A player who clicks the title's "start" item (at (600, 360)), then at every wait in turn on
// the first line of a choice (400, 160) and on the middle of the screen (300, 300, on the
// turn screen's B or AB button): a page takes either click, a choice or the turn screen
// waits for the one that hits.
std::string ClickingThrough() {
    std::string input = "sync\nanswer ok\nclick 600 360\n";
    for (int i = 0; i < 400; ++i) input += i % 2 == 0 ? "sync\nclick 400 160\n" : "sync\nclick 300 300\n";
    return input;
}

TEST(DemoRun, TheDemoGamePlaysFromTheTitleThroughEveryCommandToItsEnd) {
    ASSERT_TRUE(fs::exists(kGame / "system.saf")) << "the default build packs the demo game into " << kGame;
    const fs::path dir = fs::temp_directory_path() / ("tamsel-e2e-demo-" + std::to_string(getpid()));
    Outcome run = PlayDemo(dir, ClickingThrough());
    ASSERT_EQ(run.exitCode, 0) << run.err << run.trace;
    EXPECT_EQ(run.err.find("このコマンドはこのゲームではまだ使えません"), std::string::npos) << run.err;

    // The scenario begins after the logo, shows the title, and the title's start item
    // plays the story; after its END the scenario runs again in the ending's mode (the
    // title once more), where the input script ends.
    const std::vector<std::string> runs = Events(run.trace, "scenario");
    ASSERT_EQ(runs.size(), 2u) << run.trace;
    EXPECT_EQ(FieldOf(runs[0], "file"), R"("_start.txt")");
    EXPECT_EQ(FieldOf(runs[0], "mode"), "0");
    EXPECT_GT(e2e::IntOf(runs[0], "frame"), 0) << "the logo comes first";
    EXPECT_EQ(FieldOf(runs[1], "mode"), "1") << "back to the title after the ending";
    const std::vector<std::string> titles = Events(run.trace, "title");
    ASSERT_FALSE(titles.empty()) << run.trace;
    EXPECT_EQ(FieldOf(titles[0], "result"), "1") << "the title's start item";
    EXPECT_GT(e2e::IntOf(titles[0], "frame"), e2e::IntOf(runs[0], "frame"));

    // Every scene unlocked in order, between the title and the ending.
    const std::vector<std::string> endings = Events(run.trace, "ending");
    ASSERT_EQ(endings.size(), 1u) << run.trace;
    EXPECT_EQ(FieldOf(endings[0], "roll"), "true") << "END rolls the credits";
    const long long storyBegin = e2e::IntOf(titles[0], "frame"), storyEnd = e2e::IntOf(endings[0], "frame");
    EXPECT_LT(storyEnd, e2e::IntOf(runs[1], "frame"));
    std::vector<std::string> scenes;
    for (const std::string& line : Events(run.trace, "scene")) {
        scenes.push_back(FieldOf(line, "name"));
        EXPECT_GT(e2e::IntOf(line, "frame"), storyBegin);
        EXPECT_LT(e2e::IntOf(line, "frame"), storyEnd);
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{R"("SC01")", R"("SC02")", R"("SC03")", R"("SC04")", R"("SC05")",
                                                 R"("SC06")"}));

    // Each kind of command the story uses left its trace inside the story.
    auto inStory = [&](const std::string& ev, const std::string& field, const std::string& value) {
        for (const std::string& line : Events(run.trace, ev))
            if (e2e::IntOf(line, "frame") >= storyBegin && e2e::IntOf(line, "frame") <= storyEnd && (field.empty() || FieldOf(line, field) == value))
                return true;
        return false;
    };
    for (const char* cmd : {R"("GRP")", R"("CHR")", R"("CHL")", R"("FLS")"})
        EXPECT_TRUE(inStory("picture", "cmd", cmd)) << "a picture command " << cmd;
    EXPECT_TRUE(inStory("show", "", "")) << "a picture comes on screen";
    EXPECT_TRUE(inStory("music", "name", R"("BGM01")")) << "the first scene's music";
    EXPECT_TRUE(inStory("music", "name", R"("")")) << "music stopped before the ending";
    EXPECT_TRUE(inStory("voice", "", "")) << "a voiced line";
    EXPECT_TRUE(inStory("effect", "loop", "true")) << "a looping effect";
    EXPECT_TRUE(inStory("effect", "loop", "false")) << "an effect played once or stopped";
    EXPECT_TRUE(inStory("effect", "channel", "2")) << "the second effect channel";
    for (const char* ev : {"text", "page", "album"}) EXPECT_TRUE(inStory(ev, "", "")) << "no " << ev << " event";
    EXPECT_EQ(Events(run.trace, "choice").size(), 2u) << "both choices were made";
    EXPECT_EQ(Events(run.trace, "turn").size(), 1u) << "the turn screen was passed";
    fs::remove_all(dir);
}

// A player who takes line `first` of the lighthouse room's choice, line `second` of the
// lantern release's and the turn screen's button at x `routeX`: each choice waits while
// the clicks at (10, 10) pass it by, until the one click on its line.  The story has
// fewer than 100 pages between two of these choices (and from the last to its end).
// `onFirstPage` runs while the first page waits (nothing asks before it: the answers it
// queues are its own).
std::string TakingBranches(int first, int second, int routeX, const std::string& onFirstPage = "") {
    std::string input = "sync\nclick 600 360\n";
    if (!onFirstPage.empty()) input += "sync\n" + onFirstPage;
    auto passBy = [&input] {
        for (int i = 0; i < 100; ++i) input += "sync\nclick 10 10\n";
    };
    passBy();
    input += "sync\nclick 400 " + std::to_string(168 + 42 * first) + "\n";
    passBy();
    input += "sync\nclick 400 " + std::to_string(168 + 42 * second) + "\n";
    passBy();
    input += "sync\nclick " + std::to_string(routeX) + " 300\n";
    passBy();
    return input;
}

// Every line of both choices and every route of the turn screen, each run checked from
// its trace: the line chosen, its page, the pages meeting again, the route's value and
// page, and the ending the choices lead to: climbing the lighthouse ends with the roll
// (END2 after the golden lantern, END after another), waiting below with END1 (no roll).
TEST(DemoRun, EveryBranchOfTheChoicesAndEveryRouteOfTheTurnScreen) {
    struct Case {
        int first, second;
        int routeX;
        int value;
        const char* firstText;   // the start of the page the first line leads to
        const char* routeText;   // the start of the route's page
        const char* endingText;  // the start of the page after the morning's first
    };
    // Climbing sets A010 (AB stands for A and B), the golden lantern C010 (CD for C and D).
    const char* kKeeper = "桟橋では、ミラとリオが";
    const char* kLantern = "桟橋へ向かう前に";
    const char* kFarewell = "帰りの連絡船は";
    const Case cases[] = {
        {0, 0, 200, 5, "螺旋階段を登りきると", "港から灯台まで", kKeeper},
        {0, 1, 490, 3, "螺旋階段を登りきると", "市場へ行った", kKeeper},
        {1, 0, 680, 4, "階段の下で待っていると", "丘へ行った", kFarewell},
        {1, 1, 100, 1, "階段の下で待っていると", "朝一番の港へ行った", kFarewell},
        {1, 2, 300, 2, "階段の下で待っていると", "灯台へ行った", kFarewell},
        {0, 2, 600, 6, "螺旋階段を登りきると", "市場から丘まで", kLantern},
    };
    const char* secondTexts[] = {"赤い灯りは", "青い灯りは", "金色の灯りは"};
    const char* secondLabels[] = {"C3_RED", "C3_BLUE", "C3_GOLD"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.second) + " → " + std::to_string(c.value));
        const fs::path dir = fs::temp_directory_path() / ("tamsel-e2e-branches-" + std::to_string(getpid()));
        const Outcome run = PlayDemo(dir, TakingBranches(c.first, c.second, c.routeX), kInstantTextAndPictures);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string firstChoice = std::string(R"("chosen":)") + std::to_string(c.first) + R"(,"label":")" +
                                        (c.first == 0 ? "C2_CLIMB" : "C2_STAY") + "\"";
        const std::string secondChoice = std::string(R"("chosen":)") + std::to_string(c.second) + R"(,"label":")" +
                                         secondLabels[c.second] + "\"";
        const size_t first = run.trace.find(firstChoice);
        const size_t second = run.trace.find(secondChoice);
        const size_t turn = run.trace.find(R"("ev":"turn","frame":)");
        ASSERT_NE(first, std::string::npos) << run.trace;
        ASSERT_NE(second, std::string::npos) << run.trace;
        ASSERT_NE(turn, std::string::npos) << run.trace;
        EXPECT_LT(first, second);
        EXPECT_LT(second, turn);
        EXPECT_NE(run.trace.find(R"("value":)" + std::to_string(c.value) + "}", turn), std::string::npos)
            << run.trace.substr(turn, 80);
        const size_t firstPage = run.trace.find(std::string(R"("text":")") + c.firstText, first);
        EXPECT_NE(firstPage, std::string::npos) << "the first line's page";
        EXPECT_LT(firstPage, second);
        EXPECT_NE(run.trace.find(R"("text":"【ノクス】)", first), std::string::npos) << "the pages meet again";
        const size_t secondPage = run.trace.find(std::string(R"("text":")") + secondTexts[c.second], second);
        EXPECT_NE(secondPage, std::string::npos) << "the second line's page";
        EXPECT_LT(secondPage, turn);
        EXPECT_NE(run.trace.find(std::string(R"("text":")") + c.routeText, turn), std::string::npos) << "the route's page";
        const size_t morning = run.trace.find(R"("text":"翌朝。)", turn);
        ASSERT_NE(morning, std::string::npos) << "the routes meet at the morning";
        const size_t nextPage = run.trace.find(R"("ev":"text")", run.trace.find('\n', morning));
        EXPECT_EQ(run.trace.find(std::string(R"("text":")") + c.endingText, nextPage),
                  run.trace.find(R"("text":")", nextPage))
            << "the morning goes on with " << c.endingText;
        const size_t end = run.trace.find(R"("ev":"ending")", turn);
        ASSERT_NE(end, std::string::npos) << "and the story ends";
        const std::string endingLine = run.trace.substr(end, run.trace.find('}', end) - end);
        EXPECT_NE(endingLine.find(c.first == 0 ? R"("roll":true)" : R"("roll":false)"), std::string::npos) << endingLine;
        const size_t lastPage = run.trace.rfind(c.first == 0 ? "この町での毎日が" : "遠ざかる灯台を", end);
        EXPECT_TRUE(lastPage != std::string::npos && lastPage > turn) << "the ending's last page";
        fs::remove_all(dir);
    }
}

// A choice's flags are cleared in front of it (chapter 1 clears every flag but REPR,
// chapter 2 A010, chapter 3 the C flags), so flags set in the debug window on the first
// page — then played on, or followed by the debug jump to chapter 2 — do not decide what
// the player's choices (wait below, the red lantern) lead to: the turn screen shows its
// four cards and the story ends without the roll.  A flag left standing would show: B010
// or A010 join A and B into one card, C010 C and D; A010 also leads to the roll.
TEST(DemoRun, TheFlagsOfAChoiceAreClearedBeforeIt) {
    struct Case {
        const char* what;
        std::vector<std::string> flags;   // set to 1 in the debug window on the first page
        const char* jumpTo;               // the debug jump taken after that, or none
        int routeX, value;                // the turn screen's button clicked and its value with four cards
    };
    const Case cases[] = {
        {"played on from the prologue", {"B010"}, nullptr, 300, 2},
        {"the jump to chapter 2", {"A010", "C010"}, "SC02", 680, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A name new to the variable table asks whether to add it (yes), then "変更しました"
        // (OK); a name the table holds only the latter: its unused answer is left over.
        std::string debug = "menu 40013\nsync\n";
        for (const std::string& flag : c.flags)
            debug += "dialog set variable " + flag + "\ndialog set value 1\nanswer yes\nanswer ok\ndialog press 変更\nsync\n";
        debug += c.jumpTo ? "dialog set label " + std::string(c.jumpTo) + "\ndialog press ジャンプ\nsync\n"
                          : std::string("dialog press 閉じる\nsync\n");
        const fs::path dir = fs::temp_directory_path() / ("tamsel-e2e-flags-" + std::to_string(getpid()));
        const Outcome run = PlayDemo(dir, TakingBranches(1, 0, c.routeX, debug), "MessageWait=0\nDisplaySpeed=1\nOptions=-D\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        int changed = 0;
        for (const std::string& box : Events(run.trace, "msgbox")) changed += box.find("変更しました") != std::string::npos;
        ASSERT_EQ(changed, int(c.flags.size())) << "every flag was set:\n" << run.trace.substr(0, 4000);
        const std::vector<std::string> scenes = Events(run.trace, "scene");
        ASSERT_FALSE(scenes.empty());
        EXPECT_EQ(FieldOf(scenes[0], "name"), c.jumpTo ? "\"" + std::string(c.jumpTo) + "\"" : "\"SC01\"");
        const std::vector<std::string> turns = Events(run.trace, "turn");
        ASSERT_EQ(turns.size(), 1u) << run.trace;
        EXPECT_EQ(FieldOf(turns[0], "value"), std::to_string(c.value)) << "the four cards of the turn screen";
        const std::vector<std::string> endings = Events(run.trace, "ending");
        ASSERT_EQ(endings.size(), 1u) << run.trace;
        EXPECT_EQ(FieldOf(endings[0], "roll"), "false") << "waiting below ends without the roll";
        fs::remove_all(dir);
    }
}

// "タイトルに戻る" from the menu during each wait of the pictures, the choice and the turn
// screen: the wait removes what it made and passes the request on, the game is back at
// the title, and a new game starts from there (without skipping the prologue).  The
// points are reached from the first page and then frames: after its click the second
// picture fades in over 129 frames; 80 clicks at (10, 10) leave the game waiting at the
// first choice; the debug window's jump to ROUTES (taken when the first page ends) starts
// the turn screen: its fade to black, the banner's fade in, hold, fade out and last hold,
// then the buttons.  The last message drawn before the request, and the jump, show that
// each run got where it meant to.
TEST(DemoRun, BackToTheTitleFromTheMenuDuringEachWait) {
    struct Case {
        const char* wait;
        std::string reach;      // the input from the first page on
        int frames;
        const char* lastText;   // the start of the last message drawn, as the trace writes it
    };
    std::string toTheChoice;
    for (int i = 0; i < 80; ++i) toTheChoice += "sync\nclick 10 10\n";
    const std::string toTheTurn =
        "sync\nmenu 40013\nsync\ndialog set label ROUTES\ndialog press ジャンプ\nsync\nclick 400 160\n";
    const char* kFirstPage = "潮の匂いで目が覚めた。";
    const char* kFirstChoice = R"(【リオ】\n「で、灯台の上まで登ってみるか？」)";
    const Case cases[] = {
        {"the cross-fade of a picture", "sync\nclick 400 160\n", 40, kFirstPage},
        {"the choice", toTheChoice, 2, kFirstChoice},
        {"the turn screen's fade to black", toTheTurn, 60, kFirstPage},
        {"the banner's fade in", toTheTurn, 140, kFirstPage},
        {"the banner's hold", toTheTurn, 200, kFirstPage},
        {"the banner's fade out", toTheTurn, 280, kFirstPage},
        {"the hold after the banner", toTheTurn, 300, kFirstPage},
        {"the route buttons", toTheTurn, 400, kFirstPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        const std::string input = "sync\nanswer ok\nclick 600 360\n" + c.reach;
        // Back at the title: "はじめから", then "いいえ" to the question whether to skip the
        // prologue, and the first page.
        const std::string back = "frames " + std::to_string(c.frames) +
                                 "\nmenu 40003\nsync\nclick 640 368\nsync\nclick 460 210\nsync\n";
        const fs::path dir = fs::temp_directory_path() / ("tamsel-e2e-menu-" + std::to_string(getpid()));
        const bool jumps = c.reach == toTheTurn;
        const Outcome run = PlayDemo(dir, input + back, jumps ? "MessageWait=0\nOptions=-D\n" : kInstantText);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const size_t title = run.trace.find(R"("file":"_start.txt","mode":1})");
        ASSERT_NE(title, std::string::npos) << "back at the title:\n" << run.trace.substr(run.trace.size() > 3000 ? run.trace.size() - 3000 : 0);
        const size_t lastText = run.trace.rfind(R"("ev":"text")", title);
        ASSERT_NE(lastText, std::string::npos);
        EXPECT_NE(run.trace.substr(lastText, title - lastText).find(std::string(R"("text":")") + c.lastText),
                  std::string::npos)
            << "the request came elsewhere: " << run.trace.substr(lastText, 160);
        EXPECT_EQ(run.trace.substr(0, title).find(R"("ev":"turn")"), std::string::npos) << "no route was taken";
        if (jumps) {
            EXPECT_NE(run.trace.substr(0, title).find(R"("name":"debug","open":false,"result":0)"), std::string::npos)
                << "the jump to the turn screen was asked for";
        }
        EXPECT_NE(run.trace.find(R"("ev":"title","frame":)", title), std::string::npos) << "the title answered again";
        EXPECT_NE(run.trace.find(R"("ev":"text")", title), std::string::npos) << "and a new game plays";
        EXPECT_EQ(run.err.find("Assert"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
        fs::remove_all(dir);
    }
}

}  // namespace
