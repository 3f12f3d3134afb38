// The frame step on the headless backend: the close question, menu requests turned into
// control codes, F12, activation, the speed and drawing-speed commands with frame
// skipping, the full-screen switch, the waits in virtual time, and the trace events.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "app/frame.h"
#include "app/input.h"
#include "game/settings.h"
#include "game/step_back.h"
#include "ui/menu_model.h"
#include "dxdraw/screen_display.h"
#include "dxdraw/screen_surface.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "lib/trace.h"
#include "port/port.h"
#include "../common/scratch_folder.h"
#include "headless_game_frame.h"

namespace app {
namespace {

using namespace ui;

// A view whose drawing takes `ms` of the (virtual) clock: the automatic frame skip.
class SlowView : public DxDraw::DxDrawView {
public:
    explicit SlowView(uint32_t ms) : m_ms(ms) {}
    // The sleep happens inside the repaint, so the frame step measures it as drawing time.
    void Draw(DxDraw::PaintContext&) override { port::Sleep(m_ms); }
    void SetDrawingTime(uint32_t ms) { m_ms = ms; }

private:
    uint32_t m_ms;
};

// Starts the headless game with a trace but without a screen. Tests that draw, switch to full
// screen or count presented rectangles call AttachScreen first; the others need only events, input
// and the clock.
class FrameTest : public ::testing::Test, protected HeadlessScreen {
protected:
    void SetUp() override {
        // A fatal failure inside a helper only returns from that helper. This wrapper makes SetUp
        // stop too instead of going on with a backend that did not start.
        ASSERT_NO_FATAL_FAILURE(StartHeadlessGameFrame());
        tracePath = (scratch / "trace.jsonl").string();
        ASSERT_TRUE(lib::OpenTrace(tracePath));
    }
    // A test that stops early can leave queued answers behind, which would answer the questions of
    // a later test. Each close request here brings up a question that uses one up; a yes ends the
    // game by an exception, hence the catch. The trace is closed beforehand.
    void TearDown() override {
        DetachScreen();
        lib::CloseTrace();
        while (port::headless::QueuedAnswers() > 0) {
            port::headless::PushEvent(port::Event{port::EventType::CloseRequest});
            try { FrameStep(); } catch (...) {}
        }
        port::Stop();
    }
    // Tests call this while the trace is still open, so it relies on events having reached the
    // file by the end of the frame step that wrote them.
    std::string Trace() {
        std::ifstream in(tracePath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testing_common::ScratchFolder scratch{"tamsel-frame"};   // of this process: checkouts test at once
    std::string tracePath;
};

TEST_F(FrameTest, CloseAnsweredNoKeepsRunningAndYesQuitsWithoutReport) {
    // Events carry the frame count from before their step completes: the refused close is traced
    // with f0, and the step it lets finish moves the count on, so the quit is traced with f1.
    const std::string f0 = std::to_string(port::FrameCount());
    const std::string f1 = std::to_string(port::FrameCount() + 1);
    port::headless::PushEvent(port::Event{port::EventType::CloseRequest});
    port::headless::QueueAnswer(port::MsgAnswer::No);
    FrameStep();
    EXPECT_FALSE(Frame().QuitRequested);
    port::headless::PushEvent(port::Event{port::EventType::CloseRequest});
    port::headless::QueueAnswer(port::MsgAnswer::Yes);
    try {
        FrameStep();
        // FAIL returns from the test rather than throwing, so the handler below cannot swallow it.
        FAIL() << "a confirmed close must end the game";
    } catch (const ExceptionHandleT& e) {
        EXPECT_EQ(e.type, kExceptionOrderlyEnd);
        EXPECT_EQ(e.message, u"Quit");
        EXPECT_EQ(e.line, 295);
    }
    std::string trace = Trace();
    EXPECT_NE(trace.find(R"({"ev":"msgbox","frame":)" + f0 + R"(,"title":"終了","text":"終了してもよろしいですか？","answer":"no"})"),
              std::string::npos) << trace;
    EXPECT_NE(trace.find(R"("answer":"yes"})"), std::string::npos);
    EXPECT_NE(trace.find(R"({"ev":"quit","frame":)" + f1 + "}"), std::string::npos) << trace;
}

// A terminate signal ends the game in order without the close question: with no answer
// queued, a box would end the headless run with code 2.
TEST_F(FrameTest, TerminateQuitsWithoutAsking) {
    port::headless::PushEvent(port::Event{port::EventType::Terminate});
    try {
        FrameStep();
        FAIL() << "a terminate request must end the game";
    } catch (const ExceptionHandleT& e) {
        EXPECT_EQ(e.type, kExceptionOrderlyEnd);
    }
    EXPECT_EQ(Trace().find(R"("ev":"msgbox")"), std::string::npos) << Trace();
}

TEST_F(FrameTest, MenuRequestsBecomeControlCodesAtTheNextFrame) {
    const std::string f0 = std::to_string(port::FrameCount());
    struct Case {
        int command;
        std::optional<port::MsgAnswer> answer;
        int code;   // -1: no exception
    } cases[] = {
        {kCmdBackToTitle, std::nullopt, kScriptBackToTitle},
        {kCmdStepBack, port::MsgAnswer::Yes, kScriptStepBack},
        {kCmdStepBack, port::MsgAnswer::No, -1},
    };
    // Gives the step back a page to return to; without it the two kCmdStepBack cases would ask
    // nothing and leave their answers in the queue.
    game::RecordPageStart(-1);
    for (const Case& c : cases) {
        if (c.answer) port::headless::QueueAnswer(*c.answer);
        Frame().PostCommand(c.command);
        // Stays -1 when no exception comes, which is what the refused step back expects.
        int thrown = -1;
        try {
            FrameStep();
        } catch (const ScriptException& e) {
            thrown = e.code;
        }
        EXPECT_EQ(thrown, c.code) << "command " << c.command;
        // A request still pending after it was thrown would throw again here and send the script
        // back a second time.
        EXPECT_NO_THROW(FrameStep()) << "the request must be consumed";
    }
    game::ClearPageStarts();
    // A step back needs a page start of a run to go back to; without one it asks nothing.
    Frame().PostCommand(kCmdStepBack);
    EXPECT_NO_THROW(FrameStep());
    // The step has already raised the count, so the frame just run is FrameCount() - 1.
    EXPECT_EQ(Trace().find(R"("ev":"msgbox","frame":)" + std::to_string(port::FrameCount() - 1)), std::string::npos)
        << Trace();
    // Sets the request directly, without a menu command, to show that the frame step acts on the
    // pending value itself.
    Frame().PendingRequest = kRequestLoad;
    EXPECT_THROW(FrameStep(), ScriptException);
    // The first command of the table was posted before any step had run, so its menu event carries
    // f0.
    EXPECT_NE(Trace().find(R"({"ev":"menu","frame":)" + f0 + R"(,"id":40003})"), std::string::npos) << Trace();
}

TEST_F(FrameTest, GreyedItemsCommandsAreNotCarriedOut) {
    Menu().Enable(kCmdBackToTitle, false);
    Frame().PostCommand(kCmdBackToTitle);
    EXPECT_NO_THROW(FrameStep());
    // The absence of an exception alone would also fit a request put off to a later frame, so the
    // pending value is checked too.
    EXPECT_EQ(Frame().PendingRequest, kRequestNone);
}

TEST_F(FrameTest, F12InAnyFrameQuits) {
    // One frame with F12 up comes first, so the next frame sees the key go down. F12 is read from
    // the key state here, not from a key event.
    FrameStep();
    port::headless::SetKey(dik::kF12, true);
    try {
        FrameStep();
        FAIL() << "F12 must end the game";
    } catch (const ExceptionHandleT& e) {
        EXPECT_EQ(e.type, kExceptionOrderlyEnd);
        EXPECT_EQ(e.line, 329);
    }
    port::headless::SetKey(dik::kF12, false);
}

// The accelerators work on key events: a press too short to be seen by any frame's
// reading of the keys still counts, and only the key with its modifier does.
TEST_F(FrameTest, AcceleratorsRunTheirCommandsFromKeyEvents) {
    AttachScreen();
    // Pushes a KeyDown event without touching the key state, so a frame that only read the state
    // would see no key at all.
    auto key = [](int code, bool alt, bool ctrl) {
        port::Event event{port::EventType::KeyDown};
        event.key = code;
        event.alt = alt;
        event.ctrl = ctrl;
        port::headless::PushEvent(event);
    };
    game::RecordPageStart(-1);
    // All four events wait in the queue for a single frame step. Z alone and Ctrl+Enter must do
    // nothing, while F10 and Alt+Enter each run a command.
    key(dik::kZ, false, false);
    key(dik::kReturn, false, true);
    key(dik::kF10, false, false);
    key(dik::kReturn, true, false);
    FrameStep();
    EXPECT_TRUE(port::IsFullScreen()) << "Alt+Enter switched in the same frame";
    EXPECT_NE(Trace().find(R"({"ev":"menu","frame":)" + std::to_string(port::FrameCount() - 1) + R"(,"id":40002})"),
              std::string::npos) << Trace();
    key(dik::kNumpadEnter, true, false);
    key(dik::kZ, false, true);
    port::headless::QueueAnswer(port::MsgAnswer::Yes);
    EXPECT_THROW(FrameStep(), ScriptException) << "Ctrl+Z asked and stepped back in the same frame";
    EXPECT_FALSE(port::IsFullScreen()) << "Alt+keypad Enter switched back";
    // An empty queue proves that the question was really asked and took the answer.
    EXPECT_EQ(port::headless::QueuedAnswers(), 0u);
    std::string trace = Trace();
    // Six key events were sent and four are accelerators: F10, Alt+Enter, Alt+keypad Enter and
    // Ctrl+Z. Searching on from at + 1 finds each event once.
    size_t menus = 0;
    for (size_t at = trace.find(R"("ev":"menu")"); at != std::string::npos; at = trace.find(R"("ev":"menu")", at + 1)) ++menus;
    EXPECT_EQ(menus, 4u) << "Z alone and Ctrl+Enter are no accelerators:\n" << trace;
    game::ClearPageStarts();
}

TEST_F(FrameTest, InactiveApplicationHandlesEventsUntilActiveAgain) {
    // All three events are queued before the step: it goes inactive, still takes the character,
    // and becomes active again, all within one counted frame.
    port::headless::PushEvent(port::Event{port::EventType::Deactivate});
    port::Event ch{port::EventType::Char};
    ch.ch = u'k';
    port::headless::PushEvent(ch);
    port::headless::PushEvent(port::Event{port::EventType::Activate});
    uint64_t before = port::FrameCount();
    FrameStep();
    EXPECT_TRUE(Frame().AppActive);
    EXPECT_EQ(port::FrameCount(), before + 1);
    EXPECT_EQ(lib::Input().typedChar, u'k');
    EXPECT_TRUE(lib::Input().Held & lib::kInputCharTyped);
    // With no Activate behind it in the queue the step would never get out of the inactive state,
    // so it throws HarnessExit instead.
    port::headless::PushEvent(port::Event{port::EventType::Deactivate});
    EXPECT_THROW(FrameStep(), HarnessExit) << "nothing can wake a headless game";
}

// The headless frames last 16, 17, 17 ms against the repeat step of 1/60 s: a held key
// must repeat at its first frame, 16 steps later (~267 ms) and then every 4 steps
// (~67 ms), not lose the update of each frame that comes a little early.
TEST_F(FrameTest, AHeldKeyRepeatsInTimeAlthoughFramesMissTheStep) {
    FrameStep();
    port::headless::SetKey(dik::kDown, true);
    const uint32_t pressedAt = port::Milliseconds();
    std::vector<int> repeatFrames;
    std::vector<uint32_t> repeatMs;
    for (int frame = 1; frame <= 60; ++frame) {
        FrameStep();
        if (lib::Input().Repeat & lib::kInputDown) {
            repeatFrames.push_back(frame);
            repeatMs.push_back(port::Milliseconds() - pressedAt);
        }
    }
    port::headless::SetKey(dik::kDown, false);
    // The press shows at frame 1, the first repeat 16 frames later at 17, and the following ones
    // every 4 frames up to 57.
    EXPECT_EQ(repeatFrames, (std::vector<int>{1, 17, 21, 25, 29, 33, 37, 41, 45, 49, 53, 57}));
    ASSERT_GE(repeatMs.size(), 3u);
    // Starts at 2 because the gap before repeat 1 is the long first delay. Four frames last 66 or
    // 67 ms, within 1 ms of 4000 / 60 = 66.7.
    for (size_t i = 2; i < repeatMs.size(); ++i) {
        EXPECT_NEAR(double(repeatMs[i] - repeatMs[i - 1]), 4000.0 / 60, 1.0) << "repeat " << i;
    }
}

TEST_F(FrameTest, SpeedCommandsTickAndSetTheSpeeds) {
    struct Case {
        int command;
        // -1 means the command is not expected to set this value. 0 is a real expectation, as for
        // 40020 and 40021.
        int percent, autoWait;
    } cases[] = {
        {40020, 0, -1}, {40019, 50, -1}, {40018, 200, -1}, {40017, 400, -1},
        {40021, -1, 0}, {40025, -1, 1}, {40024, -1, 100}, {40023, -1, 600}, {40022, -1, 1000},
    };
    for (const Case& c : cases) {
        Frame().PostCommand(c.command);
        FrameStep();
        if (c.percent >= 0) {
            EXPECT_EQ(game::Config().MessageSpeedPercent(), c.percent) << c.command;
        }
        if (c.autoWait >= 0) {
            EXPECT_EQ(game::Config().AutoWaitMs(), c.autoWait) << c.command;
        }
        // The tick is not checked for kCmdAutoOff; every other command in the table must show as
        // ticked after its frame.
        if (c.command != kCmdAutoOff) {
            EXPECT_TRUE(Menu().IsChecked(c.command)) << c.command;
        }
    }
}

TEST_F(FrameTest, DrawingSpeedSetsTheSkipCountAndSkippedChangesAreDrawnLater) {
    AttachScreen();
    Frame().PostCommand(40008);
    FrameStep();
    // Drawing one frame in 16 means 15 skipped after each drawn one, so the reload value is one
    // less than the skip count.
    EXPECT_EQ(Frame().SkipFrame(), 16);
    EXPECT_EQ(screen->FrameSkipReload(), 15);
    EXPECT_TRUE(Menu().IsChecked(40008));

    Frame().PostCommand(40006);   // ４倍速: one frame in four
    FrameStep();
    // Puts the counter at 0 with a reload of 3, so the very next frame draws and the three after
    // it are skipped, whatever the earlier commands left.
    screen->SetFrameSkip(0, 3);
    uint64_t drawn = screen->DrawnFrames();
    auto* sprite = new DxDraw::DxSurfaceSprite32(10, 10);
    sprite->Fill(nullptr, 0xFF0000, 255);
    screen->AddChild(sprite);
    FrameStep();
    // The sprite was drawn at (0, 0) in the frame before. The move falls into the three skipped
    // frames, so the drawn count must stand still until the fourth.
    sprite->SetPosition(100, 100);
    for (int i = 0; i < 3; ++i) FrameStep();
    EXPECT_EQ(screen->DrawnFrames(), drawn + 1);
    FrameStep();
    EXPECT_EQ(screen->DrawnFrames(), drawn + 2);
    port::PixelView shown = port::headless::Screen();
    auto pixel = [&](int x, int y) {
        // The rows lie bottom up in memory, so y is counted from the last row. The mask drops the
        // top byte, which is not part of the colour.
        return *reinterpret_cast<const uint32_t*>(shown.bits + (shown.height - 1 - y) * shown.pitch + x * 4) & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(105, 105), 0xFF0000u) << "the move made in skipped frames was not drawn";
    // (5, 5) lay inside the 10 x 10 sprite before the move. With no background set it must go back
    // to black.
    EXPECT_EQ(pixel(5, 5), 0u) << "the old place was not repainted";
}

TEST_F(FrameTest, AutomaticSkipFollowsTheDrawingTime) {
    AttachScreen();
    Frame().PostCommand(40009);
    FrameStep();
    // For the automatic setting both values start at 0, and the measured drawing time then sets
    // the skip.
    EXPECT_EQ(Frame().SkipFrame(), 0);
    EXPECT_EQ(screen->FrameSkipReload(), 0);
    screen->AddChild(new SlowView(40));
    screen->AddChild(new DxDraw::DxSurfaceSprite32(8, 8));   // something to repaint
    FrameStep();
    // The division drops the remainder: 40 / 16 = 2.5 gives 2 skipped frames.
    EXPECT_EQ(screen->FrameSkipCounter(), 2) << "40 ms of drawing / 16";
    EXPECT_EQ(screen->FrameSkipReload(), 2);
}

// A present that waits for the display refresh is not drawing: the skip count follows
// the repaint alone.
TEST_F(FrameTest, AutomaticSkipLeavesOutTheTimeThePresentWaits) {
    struct Case {
        uint32_t drawMs, presentMs;
        int skip;
    };
    // The skip is the drawing time alone divided by 16: 20 gives 1 and 40 gives 2. If the present
    // were counted, {20, 16} would give 36 / 16 = 2 and {0, 40} would give 2 instead of 0.
    const Case cases[] = {{0, 16, 0}, {0, 40, 0}, {20, 16, 1}, {40, 16, 2}, {40, 0, 2}};
    AttachScreen();
    Frame().PostCommand(40009);
    FrameStep();
    auto* slow = new SlowView(0);
    screen->AddChild(slow);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.drawMs << " ms of drawing, " << c.presentMs << " ms of presenting");
        slow->SetDrawingTime(c.drawMs);
        // The previous case may have left frames to skip, and then this step would not draw.
        // Resetting the counter and invalidating everything makes each case repaint and present in
        // its one step.
        screen->SetFrameSkip(0, 0);
        screen->InvalidateAll();
        port::headless::SetPresentWait(c.presentMs);
        uint64_t presented = screen->PresentedRects();
        FrameStep();
        // Without a present, the skip values below would say nothing about the time it waits.
        ASSERT_GT(screen->PresentedRects(), presented) << "the frame presented nothing";
        EXPECT_EQ(screen->FrameSkipReload(), c.skip);
        EXPECT_EQ(screen->FrameSkipCounter(), c.skip);
    }
    // The wait is a setting of the backend, not of the screen, so it is put back to 0 here.
    port::headless::SetPresentWait(0);
}

TEST_F(FrameTest, FullScreenSwitchTakesTheMenuBarOff) {
    AttachScreen();
    // Keeps the cursor well below the top rows, so that it does not bring the bar up in the frame
    // of the switch.
    port::headless::SetCursor(400, 300);
    EXPECT_TRUE(Frame().MenuBarShown());
    Frame().PostCommand(kCmdToggleFullScreen);
    FrameStep();
    EXPECT_TRUE(port::IsFullScreen());
    EXPECT_FALSE(display.IsWindowed());
    EXPECT_FALSE(Frame().MenuBarShown());
    // The first argument is the cursor's row, the second whether the bar or a popup is in use. A
    // hidden bar appears by the row alone; once shown, it stays while the flag is true, even at
    // row 15.
    Frame().TrackMenuOverlay(2, true);
    EXPECT_FALSE(Frame().MenuBarShown()) << "row 2 is not one of the top two rows";
    Frame().TrackMenuOverlay(1, false);
    EXPECT_TRUE(Frame().MenuBarShown()) << "the top two rows show the bar";
    Frame().TrackMenuOverlay(15, true);
    EXPECT_TRUE(Frame().MenuBarShown()) << "the cursor on the bar or an open popup keeps it";
    Frame().TrackMenuOverlay(300, false);
    EXPECT_FALSE(Frame().MenuBarShown()) << "leaving the bar hides it";
    Frame().PostCommand(kCmdToggleFullScreen);
    FrameStep();
    EXPECT_FALSE(port::IsFullScreen());
    EXPECT_TRUE(Frame().MenuBarShown());
}

TEST_F(FrameTest, IdleFramePresentsNothingAndExposeRepaints) {
    AttachScreen();
    // Draws what attaching the screen left to repaint, so the count taken next covers only the
    // idle frames.
    FrameStep();
    uint64_t presented = screen->PresentedRects();
    for (int i = 0; i < 10; ++i) FrameStep();
    EXPECT_EQ(screen->PresentedRects(), presented);
    port::Event expose{port::EventType::Expose};
    expose.rect = port::Rect{0, 0, 800, 600};
    port::headless::PushEvent(expose);
    FrameStep();
    // The expose covers the whole screen in one rectangle, so exactly one more is presented.
    EXPECT_EQ(screen->PresentedRects(), presented + 1);
}

TEST_F(FrameTest, WaitInputForTimesOutInVirtualTimeOrEndsOnAClick) {
    uint32_t start = port::Milliseconds();
    EXPECT_EQ(lib::WaitInputFor(5000, lib::kWaitOnPress), 0u);
    uint32_t waited = port::Milliseconds() - start;
    EXPECT_GE(waited, 5000u);
    // The time is checked once a frame and a frame lasts at most 17 ms, so a wait of 5000 ms ends
    // by 5016.
    EXPECT_LT(waited, 5017u);

    // A click one second into the wait ends it at once.
    struct ClickAt : FrameObserver {
        uint64_t frame;
        // Sets the button anew before each frame: it is down in the chosen frame only and up again
        // in the next.
        void BeforeFrame() override { port::headless::SetButton(0, port::FrameCount() == frame); }
    } click;
    // Sixty frames of 16, 17 and 17 ms last 1000 ms. The frame with the click adds at most 17
    // more, which stays under the bound of 1034.
    click.frame = port::FrameCount() + 60;
    port::headless::SetCursor(10, 10);
    Frame().SetObserver(&click);
    start = port::Milliseconds();
    EXPECT_EQ(lib::WaitInputFor(5000, lib::kWaitOnPress), lib::kInputLeftButton);
    uint32_t clicked = port::Milliseconds() - start;
    EXPECT_GE(clicked, 1000u);
    EXPECT_LT(clicked, 1034u) << "the wait must end with the click's frame";
    // The observer is a local of this test, so the frame must forget it before it goes out of
    // scope.
    Frame().SetObserver(nullptr);
}

TEST_F(FrameTest, WaitClickWaitsForTheReleaseAndReturnsThePress) {
    struct Script : FrameObserver {
        int frames = 0;
        void BeforeFrame() override {
            ++frames;
            // Enter is down in frames 3 to 5. The wait notes the press in frame 3 but returns only
            // after frame 6, the first with the key up.
            port::headless::SetKey(dik::kReturn, frames >= 3 && frames < 6);
        }
    } script;
    Frame().SetObserver(&script);
    EXPECT_EQ(lib::WaitClick(), lib::kInputEnter);
    EXPECT_EQ(script.frames, 6) << "the wait ends once Enter is up again";
    // The key was released before the wait returned, yet Pressed still holds the press, so callers
    // can read it there as well as from the result.
    EXPECT_EQ(lib::Input().Pressed, lib::kInputEnter);
    Frame().SetObserver(nullptr);
}

// Keys held in given frames of a wait (frames counted from 1).
struct KeyScript : FrameObserver {
    int frames = 0;
    int key = 0, from = 0, to = 0;   // `key` is down in frames from..to-1
    void BeforeFrame() override {
        // Counting before setting the key makes the first frame of a wait number 1, the numbering
        // the case table uses.
        ++frames;
        port::headless::SetKey(key, frames >= from && frames < to);
    }
};

TEST_F(FrameTest, WaitInputStopsByModeAndCountsFrames) {
    struct Case {
        const char* what;
        // A count of 0 means no limit. The result is the input that ended the wait, or 0 when the
        // count ran out; framesRun is the number of frames the wait must have taken.
        int frames, mode, key, from, to;
        uint32_t result;
        int framesRun;
    } cases[] = {
        {"count runs out", 5, lib::kWaitOnPress, dik::kReturn, 10, 12, 0, 5},
        {"a press ends a counted wait at once", 10, lib::kWaitOnPress, dik::kReturn, 3, 8, lib::kInputEnter, 3},
        {"mode 2 ends while a skip key is held", 10, lib::kWaitOnSkipKey, dik::kRControl, 4, 9, lib::kInputSkip2, 4},
        {"mode 2 ignores a press", 6, lib::kWaitOnSkipKey, dik::kReturn, 2, 3, 0, 6},
        {"no count, mode 1: waits for the release too", 0, lib::kWaitOnPress, dik::kEscape, 2, 5, lib::kInputEscape, 5},
        {"no count, mode 0: ends on the press alone", 0, 0, dik::kEscape, 2, 5, lib::kInputEscape, 2},
    };
    for (const Case& c : cases) {
        KeyScript script;
        script.key = c.key;
        script.from = c.from;
        script.to = c.to;
        Frame().SetObserver(&script);
        EXPECT_EQ(lib::WaitInput(c.frames, c.mode), c.result) << c.what;
        EXPECT_EQ(script.frames, c.framesRun) << c.what;
        Frame().SetObserver(nullptr);
        // A wait can end with its key still down, as when a press in frame 3 ends a hold planned
        // up to frame 7. Releasing it and running one frame without the observer lets the next
        // case start with no key held.
        port::headless::SetKey(c.key, false);
        FrameStep();
    }
}

TEST(MillisecondTimer, ElapsedAcrossTheWrap) {
    // Unsigned subtraction carries across the wrap: from 0xFFFFFFF0 to 0x10 is 16 + 16 = 32 ms,
    // exactly the 0x20 asked for. At 0x0F only 31 have passed. A wait of 0 is over at once.
    EXPECT_TRUE(lib::MillisecondsElapsed(0xFFFFFFF0u, 0x10u, 0x20));
    EXPECT_FALSE(lib::MillisecondsElapsed(0xFFFFFFF0u, 0x0Fu, 0x20));
    EXPECT_TRUE(lib::MillisecondsElapsed(100, 100, 0));
}

}  // namespace
}  // namespace app
