// An idle frame allocates nothing: every allocation through operator new is counted while
// the headless frame step runs over a scene that waits for the player, first with nothing
// to repaint, then with one sprite moving and one whose pixels change every frame.
#include <gtest/gtest.h>

#include <fstream>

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
#include "archive/archive.h"
#include "game/game_archives.h"
#include "game/game_commands.h"
#include "game/global_records.h"
#include "game/interface_resources.h"
#include "game/run_state.h"
#include "game/scenario_run.h"
#include "game/scene.h"
#include "game/screen_hooks.h"
#include "lib/errors.h"
#include "lib/text.h"
#include "../common/allocation_counter.h"
#include "../common/scratch_folder.h"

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

// [SECTION] A page waiting for its click

int g_pageWaitFrames = 0;
int g_pageWaitAllocations = -1;

// The game's frame, counting the allocations of 240 frames (and the wait loop's work
// between them) once the page end has waited 10 frames; then the run is ended.  The
// pointer crosses the button bar meanwhile, so the hover tracking and the buttons' levels
// change too, and the wait icon blinks.
void CountingPageWaitFrame() {
    const bool waiting = lib::WaitingForPlayer();
    FrameStep();
    if (!waiting || !game::PageHasText) return;
    ++g_pageWaitFrames;
    if (g_pageWaitFrames % 20 == 0) port::headless::SetCursor(770, 450 + (g_pageWaitFrames / 20 % 6) * 24);
    if (g_pageWaitFrames == 10) {
        allocation_counter::g_allocations = 0;
        allocation_counter::g_counting = true;
    }
    if (g_pageWaitFrames == 250) {
        allocation_counter::g_counting = false;
        g_pageWaitAllocations = allocation_counter::g_allocations;
        throw ScriptException{kScriptBackToTitle};
    }
}

void KeepNothing(std::vector<std::u16string>&) {}

TEST_F(IdleFrame, APageWaitingForItsClickAllocatesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartHeadlessGameFrame());
    InitACTs();
    ASSERT_NO_FATAL_FAILURE(AttachScreen());
    testing_common::ScratchFolder folder("page_wait");
    std::ofstream(folder.Path() / "iv.txt");
    std::ofstream(folder.Path() / "_start.txt", std::ios::binary)
        << lib::Utf16ToCp932(u"【ミラ】\n「灯りが、ひとつ、またひとつ」\n\n.END1\n");
    IArchive* script = CreateDirArchive(folder.Path());
    auto* system = new DxDraw::DxSurface32();
    system->Create(800, 808);
    game::SetSystemPicture(system);
    game::SetSceneParent(screen);
    game::RegisterGameCommands();
    game::SetGlobalStore(game::GlobalStore{&KeepNothing, &KeepNothing, nullptr});
    game::SetTitleScreenHooks(game::TitleScreenHooks{[](int) { return 1; }, nullptr, [] {}});
    game::Archives().script = script;
    lib::SetFrameStepFunction(&CountingPageWaitFrame);

    EXPECT_EQ(game::RunScenario(u"_start.txt", 0), 1) << "ended by the code thrown after the count";
    EXPECT_EQ(g_pageWaitFrames, 250);
    EXPECT_EQ(g_pageWaitAllocations, 0);

    lib::SetFrameStepFunction(&FrameStep);
    game::Archives() = game::GameArchives();
    game::SetTitleScreenHooks({});
    game::SetGlobalStore({});
    game::SetSceneParent(nullptr);
    game::SetSystemPicture(nullptr);
    script->Release();
    DetachScreen();
    FreeAllACTs();
    port::Stop();
}

}  // namespace
}  // namespace app
