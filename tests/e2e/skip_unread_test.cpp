// Skipping to the first unread page on the demo game's second play.  A first play reads
// the opening pages (a save into slot 1 on the way) and quits; the pages it read are in
// save.dat, read with the sqlite3 shell.  The second play starts either as a new game or
// by loading slot 1, and turns skip mode on with the message window's skip button: every
// page the first play read passes as skipped, and skipping stops in front of the first
// page it never read, where the skip button is hidden, so a click on its place turns the
// page as any click and that page types at the normal speed.  The read flags a load
// brings back are the game's, never the slot's: skipping after a load runs as far.
#include <gtest/gtest.h>

#include "demo_game_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using e2e::Events;
using e2e::FieldOf;
using e2e::IntOf;
using e2e::kGame;

// The message window's skip button: its middle (an input script's click) and the box of
// its caption (ink while the button is shown).
constexpr int kSkipX = 776, kSkipY = 476;
constexpr int kCaptionLeft = 758, kCaptionTop = 468, kCaptionRight = 796, kCaptionBottom = 485;

// The first play: "start", two pages, a save into slot 1 through the menu's dialog, six
// pages more, quit.
std::string FirstPlay() {
    std::string input = "sync\nclick 600 360\nsync\nclick 400 300\nsync\nclick 400 300\n"
                        "sync\nmenu 40010\nsync\ndialog select 0\ndialog press OK\n";
    for (int i = 0; i < 6; ++i) input += "sync\nclick 400 300\n";
    return input + "sync\nanswer yes\nclose\n";
}

// The second play from the first wait of a page on: the skip button, a look at the screen
// at both ends of the skipping, a click on the button's place at the stop, a mark in the
// trace (`menus`) some frames later, a click beside the buttons, the next page's end, quit.
std::string SecondPlay(const std::string& start, const fs::path& dir) {
    const std::string onTheButton = "click " + std::to_string(kSkipX) + " " + std::to_string(kSkipY) + "\n";
    return start + "sync\nshot " + (dir / "skip_shown.png").string() + "\n" + onTheButton +
           "sync\nframes 1\n"   // `shot` shows the frame presented last: let the wait's own come
           "shot " + (dir / "skip_stopped.png").string() + "\n" + onTheButton +
           "frames 20\nmenus\nclick 400 300\nsync\nanswer yes\nclose\n";
}

// The read flags of pages 0 … last as the COMMON record holds them (flag n: byte n / 8,
// mask 0x80 >> n % 8), in hex, for as many bytes as those pages take.
std::string ReadFlagsHex(int last) {
    std::vector<int> bytes(last / 8 + 1, 0);
    for (int page = 0; page <= last; ++page) bytes[page / 8] |= 0x80 >> (page % 8);
    std::string hex;
    for (int byte : bytes) {
        static const char kDigits[] = "0123456789ABCDEF";
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::string StoredReadFlags(const fs::path& user, int bytes) {
    return e2e::Sqlite(user / "save.dat", "SELECT hex(substr(value_bin, 261, " + std::to_string(bytes) +
                                               ")) FROM global WHERE name = 'COMMON';");
}

TEST(SkipUnread, SkipModeStopsInFrontOfTheFirstPageTheFirstPlayNeverRead) {
    ASSERT_TRUE(fs::exists(kGame / "system.saf")) << "the default build packs the demo game into " << kGame;
    const fs::path dir = fs::temp_directory_path() / ("tamsel-e2e-skip-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "first");

    const e2e::DemoRun first = e2e::PlayDemoGame(dir, "first", FirstPlay(), dir / "first");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> firstPages = Events(first.trace, "page");
    const std::vector<std::string> firstTexts = Events(first.trace, "text");
    ASSERT_FALSE(firstPages.empty());
    ASSERT_FALSE(firstTexts.empty());
    ASSERT_TRUE(Events(first.trace, "choice").empty()) << "the first play must stay in front of the first choice";
    std::set<std::string> readTexts;
    for (const std::string& text : firstTexts) readTexts.insert(FieldOf(text, "text"));
    // Every page shown is read: those it finished, and the one it waited on at the quit.
    const int lastRead = IntOf(firstPages.back(), "page") + 1;
    const std::string flags = ReadFlagsHex(lastRead);
    EXPECT_EQ(StoredReadFlags(dir / "first", int(flags.size() / 2)), flags);
    const std::vector<std::string> saves = Events(first.trace, "save");
    ASSERT_EQ(saves.size(), 1u) << first.trace;
    const int savedPage = IntOf(saves[0], "page");

    struct Case {
        const char* how;
        std::string start;   // from the title to the first page's wait
        int firstPage;       // the page it begins on
    };
    const Case cases[] = {
        {"a new game", "sync\nclick 600 360\n", 1},
        {"slot 1 loaded from the title", "sync\nclick 600 410\nsync\ndialog select 0\ndialog press OK\n", savedPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const fs::path user = dir / "second";
        fs::remove_all(user);
        fs::copy(dir / "first", user);
        const e2e::DemoRun second = e2e::PlayDemoGame(dir, "second", SecondPlay(c.start, dir), user);
        ASSERT_EQ(second.exitCode, 0) << second.err;
        const std::vector<std::string> lines = e2e::Lines(second.trace);
        const auto is = e2e::IsEvent;
        auto find = [&](size_t from, auto&& match) {
            while (from < lines.size() && !match(lines[from])) ++from;
            return from;
        };
        const size_t on = find(0, [&](const std::string& l) { return is(l, "skip") && IntOf(l, "mode") == 1; });
        ASSERT_LT(on, lines.size()) << "the skip button started skip mode 1:\n" << second.trace;
        const size_t off = find(on, [&](const std::string& l) { return is(l, "skip") && IntOf(l, "mode") == 0; });
        ASSERT_LT(off, lines.size()) << "skipping stopped by itself:\n" << second.trace;

        // The pages between: the one the button was pressed on, then only skipped pages,
        // each read by the first play, in a row up to the stop.
        std::vector<int> skipped;
        int slowestSkippedText = 0;   // frames from a skipped page's end to the next text
        long long pageEnd = -1;
        for (size_t i = on; i < off; ++i) {
            if (is(lines[i], "text")) {
                EXPECT_EQ(readTexts.count(FieldOf(lines[i], "text")), 1u) << "skipped, never read: " << lines[i];
                if (pageEnd >= 0) slowestSkippedText = std::max<int>(slowestSkippedText, IntOf(lines[i], "frame") - pageEnd);
            }
            if (!is(lines[i], "page")) continue;
            EXPECT_EQ(FieldOf(lines[i], "read"), "true") << lines[i];
            if (skipped.empty() && IntOf(lines[i], "page") == c.firstPage) {
                EXPECT_EQ(FieldOf(lines[i], "wait"), R"("click")") << "the page the button was pressed on";
                skipped.push_back(c.firstPage);
                continue;
            }
            // Pages without text (between scenes) end without a wait.
            if (FieldOf(lines[i], "wait") != R"("none")") {
                EXPECT_EQ(FieldOf(lines[i], "wait"), R"("skip")") << lines[i];
            }
            EXPECT_EQ(IntOf(lines[i], "page"), skipped.empty() ? -1 : skipped.back() + 1) << lines[i];
            skipped.push_back(IntOf(lines[i], "page"));
            pageEnd = IntOf(lines[i], "frame");
        }
        ASSERT_GE(skipped.size(), 3u) << "pages skipped:\n" << second.trace;
        EXPECT_EQ(skipped.front(), c.firstPage);
        // It stops at the page break in front of the first unread page: the last page the
        // first play read (the one it quit on) waits for a click.
        size_t lastText = off;
        while (lastText > on && !is(lines[lastText], "text")) --lastText;
        EXPECT_EQ(FieldOf(lines[lastText], "text"), FieldOf(firstTexts.back(), "text"));
        EXPECT_EQ(skipped.back(), lastRead - 1) << "then the page the first play quit on";

        // At the stop the skip button is hidden: a click on its place does nothing (a click
        // on a button never turns the page), the click beside the buttons turns it, and the
        // first unread page types at the normal speed.
        const size_t mark = find(off, [&](const std::string& l) { return is(l, "menus"); });
        ASSERT_LT(mark, lines.size()) << second.trace;
        for (size_t i = off + 1; i < mark; ++i)
            EXPECT_FALSE(is(lines[i], "page") || is(lines[i], "skip")) << "the hidden button took the click: " << lines[i];
        const size_t turned = find(mark, [&](const std::string& l) { return is(l, "page") || is(l, "skip"); });
        ASSERT_LT(turned, lines.size()) << second.trace;
        EXPECT_TRUE(is(lines[turned], "page")) << "no skip after the stop: " << lines[turned];
        EXPECT_EQ(IntOf(lines[turned], "page"), lastRead);
        EXPECT_EQ(FieldOf(lines[turned], "wait"), R"("click")") << lines[turned];
        const size_t unread = find(turned, [&](const std::string& l) { return is(l, "text"); });
        ASSERT_LT(unread, lines.size()) << second.trace;
        EXPECT_EQ(readTexts.count(FieldOf(lines[unread], "text")), 0u) << "the first unread page: " << lines[unread];
        EXPECT_GT(IntOf(lines[unread], "frame") - IntOf(lines[turned], "frame"), 2 * slowestSkippedText + 2)
            << "typed, not drawn at once as the skipped pages were";
        EXPECT_EQ(StoredReadFlags(user, int(ReadFlagsHex(lastRead + 1).size() / 2)), ReadFlagsHex(lastRead + 1))
            << "the page read now is stored beside the others";

        // The button's caption is there where skipping began and gone at the stop.
        auto shown = e2e::Screenshot(dir / "skip_shown.png");
        auto stopped = e2e::Screenshot(dir / "skip_stopped.png");
        ASSERT_TRUE(shown && stopped);
        const int before = e2e::InkPixels(*shown, kCaptionLeft, kCaptionTop, kCaptionRight, kCaptionBottom, 90);
        const int after = e2e::InkPixels(*stopped, kCaptionLeft, kCaptionTop, kCaptionRight, kCaptionBottom, 90);
        EXPECT_GT(before, 15) << "the caption SKIP";
        EXPECT_LT(after, before / 4) << "no caption at the stop";
    }
    if (!HasFailure()) fs::remove_all(dir);   // kept for a look when something failed
}

}  // namespace
