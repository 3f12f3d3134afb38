// Frame benchmarks: the dirty-rectangle repaint of a scene where one small sprite changes,
// against a full repaint of the same scene; a full-screen cross-fade; and the headless
// frame rate of a static scene (the cost of an idle frame step).  The ratios are measured
// in interleaved rounds of their two sides (bench/side_by_side.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>
#include <string>

#include "goal_report.h"
#include "headless_frame.h"
#include "side_by_side.h"

#include <pixman.h>

#include "app/frame.h"
#include "dxdraw/screen_surface.h"
#include "lib/frame_input.h"
#include "lib/ref.h"
#include "game/scene.h"
#include "game/stage_commands.h"

namespace {

using namespace DxDraw;

constexpr int kSprites = 30;

// The scene: an opaque 800 × 600 background and 30 sprites of 32 × 32 with alpha spread
// over the screen.
class Scene {
public:
    Scene() {
        screen.CreateBackBuffer(800, 600);
        background.Reset(new DxSurface32());
        background->Create(800, 600);
        background->Fill(nullptr, 0x336699, 255);
        screen.SetBackground(background.get());
        for (int i = 0; i < kSprites; ++i) {
            auto* sprite = new DxSurfaceSprite32(32, 32, BLT_COPY | BLT_USEALPHA);
            sprite->Fill(nullptr, 0x10101 * (i * 8), 200);
            sprite->SetPosition(40 + (i % 6) * 120, 40 + (i / 6) * 110);
            screen.AddChild(sprite);
            sprites[i] = sprite;
        }
        context = screen.MakePaintContext(nullptr);
        Repaint(true);
    }
    ~Scene() { screen.SetBackground(nullptr); }
    // Collection, repaint and commit, without presenting.
    void Repaint(bool full) {
        screen.Redraw(full, context, false);
        screen.CommitFrame();
    }

    lib::Ref<DxSurface32> background;   // outlives the screen that shows it
    DxScreenSurface32 screen;
    DxSurfaceSprite32* sprites[kSprites];
    PaintContext context;
};

// Each side owns its scene, so two sides can run in turns.
bench::Side OneSpriteChanges() {
    auto scene = std::make_shared<Scene>();
    return [scene, step = 0]() mutable {
        scene->sprites[7]->SetPosition(280 + (step++ & 7), 150);
        scene->Repaint(false);
        return true;
    };
}

bench::Side FullRepaintOfTheSameScene() {
    auto scene = std::make_shared<Scene>();
    return [scene] {
        scene->Repaint(true);
        return true;
    };
}

// A full-screen picture fading in over the background: every frame a new opacity.
bench::Side CrossFadeFrame() {
    auto scene = std::make_shared<Scene>();
    auto* picture = new DxSurfaceSprite32(800, 600, BLT_OPACITY);
    picture->Fill(nullptr, 0xCC8844, 255);
    scene->screen.AddChild(picture);
    return [scene, picture, level = 0]() mutable {
        BLTPARAMS params = picture->Params();
        params.level = static_cast<int16_t>(level++ & 255);
        picture->SetParams(params);
        scene->Repaint(false);
        return true;
    };
}

// The stage's cross-fade as the game runs it: a scene built on a screen (the stage sprite
// showing a picture), a new picture composed on the stage surface and committed, which
// fades it in over 17 frames and shows it in one more.  Each frame repaints what changed.
// One call is one whole CommitStage, 18 frames.
constexpr int kCommitFrames = 18;

class StageScene {
public:
    StageScene() {
        screen.CreateBackBuffer(800, 600);
        context = screen.MakePaintContext(nullptr);
        game::SetSceneParent(&screen);
        game::BuildScene();
        game::StageSurface()->Fill(nullptr, 0x336699, 255);
        game::ShowStage();
        s_current = this;
        lib::SetFrameStepFunction(&Frame);
        Frame();
    }
    ~StageScene() {
        lib::SetFrameStepFunction(nullptr);
        game::TearDownScene();
        game::SetSceneParent(nullptr);
    }
    bool CommitPicture() {
        if (s_current != this) return false;   // two stage scenes cannot run in turns
        game::StageSurface()->Fill(nullptr, (colour += 0x010203) & 0xFFFFFF, 255);
        game::StageFlags = game::kStagePicturePending;
        frames = 0;
        game::CommitStage();
        return frames == kCommitFrames;
    }

    DxScreenSurface32 screen;
    PaintContext context;
    uint32_t colour = 0xCC8844;
    int frames = 0;

private:
    static void Frame() {
        s_current->screen.Redraw(false, s_current->context, false);
        s_current->screen.CommitFrame();
        ++s_current->frames;
    }
    static inline StageScene* s_current = nullptr;
};

bench::Side CommitStageFade() {
    auto scene = std::make_shared<StageScene>();
    return [scene] { return scene->CommitPicture(); };
}

// As many cross-fade frames as a CommitStage runs, so the ratio is one frame to one.
bench::Side CrossFadeFramesOfOneCommit() {
    bench::Side frame = CrossFadeFrame();
    return [frame] {
        bool ok = true;
        for (int i = 0; i < kCommitFrames; ++i) ok &= frame();
        return ok;
    };
}

// The peer: pixman blending the same full-screen picture at a new opacity over a copy of
// the background (the blend and the copy alone, without any tree).
struct PixmanCrossFade {
    std::vector<uint32_t> background = std::vector<uint32_t>(800 * 600, 0xFF336699);
    std::vector<uint32_t> picture = std::vector<uint32_t>(800 * 600, 0xFFCC8844);
    std::vector<uint32_t> target = std::vector<uint32_t>(800 * 600);
    pixman_image_t* back = pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, background.data(), 800 * 4);
    pixman_image_t* over = pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, picture.data(), 800 * 4);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, target.data(), 800 * 4);
    int level = 0;
    ~PixmanCrossFade() {
        pixman_image_unref(back);
        pixman_image_unref(over);
        pixman_image_unref(dest);
    }
    void Frame() {
        pixman_color_t alpha{0, 0, 0, static_cast<uint16_t>((level++ & 255) * 257)};
        pixman_image_t* mask = pixman_image_create_solid_fill(&alpha);
        pixman_image_composite32(PIXMAN_OP_SRC, back, nullptr, dest, 0, 0, 0, 0, 0, 0, 800, 600);
        pixman_image_composite32(PIXMAN_OP_OVER, over, mask, dest, 0, 0, 0, 0, 0, 0, 800, 600);
        pixman_image_unref(mask);
        benchmark::DoNotOptimize(target.data());
    }
};

bench::Side PeerPixmanCrossFade() {
    auto fade = std::make_shared<PixmanCrossFade>();
    return [fade] {
        fade->Frame();
        return true;
    };
}

void BM_OneSpriteChanges(benchmark::State& s) { bench::RunSide(s, OneSpriteChanges()); }
void BM_FullRepaintOfTheSameScene(benchmark::State& s) { bench::RunSide(s, FullRepaintOfTheSameScene()); }
void BM_CrossFadeFrame(benchmark::State& s) { bench::RunSide(s, CrossFadeFrame()); }
void BM_PeerPixmanCrossFade(benchmark::State& s) { bench::RunSide(s, PeerPixmanCrossFade()); }
BENCHMARK(BM_OneSpriteChanges);
BENCHMARK(BM_FullRepaintOfTheSameScene);
BENCHMARK(BM_CrossFadeFrame);
BENCHMARK(BM_PeerPixmanCrossFade);

// Frame steps of the headless backend over a static scene: nothing to repaint.
void BM_HeadlessStaticFrame(benchmark::State& state) {
    bench::HeadlessFrame frame(false);
    for (int i = 0; i < kSprites; ++i) {
        auto* sprite = new DxSurfaceSprite32(32, 32);
        sprite->SetPosition(i * 20, i * 15);
        frame.screen->AddChild(sprite);
    }
    app::FrameStep();
    for (auto _ : state) app::FrameStep();
}
BENCHMARK(BM_HeadlessStaticFrame);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::GoalReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Times in nanoseconds (the benchmarks' unit), shown in microseconds.
    double one = reporter.Time("BM_OneSpriteChanges") / 1000.0;
    double fade = reporter.Time("BM_CrossFadeFrame") / 1000.0;
    double idle = reporter.Time("BM_HeadlessStaticFrame") / 1000.0;
    const bench::SideBySide oneVsFull = bench::BestOfInterleaved(OneSpriteChanges(), FullRepaintOfTheSameScene());
    const bench::SideBySide fadeVsPixman = bench::BestOfInterleaved(CrossFadeFrame(), PeerPixmanCrossFade());
    const bench::SideBySide commitVsFade = bench::BestOfInterleaved(CommitStageFade(), CrossFadeFramesOfOneCommit());
    bench::PrintSideBySide("one sprite changes / full repaint", oneVsFull);
    bench::PrintSideBySide("cross-fade frame / pixman's copy and blend", fadeVsPixman);
    bench::PrintSideBySide("CommitStage's 18 frames / 18 cross-fade frames", commitVsFade);
    bench::PrintGoal("frame_one_sprite_repaint", one, "us", "<=", 30);
    bench::PrintGoal("frame_one_sprite_vs_full_repaint", oneVsFull.Ratio(), "x", "<=", 0.05);
    bench::PrintGoal("frame_cross_fade", fade < 0 ? -1.0 : fade / 1000.0, "ms", "<=", 0.8);
    bench::PrintGoal("commit_stage_fade_frame_vs_cross_fade", commitVsFade.Ratio(), "x", "<=", 1.2);
    bench::PrintGoal("frame_headless_static_fps", idle <= 0 ? -1.0 : 1e6 / idle, "frames/s", ">=", 20000);
    return 0;
}
