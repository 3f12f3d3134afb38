// A step back across a choice on the demo game: the player takes the first line of the
// lighthouse room's choice (the climb, which sets A010), reads the first page after it,
// opens the back log, steps back from the menu (answering the question) and is on the
// choice's page again with the choice before him; this time he waits below, and the rest
// of the story must not remember the climb: the back log holds the same number of
// entries, and the turn screen shows the separate A and B buttons that only a story
// without A010 has (with A010 one AB button covers both, whose route is 5, not 1).
#include <gtest/gtest.h>

#include "demo_game_run.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using e2e::Events;
using e2e::FieldOf;
using e2e::IntOf;
using e2e::kGame;

// Skipping (Ctrl held, unread pages too) to the first choice; the climb (line 0 at
// y 168); the choice's page ends at a click; the climb's first page, the back log there;
// the step back; the choice again: waiting below (line 1 at y 210), its page, the back log
// there; then skipping on to the second choice (its first line) and the turn screen, where
// the point (100, 300) lies on button A (route 1) and, with A010 set, on button AB (5).
constexpr char kPlayer[] =
    "sync\nclick 600 360\nsync\npress LCtrl\nsync\nrelease LCtrl\n"
    "click 400 168\nsync\nclick 400 300\nsync\n"
    "click 776 452\nsync\nrclick 400 300\nsync\n"
    "answer yes\nmenu 40012\nsync\n"
    "click 400 210\nsync\nclick 400 300\nsync\n"
    "click 776 452\nsync\nrclick 400 300\nsync\n"
    "press LCtrl\nsync\nclick 400 168\nsync\nrelease LCtrl\nclick 100 300\nsync\n"
    "answer yes\nclose\n";

long long Frame(const std::string& line) { return IntOf(line, "frame"); }

// The text of the last message before `frame` ("" when none).
std::string TextBefore(const std::vector<std::string>& texts, long long frame) {
    std::string last;
    for (const std::string& text : texts)
        if (Frame(text) <= frame) last = FieldOf(text, "text");
    return last;
}

// The text of the first message after `frame`.
std::string TextAfter(const std::vector<std::string>& texts, long long frame) {
    for (const std::string& text : texts)
        if (Frame(text) > frame) return FieldOf(text, "text");
    return "";
}

TEST(StepBack, AcrossAChoiceTheOtherLineIsTakenAndTheStoryForgetsTheFirst) {
    ASSERT_TRUE(fs::exists(kGame / "system.saf")) << "the default build packs the demo game into " << kGame;
    const fs::path dir = fs::temp_directory_path() / ("tamsel-e2e-stepback-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    std::ofstream(dir / "user" / "tamsel.ini") << "[tamsel]\nTextSkip1=0\nMessageWait=0\n";
    const e2e::DemoRun run = e2e::PlayDemoGame(dir, "run", kPlayer, dir / "user");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<std::string> choices = Events(run.trace, "choice");
    const std::vector<std::string> texts = Events(run.trace, "text");
    ASSERT_EQ(choices.size(), 3u) << "the first choice twice, then the second:\n" << run.trace;
    EXPECT_EQ(FieldOf(choices[0], "label"), R"("C2_CLIMB")");
    EXPECT_EQ(FieldOf(choices[1], "label"), R"("C2_STAY")");
    EXPECT_EQ(FieldOf(choices[0], "items"), FieldOf(choices[1], "items")) << "the same choice again";

    // The step back: asked, answered, and a load of the choice's page (slot 0), between
    // the climb's page and the choice's second showing.
    const std::vector<std::string> boxes = Events(run.trace, "msgbox");
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes[0].find("シナリオを少し戻ります。よろしいですか？"), std::string::npos) << boxes[0];
    EXPECT_EQ(FieldOf(boxes[0], "answer"), R"("yes")");
    const std::vector<std::string> loads = Events(run.trace, "load");
    ASSERT_EQ(loads.size(), 1u) << run.trace;
    EXPECT_EQ(IntOf(loads[0], "slot"), 0);
    EXPECT_GT(Frame(loads[0]), Frame(choices[0]));
    EXPECT_LT(Frame(loads[0]), Frame(choices[1]));
    const std::string climbPage = TextAfter(texts, Frame(choices[0]));
    EXPECT_LE(Frame(boxes[0]), Frame(loads[0])) << "asked first";
    EXPECT_EQ(TextBefore(texts, Frame(loads[0])), climbPage) << "stepped back from the climb's first page";
    // Back on the choice's page: its message again, then the choice.
    EXPECT_EQ(TextBefore(texts, Frame(choices[1])), TextBefore(texts, Frame(choices[0])));
    const std::string stayPage = TextAfter(texts, Frame(choices[1]));
    EXPECT_NE(stayPage, climbPage) << "the other line leads elsewhere";

    // The back log lost the climb's page with the step back: as many entries on the page
    // after waiting below as on the climb's page.
    const std::vector<std::string> backlogs = Events(run.trace, "backlog");
    ASSERT_EQ(backlogs.size(), 2u) << run.trace;
    EXPECT_LT(Frame(backlogs[0]), Frame(loads[0]));
    EXPECT_GT(Frame(backlogs[1]), Frame(choices[1]));
    EXPECT_GT(IntOf(backlogs[0], "entries"), 0);
    EXPECT_EQ(IntOf(backlogs[1], "entries"), IntOf(backlogs[0], "entries"));

    // A010 went back with the step: the turn screen shows button A at (100, 300).
    const std::vector<std::string> turns = Events(run.trace, "turn");
    ASSERT_EQ(turns.size(), 1u) << run.trace;
    EXPECT_EQ(IntOf(turns[0], "value"), 1) << "route 1 (A); 5 would be AB, the climb's";
    if (!HasFailure()) fs::remove_all(dir);   // kept for a look when something failed
}

}  // namespace
