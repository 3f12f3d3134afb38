// The display: mode validation with its fallbacks and messages over mode lists built in
// the test, and the screen surface's capture and background.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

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

// What the window and the back buffer hold after each frame of a scene (as FNV-1a hashes
// of their bytes: a run keeps over a hundred frames), and how many rectangles the frames
// presented in all.
struct FrameRecord {
    std::vector<uint64_t> window, backBuffer;
    std::vector<uint64_t> presented;
    uint8_t firstWindowByte = 0;   // of the white frame
};

uint64_t Fnv1a(const uint8_t* bytes, size_t size) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// A black full-screen sprite faded from level 255 to 0 over the cleared screen, then
// copied opaque and filled white, then covered in part by a small red sprite, then repainted at the port's
// request.  With `forget`, the sprite's picture is made unknown before every frame, so
// every frame is painted and presented in full: the reference.
constexpr int kFadeStep = 32;
constexpr size_t kFadeFrames = 9;   // 255, 223, … 31, 0

void RecordFade(bool forget, FrameRecord& record) {
    ASSERT_NO_FATAL_FAILURE(test_common::StartHeadless({}, true));
    {
        DxScreenSurface32 screen;
        ASSERT_TRUE(screen.CreateBackBuffer(800, 600));
        PaintContext context = screen.MakePaintContext(nullptr);
        auto* stage = new DxSurfaceSprite32(800, 600);
        stage->Fill(nullptr, 0x000000, 255);
        screen.AddChild(stage);
        auto frame = [&] {
            if (forget) (void)stage->Bits();
            screen.Draw(context);
            std::vector<uint8_t> pixels;
            int width = 0, height = 0;
            ASSERT_TRUE(port::CaptureScreen(pixels, width, height));
            record.window.push_back(Fnv1a(pixels.data(), pixels.size()));
            record.firstWindowByte = pixels[0];
            const DxSurface32* back = screen.BackBuffer();
            record.backBuffer.push_back(Fnv1a(back->Bits(), back->Pitch() * back->Height()));
            record.presented.push_back(screen.PresentedRects());
        };
        for (int level = 255;; level = std::max(level - kFadeStep, 0)) {
            BLTPARAMS fade{};
            fade.flags = BLT_OPACITY;
            fade.level = static_cast<int16_t>(level);
            stage->SetParams(fade);
            ASSERT_NO_FATAL_FAILURE(frame());
            if (level == 0) break;
        }
        stage->SetParams(BLTPARAMS{});
        stage->Fill(nullptr, 0xFFFFFF, 255);
        ASSERT_NO_FATAL_FAILURE(frame());
        EXPECT_EQ(record.firstWindowByte, 0xFF) << "white on the window";
        auto* spot = new DxSurfaceSprite32(40, 30);
        spot->Fill(nullptr, 0xFF0000, 255);
        spot->SetPosition(100, 200);
        screen.AddChild(spot);
        ASSERT_NO_FATAL_FAILURE(frame());
        ASSERT_NO_FATAL_FAILURE(frame());   // nothing changed
        screen.PaintNow(port::Rect{0, 0, 800, 600});
        ASSERT_NO_FATAL_FAILURE(frame());
    }
    port::Stop();
}

// A frame known to come out as the window shows it already is neither repainted nor
// presented; every frame still looks exactly as when it is painted, and a change shows.
TEST(ScreenSurface, APlainPictureHeldIsNotPresentedAgain) {
    FrameRecord known, painted;
    ASSERT_NO_FATAL_FAILURE(RecordFade(false, known));
    ASSERT_NO_FATAL_FAILURE(RecordFade(true, painted));
    ASSERT_EQ(known.window.size(), painted.window.size());
    const size_t fadeFrames = kFadeFrames, white = fadeFrames, spot = white + 1, idle = spot + 1, exposed = idle + 1;
    ASSERT_EQ(known.window.size(), exposed + 1);
    for (size_t i = 0; i < known.window.size(); ++i) {
        EXPECT_EQ(known.window[i], painted.window[i]) << "the window differs after frame " << i;
        EXPECT_EQ(known.backBuffer[i], painted.backBuffer[i]) << "the back buffer differs after frame " << i;
    }
    EXPECT_EQ(painted.presented[fadeFrames - 1], fadeFrames) << "the reference presents every frame of the fade";
    EXPECT_EQ(known.presented[0], 1u) << "the first frame shows the black picture";
    EXPECT_EQ(known.presented[fadeFrames - 2], 1u) << "black faded over black is not presented again";
    // Level 0 draws nothing: the cleared pixels (alpha 0) are not the black picture's.
    EXPECT_EQ(known.presented[fadeFrames - 1], 2u) << "the last level leaves the cleared screen";
    EXPECT_EQ(known.presented[white], 3u) << "the white picture is presented";
    EXPECT_EQ(known.presented[spot], 4u) << "the spot over it is presented";
    EXPECT_EQ(known.presented[idle], 4u) << "a frame without change presents nothing";
    EXPECT_EQ(known.presented[exposed], 5u) << "what the port asks for again is presented";
}

}  // namespace
}  // namespace DxDraw
