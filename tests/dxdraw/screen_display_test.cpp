// The display: mode validation with its fallbacks and messages over mode lists built in
// the test, and the screen surface's capture and background.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dxdraw/screen_display.h"
#include "dxdraw/screen_surface.h"
#include "lib/trace.h"
#include "port/port.h"
#include "../common/headless_fixture.h"
#include "../common/scratch_folder.h"

namespace DxDraw {
namespace {

// Runs the validation with every message answered; returns the result and the texts of
// the messages shown, one per line.
struct Validated {
    ModeRequest mode;
    std::string messages;
};

Validated Validate(const std::vector<port::DisplayMode>& modes, ModeRequest request) {
    const testing_common::ScratchFolder scratch("tamsel-display");   // of this process: checkouts test at once
    const std::string path = (scratch / "messages.jsonl").string();
    lib::OpenTrace(path);
    for (int i = 0; i < 4; ++i) port::headless::QueueAnswer(port::MsgAnswer::Ok);
    Validated result{ValidateMode(modes, request), {}};
    lib::CloseTrace();
    while (port::headless::QueuedAnswers() > 0) port::MessageBox(u"", u"", port::MsgButtons::Ok, port::MsgIcon::None);
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        size_t text = line.find("\"text\":\"");
        result.messages += line.substr(text + 8, line.find("\",\"answer\"") - text - 8) + "\n";
    }
    return result;
}

TEST(DisplayModes, ValidationFallbacksAndMessages) {
    ASSERT_NO_FATAL_FAILURE(test_common::StartHeadless());
    const std::vector<port::DisplayMode> both{{800, 600, 16, 60}, {800, 600, 32, 60}, {1024, 768, 32, 75}};
    const std::vector<port::DisplayMode> small{{640, 480, 32, 60}};
    const std::vector<port::DisplayMode> eightBit{{800, 600, 8, 60}};
    struct Case {
        const char* what;
        const std::vector<port::DisplayMode>* modes;
        ModeRequest request;
        ModeRequest expected;
        const char* messages;
    } cases[] = {
        {"24 bits on a 16/32 display ends at 32", &both, {800, 600, 24, 0, true}, {800, 600, 32, 0, true}, ""},
        {"16 bits exists", &both, {800, 600, 16, 0, true}, {800, 600, 16, 0, true}, ""},
        {"exact refresh", &both, {800, 600, 32, 60, true}, {800, 600, 32, 60, true}, ""},
        {"missing refresh: message once, default rate", &both, {800, 600, 32, 85, true},
         {800, 600, 32, 0, true}, "リフレッシュレートをデフォルトに変更します。\n"},
        {"no mode large enough: message (4), window", &small, {800, 600, 24, 0, true},
         {800, 600, 24, 0, false}, "ウィンドウモードに変更します(4)。\n"},
        {"no depth at all: message (3), window", &eightBit,
         {800, 600, 24, 0, true}, {800, 600, 16, 0, false}, "ウィンドウモードに変更します(3)。\n"},
        {"window mode asks no question", &small, {800, 600, 24, 0, false}, {800, 600, 24, 0, false}, ""},
    };
    for (const Case& c : cases) {
        Validated v = Validate(*c.modes, c.request);
        EXPECT_EQ(v.mode.depth, c.expected.depth) << c.what;
        EXPECT_EQ(v.mode.refresh, c.expected.refresh) << c.what;
        EXPECT_EQ(v.mode.fullScreen, c.expected.fullScreen) << c.what;
        EXPECT_EQ(v.messages, c.messages) << c.what;
    }
    port::Stop();
}

TEST(DisplayModes, OpenSwitchAndRelease) {
    ASSERT_NO_FATAL_FAILURE(test_common::StartHeadless({}, true));
    DxDisplay display;
    ASSERT_EQ(display.OpenDisplay(800, 600, 24, true, nullptr, 0), 0);
    EXPECT_FALSE(display.IsWindowed()) << "the headless display offers 800 x 600 at 32 bits";
    EXPECT_EQ(display.Depth(), 32);
    display.SwitchMode(false);
    EXPECT_TRUE(display.IsWindowed());
    EXPECT_FALSE(port::IsFullScreen());
    display.SwitchMode(true);
    EXPECT_TRUE(port::IsFullScreen());
    display.ReleaseDisplay();
    EXPECT_FALSE(port::IsFullScreen()) << "release gives the desktop back";
    EXPECT_EQ(GetDirectXVersion(), 0x800u);
    port::Stop();
}

TEST(ScreenSurface, CaptureCopiesTheBackBuffer) {
    DxScreenSurface32 screen;
    ASSERT_TRUE(screen.CreateBackBuffer(800, 600));
    RECT spot{10, 20, 30, 40};
    screen.BackBuffer()->Fill(&spot, 0x123456, 255);
    DxSurface32* copy = screen.CaptureScreen();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Width(), 800);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(copy->PixelAddress(15, 25)), 0x00123456u);
    copy->Release();
}

// A background whose surface has no modified area left (drawn and committed elsewhere
// before) is painted once it is set, and its removal repaints what it covered.
TEST(ScreenSurface, BackgroundIsPaintedWhenSetAndRepaintedAwayWhenRemoved) {
    DxScreenSurface32 screen;
    ASSERT_TRUE(screen.CreateBackBuffer(800, 600));
    PaintContext context = screen.MakePaintContext(nullptr);
    screen.Redraw(true, context, false);
    screen.CommitFrame();
    auto* picture = new DxSurface32();
    ASSERT_TRUE(picture->Create(800, 600));
    picture->Fill(nullptr, 0x336699, 255);
    picture->ClearModifiedRect();
    auto pixel = [&] { return *reinterpret_cast<const uint32_t*>(screen.BackBuffer()->PixelAddress(400, 300)); };
    screen.SetBackground(picture);
    screen.Redraw(false, context, false);
    screen.CommitFrame();
    EXPECT_EQ(pixel() & 0xFFFFFF, 0x336699u);
    screen.Redraw(false, context, false);
    EXPECT_EQ(screen.DirtyRects().Count(), 0) << "a painted background repaints nothing more";
    screen.CommitFrame();
    screen.SetBackground(nullptr);
    screen.Redraw(false, context, false);
    screen.CommitFrame();
    EXPECT_EQ(pixel() & 0xFFFFFF, 0u);
    picture->Release();
}

}  // namespace
}  // namespace DxDraw
