// Every item of the window's menu bar chosen the way a player chooses it: the demo game
// runs on a private Xvfb, the X server's test extension moves the pointer onto the rows
// the bar itself reports (the trace's "menu_rows"/"menu_row" events, in window
// coordinates) and clicks, and the trace tells which command the click sent and what it
// did.  At the title the save, load and debug rows are grey, and clicking them sends
// nothing; at a page wait they open their dialogs.  Radio rows move their tick (and the
// speeds they set are written back to tamsel.ini), the settings rows open their dialogs
// (closed again with Esc; while one is open the bar opens nothing), the quit row asks
// first (Enter answers its default, "no"), the manual greys its own row while it shows,
// and "back to the title" starts the scenario again.
#include <gtest/gtest.h>

#include <set>

#include "../common/scratch_folder.h"
#include "menu_player.h"

namespace {

using xvfb::BoolField;
using xvfb::Describe;
using xvfb::EventName;
using xvfb::IntField;
using xvfb::IsMenu;
using xvfb::Player;
using xvfb::Row;
using xvfb::Rows;
using xvfb::StrField;

// The first line from `from` on that is a command sent, a dialog opening or a message box.
std::string FirstEffect(xvfb::Trace& trace, size_t from, int limitMs = 10000) {
    auto at = trace.WaitFor(from, [](const std::string& line) {
        const std::string ev = EventName(line);
        return ev == "menu" || ev == "dialog" || ev == "msgbox";
    }, limitMs);
    return at ? trace.Lines()[*at] : "";
}

// Chooses `id` with the pointer: the command is sent, and `effect` follows it.
void ExpectSent(Player& player, int id, const std::function<bool(const std::string&)>& effect,
                const std::string& what) {
    const size_t from = player.TraceOf().Count();
    if (!player.Choose(id)) return;
    const std::string first = FirstEffect(player.TraceOf(), from);
    EXPECT_TRUE(IsMenu(first, id)) << "clicking the row of " << id << " sent: " << (first.empty() ? "nothing" : first);
    EXPECT_TRUE(player.TraceOf().WaitFor(from, effect)) << id << ": " << what << " did not follow";
}

std::function<bool(const std::string&)> DialogOpened(const std::string& name) {
    return [name](const std::string& line) {
        return EventName(line) == "dialog" && StrField(line, "name") == name && BoolField(line, "open");
    };
}
std::function<bool(const std::string&)> DialogClosed(const std::string& name) {
    return [name](const std::string& line) {
        return EventName(line) == "dialog" && StrField(line, "name") == name &&
               line.find("\"open\":false") != std::string::npos;
    };
}

// Opens the dialog of `id` from `popup` and closes it with Esc.
void OpenAndEscape(Player& player, const std::string& popup, int id, const std::string& dialog) {
    player.OpenPopup(popup);
    const size_t from = player.TraceOf().Count();
    ExpectSent(player, id, DialogOpened(dialog), "the dialog " + dialog);
    player.Tap(XK_Escape);
    EXPECT_TRUE(player.TraceOf().WaitFor(from, DialogClosed(dialog))) << "Esc did not close " << dialog;
}

// While a dialog is open the bar is deaf: a click on a popup's title opens nothing (were it
// open, it would still be open once Esc has closed the dialog).
void ExpectBarDeafWhileDialogOpen(Player& player, int id, const std::string& dialog) {
    player.OpenPopup("システム");
    const size_t from = player.TraceOf().Count();
    ExpectSent(player, id, DialogOpened(dialog), "the dialog " + dialog);
    const size_t opened = player.TraceOf().Count();
    const Row* title = Player::Find(player.CurrentRows(), 0, 0, "メッセージ");
    ASSERT_NE(title, nullptr) << Describe(player.LastRows());
    player.Click(*title);
    player.Tap(XK_Escape);
    ASSERT_TRUE(player.TraceOf().WaitFor(from, DialogClosed(dialog))) << "Esc did not close " << dialog;
    EXPECT_EQ(Player::OpenTitle(player.CurrentRows()), nullptr)
        << "a popup opened while " << dialog << " was open:\n" << Describe(player.LastRows());
    for (size_t i = opened; i < player.TraceOf().Count(); ++i)
        EXPECT_NE(EventName(player.TraceOf().Lines()[i]), "menu") << player.TraceOf().Lines()[i];
}

// Each row of a radio group in turn: the click sends its command and, the next time the
// popup opens, the tick sits on that row alone.
void CheckRadioGroup(Player& player, const std::string& popup, const std::string& inner, const std::vector<int>& ids) {
    for (size_t i = 0; i <= ids.size(); ++i) {
        player.OpenPopup(popup);
        const Rows rows = player.OpenInner(inner);
        if (i > 0) {
            for (int id : ids) {
                const Row* row = Player::Find(rows, 2, id);
                ASSERT_NE(row, nullptr) << inner << " lacks " << id << ":\n" << Describe(rows);
                EXPECT_EQ(row->checked, id == ids[i - 1]) << inner << " after choosing " << ids[i - 1] << ":\n"
                                                          << Describe(rows);
            }
        }
        if (i == ids.size()) {
            player.CloseMenus();
            break;
        }
        ExpectSent(player, ids[i], [&](const std::string& line) { return IsMenu(line, ids[i]); }, "the command");
    }
}

// Clicks the grey rows `grey`, then the enabled row `then`: only `then` sends anything.
void ExpectGreyRowsSilent(Player& player, const std::vector<int>& grey, int then) {
    const size_t from = player.TraceOf().Count();
    for (int id : grey) {
        const Row* row = Player::Find(player.LastRows(), 1, id);
        ASSERT_NE(row, nullptr) << id << ":\n" << Describe(player.LastRows());
        EXPECT_TRUE(row->grayed) << id << " is not grey here:\n" << Describe(player.LastRows());
        player.Choose(id);
    }
    if (then == 0) return;
    player.Choose(then);
    const std::string first = FirstEffect(player.TraceOf(), from);
    EXPECT_TRUE(IsMenu(first, then)) << "after clicking the grey rows, the first command sent was: "
                                     << (first.empty() ? "nothing" : first);
}

TEST(MenuBarUnderX, EveryRowChosenWithThePointerSendsItsCommandAndGreyRowsSendNothing) {
    testing_common::ScratchFolder scratch("tamsel-xvfb");
    xvfb::Server server(scratch.Path(), 1280, 800);
    ASSERT_GE(server.Number(), 0) << server.Error();
    xvfb::Hand hand(server);
    ASSERT_TRUE(hand.HasTestExtension()) << "the X server has no XTEST";
    xvfb::Game game(server, scratch.Path(), {"-D"});
    const Window window = hand.WindowOf(game.Pid());
    ASSERT_NE(window, 0u) << "the game's window did not appear; see " << game.LogPath();
    hand.Focus(window);
    Player player(game, hand, window);
    xvfb::Trace& trace = game.TraceOf();
    ASSERT_TRUE(trace.WaitFor(0, xvfb::Event("scenario"), 30000)) << "the title did not come";
    ASSERT_TRUE(player.AwaitRows(0, [](const Rows& rows) { return Player::Find(rows, 0, 40030) != nullptr; }))
        << "the bar never told its rows";

    // The title.
    player.OpenPopup("シナリオ");
    ExpectGreyRowsSilent(player, {40010, 40011}, 40000);
    // The quit row's question is up: Enter answers its default, "no", and the game goes on.
    player.Tap(XK_Return);
    auto asked = trace.WaitFor(0, xvfb::Event("msgbox"));
    ASSERT_TRUE(asked) << "the quit row asked nothing";
    EXPECT_EQ(StrField(trace.Lines()[*asked], "title"), "終了");
    EXPECT_EQ(StrField(trace.Lines()[*asked], "answer"), "no");

    // Each radio group ends at a row that is not the group's default (自動, 遅い, 遅い), so
    // the settings written back at the end show the rows' work.
    CheckRadioGroup(player, "システム", "描画速度", {40004, 40005, 40006, 40007, 40008, 40009});
    OpenAndEscape(player, "システム", 40027, "sound_settings");
    ExpectBarDeafWhileDialogOpen(player, 40028, "system_settings");
    OpenAndEscape(player, "システム", 40029, "hero_name");
    CheckRadioGroup(player, "メッセージ", "表示", {40020, 40019, 40018, 40017});
    CheckRadioGroup(player, "メッセージ", "オート速度", {40025, 40024, 40023, 40022});

    player.OpenPopup("デバッグ");
    ExpectGreyRowsSilent(player, {40013}, 0);
    player.CloseMenus();
    // The manual: its row greys while it shows and sends nothing then; a right click
    // leaves it.
    size_t from = trace.Count();
    ExpectSent(player, 40030, [](const std::string& line) { return IsMenu(line, 40030); }, "the command");
    auto manual = player.AwaitRows(from, [](const Rows& rows) {
        const Row* row = Player::Find(rows, 0, 40030);
        return row != nullptr && row->grayed;
    });
    ASSERT_TRUE(manual) << "the manual's row did not grey while it shows:\n" << Describe(player.LastRows());
    from = trace.Count();
    player.Choose(40030);
    const xvfb::Hand::Placement placement = hand.PlacementOf(window);
    const int barHeight = placement.height - 600;   // the window opened at the game's own size
    // The manual takes clicks once it has faded in, which the trace does not tell: the
    // right click is given again until the manual has gone.
    bool manualEnded = false;
    for (int attempt = 0; attempt < 5 && !manualEnded; ++attempt) {
        player.ClickWindow(400, barHeight + 300, 3);
        manualEnded = player.AwaitRows(from, [](const Rows& rows) {
            const Row* row = Player::Find(rows, 0, 40030);
            return row != nullptr && !row->grayed;
        }, 2000).has_value();
    }
    ASSERT_TRUE(manualEnded) << "the manual did not end at a right click";
    for (size_t i = from; i < trace.Count(); ++i)
        EXPECT_FALSE(IsMenu(trace.Lines()[i], 40030)) << "the grey manual row sent its command";

    // A page wait: はじめから on the title, then the rows the title greyed.
    player.ClickWindow(640, barHeight + 368);
    ASSERT_TRUE(trace.WaitFor(from, xvfb::Event("text"), 20000)) << "the story did not start";
    OpenAndEscape(player, "シナリオ", 40010, "save");
    OpenAndEscape(player, "シナリオ", 40011, "save");
    OpenAndEscape(player, "デバッグ", 40013, "debug");
    from = trace.Count();
    player.OpenPopup("シナリオ");
    ExpectSent(player, 40003, xvfb::Event("scenario"), "a new scenario run (the title)");

    EXPECT_EQ(game.Stop(), 0) << "the game did not end in order; see " << game.LogPath();
    // 自動 is frame skip 0, 遅い text speed 3 and auto speed 4.
    std::ifstream ini(scratch / "user" / "tamsel.ini");
    std::set<std::string> lines;
    for (std::string line; std::getline(ini, line);) lines.insert(line.substr(0, line.find_last_not_of('\r') + 1));
    for (const char* line : {"SkipFrame=0", "MessageWait=3", "MessageSkip=4"})
        EXPECT_TRUE(lines.count(line)) << line << " is not in tamsel.ini";
}

}  // namespace
