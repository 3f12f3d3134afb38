// An idle frame allocates nothing: every allocation through operator new is counted while
// the headless frame step runs over a scene that waits for the player, first with nothing
// to repaint, then with one sprite moving and one whose pixels change every frame.
#include <gtest/gtest.h>

#include "lib/act.h"
#include "app/frame.h"
#include "app/harness.h"
#include "app/input.h"
#include "ui/menu_model.h"
#include "dxdraw/screen_display.h"
#include "dxdraw/screen_surface.h"
#include "lib/frame_input.h"
#include "port/port.h"
#include "headless_game_frame.h"
#include "../common/allocation_counter.h"

namespace app {
namespace {

// Allocations made by `frames` player-waiting frame steps.
template <typename EachFrame>
int AllocationsOver(int frames, EachFrame eachFrame) {
    return allocation_counter::AllocationsDuring([&] {
        for (int i = 0; i < frames; ++i) {
            eachFrame(i);
            lib::MarkWaitingForPlayer();
            FrameStep();
        }
    });
}

class IdleFrame : public ::testing::Test, protected HeadlessScreen {};

TEST_F(IdleFrame, AllocatesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartHeadlessGameFrame());
    InitACTs();
    ASSERT_NO_FATAL_FAILURE(AttachScreen());
    auto* mover = new DxDraw::DxSurfaceSprite32(32, 32, DxDraw::BLT_COPY | DxDraw::BLT_USEALPHA);
    auto* ticker = new DxDraw::DxSurfaceSprite32(64, 16);
    screen->AddChild(mover);
    screen->AddChild(ticker);
    for (int i = 0; i < 3; ++i) FrameStep();

    EXPECT_EQ(AllocationsOver(120, [](int) {}), 0) << "a frame with nothing to repaint";
    EXPECT_EQ(AllocationsOver(120, [&](int i) {
                  mover->SetPosition(100 + i, 200);
                  DxDraw::RECT dot{i % 64, 0, i % 64 + 1, 16};
                  ticker->Fill(&dot, 0xFFFFFF, 255);
              }),
              0)
        << "a frame that repaints a moved sprite and changed pixels";

    DetachScreen();
    FreeAllACTs();
    port::Stop();
}

// The input script's `type` hands the game one character a frame; converting its whole
// text again in each frame made a long text quadratic.  Its frames allocate nothing of
// their own: only the event queue takes a new block now and then (one per dozen events).
TEST_F(IdleFrame, TypingALongTextAllocatesNothingPerFrame) {
    ASSERT_NO_FATAL_FAILURE(StartHeadlessGameFrame());
    InitACTs();
    ASSERT_NO_FATAL_FAILURE(AttachScreen());
    InputCommand type;
    type.kind = InputCommandKind::Type;
    type.line = 1;
    for (int i = 0; i < 500; ++i) type.text += "かな";
    InputScriptRunner runner("typing.txt", {type});
    auto typeFrame = [&] {
        runner.BeforeFrame();
        lib::MarkWaitingForPlayer();
        FrameStep();
    };
    for (int i = 0; i < 8; ++i) typeFrame();  // the conversion, and the queues grown
    int allocations = allocation_counter::AllocationsDuring([&] {
        for (int i = 0; i < 200; ++i) typeFrame();
    });
    EXPECT_LT(allocations, 200 / 8) << "200 frames of typing allocate per frame";

    DetachScreen();
    FreeAllACTs();
    port::Stop();
}

}  // namespace
}  // namespace app
