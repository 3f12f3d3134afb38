// The settings changed while the demo game waits at a page, and what the player sees of
// them at once: the message window's colour from the system settings (its panel turns
// from the blue of config to red), the message font (the page's text is drawn again in
// the new face, nothing else of the screen changes), the text speed from the menu (slow,
// fastest and normal pages type at rates in that order), the voice switched off and on
// in the sound settings (voiced lines start their voice only while it is on) with the
// volumes kept in tamsel.ini.
#include <gtest/gtest.h>

#include "demo_game_run.h"

#include <unistd.h>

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
using e2e::kGame;

// The panel strip between the picture and the text (tinted by BaseColor), the text area.
constexpr int kPanelLeft = 300, kPanelTop = 406, kPanelRight = 700, kPanelBottom = 440;
constexpr int kTextLeft = 8, kTextTop = 444, kTextRight = 740, kTextBottom = 584;
// Pages read with the voice off, then with it on again.
constexpr int kVoiceOffPages = 6, kVoiceOnPages = 8;

std::string Player(const fs::path& dir) {
    auto shot = [&](const char* name) { return "frames 1\nshot " + (dir / name).string() + "\n"; };
    std::string input = "sync\nclick 600 360\nsync\n" + shot("before.png");
    input += "menu 40028\nsync\ndialog set R 240\ndialog set G 40\ndialog set B 40\ndialog press OK\nsync\n" +
             shot("colour.png");
    input += "menu 40028\nsync\ndialog set font IPAゴシック\ndialog press OK\nsync\n" + shot("font.png");
    input += "menu 40027\nsync\ndialog set voice_on 0\ndialog set main 30\ndialog set voice 70\ndialog press OK\nsync\n";
    input += "menus\n";   // marks where the voice went off
    // Text speeds: 遅い for a page, 最速 for a page, 普通 for two.
    input += "menu 40017\nclick 400 300\nsync\nmenu 40020\nclick 400 300\nsync\nmenu 40018\n";
    for (int i = 0; i < kVoiceOffPages; ++i) input += "click 400 300\nsync\n";
    input += "menu 40027\nsync\ndialog set voice_on 1\ndialog press OK\nsync\nmenus\n";
    for (int i = 0; i < kVoiceOnPages; ++i) input += "click 400 300\nsync\n";
    return input + "answer yes\nclose\n";
}

// Characters of a message as typed (UTF-8 lead bytes; the line feeds, written as "\n" in
// the trace, left out).
int Characters(const std::string& quoted) {
    int count = 0;
    for (size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == '\\') {
            ++i;
            continue;
        }
        count += (static_cast<unsigned char>(quoted[i]) & 0xC0) != 0x80 && quoted[i] != '"';
    }
    return count;
}

// Frames a character took on each page: from the page's start or the end of its last
// fade (a "show") to the message drawn to its end, over its characters.  Indexed by text
// event, in order.
std::vector<double> TypingRates(const std::vector<std::string>& lines) {
    std::vector<double> rates;
    long long start = 0;
    for (const std::string& line : lines) {
        if (e2e::IsEvent(line, "page") || e2e::IsEvent(line, "show") || e2e::IsEvent(line, "dialog")) start = IntOf(line, "frame");
        if (e2e::IsEvent(line, "text")) rates.push_back(double(IntOf(line, "frame") - start) / Characters(FieldOf(line, "text")));
    }
    return rates;
}

TEST(SettingsInPlay, ColourFontTextSpeedAndVoiceTakeEffectAtOnce) {
    ASSERT_TRUE(fs::exists(kGame / "system.saf")) << "the default build packs the demo game into " << kGame;
    const fs::path dir = fs::temp_directory_path() / ("tamsel-e2e-settings-play-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    const e2e::DemoRun run = e2e::PlayDemoGame(dir, "run", Player(dir), dir / "user");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = e2e::Lines(run.trace);

    // Colour: blue panel before, red after; the font: the text redrawn, the panel strip
    // above it untouched.
    auto before = e2e::Screenshot(dir / "before.png");
    auto colour = e2e::Screenshot(dir / "colour.png");
    auto font = e2e::Screenshot(dir / "font.png");
    ASSERT_TRUE(before && colour && font);
    const e2e::Colour blue = e2e::AverageColour(*before, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
    const e2e::Colour red = e2e::AverageColour(*colour, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
    EXPECT_GT(blue.b, blue.r + 30) << "the configured blue";
    EXPECT_GT(red.r, red.b + 30) << "the chosen red";
    EXPECT_GT(red.r, blue.r + 30);
    EXPECT_GT(e2e::DifferentPixels(*colour, *font, kTextLeft, kTextTop, kTextRight, kTextBottom), 200)
        << "the page's text in the new face";
    EXPECT_EQ(e2e::DifferentPixels(*colour, *font, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom), 0)
        << "only the text changed";

    // Text speed: the second message (遅い) types slower per character than the fourth
    // and fifth (普通), which type slower than the third (最速).
    const std::vector<double> rates = TypingRates(lines);
    ASSERT_GE(rates.size(), 5u) << run.trace;
    EXPECT_GT(rates[1], rates[3]) << "slow against normal";
    EXPECT_GT(rates[1], rates[4]) << "slow against normal";
    EXPECT_GT(rates[3], rates[2]) << "normal against fastest";
    EXPECT_GT(rates[4], rates[2]) << "normal against fastest";

    // Voice: between the two marks no voiced line starts its voice; after the second each
    // one does (a "voice" event on its page, before its text is complete).
    size_t off = 0, on = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (e2e::IsEvent(lines[i], "menus")) (off == 0 ? off : on) = i;
    ASSERT_GT(off, 0u);
    ASSERT_GT(on, off);
    int silent = 0, voiced = 0;
    size_t pageStart = off;
    for (size_t i = off; i < lines.size(); ++i) {
        if (e2e::IsEvent(lines[i], "page")) pageStart = i;
        if (!e2e::IsEvent(lines[i], "text") || FieldOf(lines[i], "voice") == R"("")") continue;
        bool started = false;
        for (size_t j = pageStart; j < i; ++j)
            started |= e2e::IsEvent(lines[j], "voice") && FieldOf(lines[j], "name") == FieldOf(lines[i], "voice");
        if (i < on) {
            EXPECT_FALSE(started) << "voice off, yet: " << lines[i];
            ++silent;
        } else {
            EXPECT_TRUE(started) << "voice on, yet silent: " << lines[i];
            ++voiced;
        }
    }
    EXPECT_GT(silent, 0) << "a voiced line while the voice was off";
    EXPECT_GT(voiced, 0) << "a voiced line after it was on again";

    const std::string ini = e2e::Slurp(dir / "user" / "tamsel.ini");
    for (const char* line : {"BaseColor=240,40,40,160", "FontName=IPAゴシック", "EnableVoice=1", "MainVolume=30",
                             "VoiceVolume=70", "MessageWait=2"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
    if (!HasFailure()) fs::remove_all(dir);   // kept for a look when something failed
}

}  // namespace
