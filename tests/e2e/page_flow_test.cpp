// The demo game played headless through its pages the way a player reads it: clicking
// through the first pages, auto mode for a while, skipping most of the story with the
// skip button, then the back log after more than 60 messages, a face clicked to hear its
// voice again, and back to the story.  Checked from the trace and from screenshots at
// chosen pixels: the panel's tint over the picture, a lit button, ink in the text area,
// the back log's shade.
#include <gtest/gtest.h>

#include "demo_game_run.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dxdraw/dxsurface.h"
#include "lib/ref.h"

namespace {

namespace fs = std::filesystem;

// The button column of the message window (screen coordinates of each button's middle).
constexpr int kButtonX = 776;
constexpr int kLogY = 452, kSkipY = 476, kAutoY = 500, kSaveY = 524;
// Clicks (30 frames apart) while Ctrl is held: the skipping ends in the lighthouse night.
constexpr int kCtrlClicks = 18;

// The player: starts a new game from the title, reads two pages, looks at the third with
// the pointer on the save button, turns auto mode on and, clicking now and then, off
// again; skips a little with the skip button until clicks stop it; then holds Ctrl to
// skip most of the story (clicking the first item of each choice on the way), lets go
// in the lighthouse night after more than 60 messages, opens the back log, clicks down the
// column of faces and then beside them, scrolls, leaves with a right click and skips on
// to the end.
std::string PlayerScript(const fs::path& dir, int ctrlClicks) {
    auto shot = [&](const char* name) { return "shot " + (dir / name).string() + "\n"; };
    std::ostringstream in;
    in << "sync\nanswer ok\nclick 600 360\nsync\nclick 400 300\nframes 170\n" << shot("typing.png");
    in << "sync\n" << shot("page.png") << "move " << kButtonX << ' ' << kSaveY << "\nframes 2\n" << shot("lit.png");
    in << "click " << kButtonX << ' ' << kAutoY << "\nframes 300\n";
    for (int i = 0; i < 30; ++i) in << "click 400 300\nframes 10\n";
    in << "sync\nclick " << kButtonX << ' ' << kSkipY << "\nframes 40\n";
    for (int i = 0; i < 6; ++i) in << "click 400 300\nframes 3\n";
    in << "sync\npress LCtrl\n";
    for (int i = 0; i < ctrlClicks; ++i) in << "frames 30\nclick 400 160\n";
    in << "release LCtrl\nsync\n" << shot("before_log.png") << "click " << kButtonX << ' ' << kLogY << "\nsync\n"
       << shot("log.png");
    // Down the column of faces a line at a time (each face hit plays its voice), then
    // beside them (which stops it).
    for (int y = 12; y < 600; y += 24) in << "click 48 " << y << "\nframes 2\n";
    // The rest of the story skipped with Ctrl held (each page drawn at once), the turn
    // screen's button and the ending's waits clicked on the way.
    in << "click 400 300\nframes 2\nwheel 1\nframes 2\nrclick 400 300\nsync\npress LCtrl\n";
    for (int i = 0; i < 300; ++i) in << (i % 2 == 0 ? "sync\nclick 400 160\n" : "sync\nclick 300 300\n");
    in << "release LCtrl\n";
    return in.str();
}

e2e::DemoRun Play(const fs::path& dir, int ctrlClicks) {
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    // Skipping shows the skip button on unread pages too, so the first play can skip.
    std::ofstream(dir / "user" / "tamsel.ini") << "[tamsel]\nTextSkip1=0\n";
    return e2e::PlayDemoGame(dir, "pages", PlayerScript(dir, ctrlClicks), dir / "user", "", 300);
}

int WhitePixels(DxDraw::DxSurface32& picture, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint8_t* p = picture.PixelAddress(x, y);
            count += p[0] > 230 && p[1] > 230 && p[2] > 230;
        }
    return count;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(PageFlow, AutoSkipAndTheBacklogOfTheDemoGame) {
    ASSERT_TRUE(fs::exists(e2e::kGame / "system.saf")) << "the default build packs the demo game into " << e2e::kGame;
    const fs::path dir = fs::temp_directory_path() / ("tamsel-e2e-pages-" + std::to_string(getpid()));
    const e2e::DemoRun run = Play(dir, kCtrlClicks);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string& trace = run.trace;

    // Auto mode on from its button and off by a click; pages passed by it.
    const size_t autoOn = trace.find(R"("ev":"auto","frame":)");
    ASSERT_NE(autoOn, std::string::npos) << trace;
    EXPECT_NE(trace.find(R"("on":true})", autoOn), std::string::npos);
    EXPECT_NE(trace.find(R"("on":false})", autoOn), std::string::npos);
    EXPECT_GE(Count(trace, R"("wait":"auto"})"), 1u);
    // Skip mode 1 from its button, pages passed by it, stopped by a click.
    EXPECT_NE(trace.find(R"("ev":"skip","frame":)"), std::string::npos);
    EXPECT_NE(trace.find(R"("mode":1})"), std::string::npos);
    EXPECT_NE(trace.find(R"("mode":0})"), std::string::npos);
    EXPECT_GE(Count(trace, R"("wait":"skip"})"), 20u) << "most of the story skipped";
    // The back log after more than 60 messages keeps the last 60; a face plays its voice.
    const size_t backlog = trace.find(R"("ev":"backlog")");
    ASSERT_NE(backlog, std::string::npos) << trace;
    EXPECT_GT(Count(trace.substr(0, backlog), R"("ev":"text")"), 60u);
    EXPECT_NE(trace.find(R"("entries":60,)", backlog), std::string::npos) << trace.substr(backlog, 200);
    const std::string inLog = trace.substr(backlog, trace.find(R"("ev":"page")", backlog) - backlog);
    EXPECT_NE(inLog.find(R"("ev":"voice","frame":)"), std::string::npos) << inLog;
    EXPECT_GT(Count(inLog, R"("ev":"voice")"), Count(inLog, R"("name":"")")) << "a face started its voice:\n" << inLog;
    const size_t lastVoice = inLog.rfind(R"("ev":"voice")");
    EXPECT_NE(inLog.substr(lastVoice, inLog.find('}', lastVoice) - lastVoice).find(R"("name":"")"), std::string::npos)
        << "a click beside the faces stopped it:\n" << inLog;
    EXPECT_NE(trace.find(R"("ev":"ending")"), std::string::npos) << "the story ran to its end";

    auto typing = e2e::Screenshot(dir / "typing.png");
    auto page = e2e::Screenshot(dir / "page.png");
    auto lit = e2e::Screenshot(dir / "lit.png");
    auto beforeLog = e2e::Screenshot(dir / "before_log.png");
    auto log = e2e::Screenshot(dir / "log.png");
    ASSERT_TRUE(typing && page && lit && beforeLog && log);
    // Ink in the text area (8, 444)–(776, 584) while the page types.
    EXPECT_GT(WhitePixels(*typing, 8, 444, 740, 584), 100);
    // The panel between the text and the buttons is tinted by BaseColor 64,64,240.
    const e2e::Colour panel = e2e::AverageColour(*page, 300, 406, 700, 440);
    EXPECT_GT(panel.b, panel.r + 30) << "blue tint";
    EXPECT_GT(panel.b, panel.g + 30);
    // The button under the pointer is lit (opacity 255 instead of 128), right of the text.
    const e2e::Colour dim = e2e::AverageColour(*page, 778, 514, 798, 534);
    const e2e::Colour bright = e2e::AverageColour(*lit, 778, 514, 798, 534);
    EXPECT_GT(std::abs(bright.Sum() - dim.Sum()), 20.0);
    // The back log's shade darkens the picture left of its text (the window is hidden).
    const e2e::Colour shaded = e2e::AverageColour(*log, 80, 10, 120, 290);
    const e2e::Colour unshaded = e2e::AverageColour(*beforeLog, 80, 10, 120, 290);
    EXPECT_GT(unshaded.Sum(), 60);
    EXPECT_LT(shaded.Sum(), unshaded.Sum() * 0.45);
    // The thumb of more than 25 lines sits at the bottom of its track (692, 532).
    const e2e::Colour thumb = e2e::AverageColour(*log, 694, 536, 714, 560);
    const e2e::Colour track = e2e::AverageColour(*log, 694, 300, 714, 330);
    EXPECT_NE(thumb.Sum(), track.Sum());
    if (!HasFailure()) fs::remove_all(dir);   // kept for a look when something failed
}

}  // namespace
