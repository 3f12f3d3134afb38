// Saving and loading on every route of the demo game's turn screen, through the save
// dialog and through the message window's quick buttons.  A first play skips (Ctrl held,
// skipping unread pages allowed) through both text choices to the turn screen and saves
// there into slot 1; then, for each route, it loads slot 1, takes the route, quick-saves
// and saves into a slot of its own on the route's first page, reads on one page and
// quick-loads, which must bring the route's page back.  A second start loads every
// route's slot (the first from the title, the others from the menu) and must resume on
// that route's page.  The file is read back with the sqlite3 shell.
//
// Which route buttons the turn screen shows depends on the choices: without the climb
// and the golden lantern there are A, B, C and D (routes 1 to 4), with both AB and CD
// (routes 5 and 6).  Two routes a test, so that the tests stay short and run side by side.
#include <gtest/gtest.h>

#include "demo_game_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using e2e::FieldOf;
using e2e::IntOf;
using e2e::Lines;
using e2e::kGame;

struct Route {
    int buttonX;   // a point of the route's button (all lie across y 300)
    int value;     // the turn screen's answer for it
};

struct Path {
    const char* name;
    int firstChoice, secondChoice;   // lines taken (from 0)
    std::vector<Route> routes;
};

// A line of a text choice: its middle (the lines start at y 168, 42 apart).
std::string ChoiceClick(int line) { return "click 400 " + std::to_string(168 + 42 * line) + "\n"; }

std::string SaveInto(int row) { return "menu 40010\nsync\ndialog select " + std::to_string(row) + "\ndialog press OK\nsync\n"; }
std::string LoadFrom(int row) { return "menu 40011\nsync\ndialog select " + std::to_string(row) + "\ndialog press OK\nsync\n"; }

// The message window's quick-save and quick-load buttons; the load asks first ("はい").
constexpr char kQuickSave[] = "click 776 524\nsync\n";
constexpr char kQuickLoad[] = "click 776 548\nsync\nclick 320 210\nsync\n";

std::string FirstPlay(const Path& path) {
    std::string input = "sync\nclick 600 360\nsync\npress LCtrl\nsync\n" + ChoiceClick(path.firstChoice) + "sync\n" +
                        ChoiceClick(path.secondChoice) + "sync\nrelease LCtrl\n" + SaveInto(0);
    for (size_t i = 0; i < path.routes.size(); ++i) {
        input += LoadFrom(0) + "click " + std::to_string(path.routes[i].buttonX) + " 300\nsync\n" + kQuickSave +
                 SaveInto(1 + int(i)) + "click 400 300\nsync\n" + kQuickLoad;
    }
    return input + "answer yes\nclose\n";
}

std::string SecondStart(const Path& path) {
    std::string input = "sync\nclick 600 410\nsync\ndialog select 1\ndialog press OK\nsync\n";
    for (size_t i = 1; i < path.routes.size(); ++i) input += LoadFrom(1 + int(i));
    return input + "answer yes\nclose\n";
}

// The index of the first line from `from` on that is event `ev`, or lines.size().
size_t Next(const std::vector<std::string>& lines, size_t from, const char* ev) {
    while (from < lines.size() && !e2e::IsEvent(lines[from], ev)) ++from;
    return from;
}

// The text of the first message from line `from` on ("" when none).
std::string TextAfter(const std::vector<std::string>& lines, size_t from) {
    const size_t at = Next(lines, from, "text");
    return at < lines.size() ? FieldOf(lines[at], "text") : "";
}

std::string LittleEndianHex(int value) {
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF,
                  value >> 24 & 0xFF);
    return text;
}

class RouteSaves : public ::testing::TestWithParam<Path> {};

TEST_P(RouteSaves, EachRouteSavedAndLoadedThroughTheDialogAndTheQuickButtons) {
    const Path& path = GetParam();
    ASSERT_TRUE(fs::exists(kGame / "system.saf")) << "the default build packs the demo game into " << kGame;
    const fs::path dir = fs::temp_directory_path() /
                         ("tamsel-e2e-routes-" + std::string(path.name) + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    // Skipping passes unread pages; text comes at once, so that the run stays short.
    std::ofstream(dir / "user" / "tamsel.ini") << "[tamsel]\nTextSkip1=0\nMessageWait=0\n";

    const e2e::DemoRun first = e2e::PlayDemoGame(dir, "first", FirstPlay(path), dir / "user");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> lines = Lines(first.trace);
    const std::vector<std::string> choices = e2e::Events(first.trace, "choice");
    ASSERT_EQ(choices.size(), 2u) << first.trace;
    EXPECT_EQ(IntOf(choices[0], "chosen"), path.firstChoice);
    EXPECT_EQ(IntOf(choices[1], "chosen"), path.secondChoice);

    // The save at the turn screen, then one pass per route.
    size_t at = Next(lines, 0, "save");
    ASSERT_LT(at, lines.size()) << first.trace;
    EXPECT_EQ(IntOf(lines[at], "slot"), 1);
    std::vector<std::string> routeTexts;
    std::vector<int> routePages;
    for (size_t i = 0; i < path.routes.size(); ++i) {
        SCOPED_TRACE("route " + std::to_string(path.routes[i].value));
        const size_t load = Next(lines, at, "load");
        ASSERT_LT(load, lines.size());
        EXPECT_EQ(IntOf(lines[load], "slot"), 1) << "back to the turn screen";
        const size_t turn = Next(lines, load, "turn");
        ASSERT_LT(turn, lines.size());
        EXPECT_EQ(IntOf(lines[turn], "value"), path.routes[i].value);
        const std::string routeText = TextAfter(lines, turn);
        EXPECT_FALSE(routeText.empty());
        for (const std::string& other : routeTexts) EXPECT_NE(routeText, other) << "each route has a page of its own";
        routeTexts.push_back(routeText);

        const size_t quick = Next(lines, turn, "save");
        ASSERT_LT(quick, lines.size());
        EXPECT_EQ(FieldOf(lines[quick], "quick"), "true") << lines[quick];
        const size_t saved = Next(lines, quick + 1, "save");
        ASSERT_LT(saved, lines.size());
        EXPECT_EQ(FieldOf(lines[saved], "quick"), "false") << lines[saved];
        EXPECT_EQ(IntOf(lines[saved], "slot"), 2 + int(i));
        const int page = IntOf(lines[saved], "page");
        EXPECT_EQ(IntOf(lines[quick], "page"), page) << "both saves hold the route's page";
        routePages.push_back(page);

        // Read on, then the quick load brings the newest quick save back.
        const size_t readOn = Next(lines, saved, "page");
        ASSERT_LT(readOn, lines.size());
        EXPECT_EQ(IntOf(lines[readOn], "page"), page) << "the route's page turned";
        const size_t quickLoad = Next(lines, readOn, "load");
        ASSERT_LT(quickLoad, lines.size());
        EXPECT_EQ(IntOf(lines[quickLoad], "slot"), IntOf(lines[quick], "slot"));
        EXPECT_EQ(IntOf(lines[quickLoad], "page"), page);
        EXPECT_EQ(TextAfter(lines, quickLoad), routeText) << "the quick load resumes on the route's page";
        at = quickLoad + 1;
    }

    // The file as another program reads it: each route's slot holds its page.
    for (size_t i = 0; i < routePages.size(); ++i) {
        EXPECT_EQ(e2e::Sqlite(dir / "user" / "save.dat",
                              "SELECT hex(substr(header, 57, 4)) FROM entry WHERE number = " + std::to_string(2 + i) + ";"),
                  LittleEndianHex(routePages[i]))
            << "slot " << 2 + i;
    }
    EXPECT_EQ(e2e::Sqlite(dir / "user" / "save.dat", "PRAGMA integrity_check;"), "ok");

    // A new start loads each route's slot and resumes on its page.
    const e2e::DemoRun second = e2e::PlayDemoGame(dir, "second", SecondStart(path), dir / "user");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::vector<std::string> again = Lines(second.trace);
    size_t from = 0;
    for (size_t i = 0; i < path.routes.size(); ++i) {
        SCOPED_TRACE("route " + std::to_string(path.routes[i].value) + " loaded again");
        const size_t load = Next(again, from, "load");
        ASSERT_LT(load, again.size()) << second.trace;
        EXPECT_EQ(IntOf(again[load], "slot"), 2 + int(i));
        EXPECT_EQ(IntOf(again[load], "page"), routePages[i]);
        EXPECT_EQ(TextAfter(again, load), routeTexts[i]);
        from = load + 1;
    }
    if (!HasFailure()) fs::remove_all(dir);   // kept for a look when something failed
}

INSTANTIATE_TEST_SUITE_P(
    DemoGame, RouteSaves,
    ::testing::Values(Path{"RoutesAAndB", 1, 0, {{100, 1}, {300, 2}}}, Path{"RoutesCAndD", 1, 0, {{490, 3}, {680, 4}}},
                      Path{"RoutesABAndCD", 0, 2, {{200, 5}, {600, 6}}}),
    [](const ::testing::TestParamInfo<Path>& info) { return std::string(info.param.name); });

}  // namespace
