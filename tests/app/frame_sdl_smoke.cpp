// The frame step on the SDL backend under a private Xvfb (frame_sdl_smoke.sh):
//   frame_sdl_smoke compare   renders the same scene through the game's frame step with
//                             the headless and the SDL backends, reads both screens back
//                             and compares them pixel for pixel
//   frame_sdl_smoke idle S    sits in WaitClick for S seconds on the SDL backend and
//                             prints the share of one core it used, as a goal line
// Prints one line per failed check and exits 1 if any failed.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "lib/act.h"
#include "app/frame.h"
#include "app/harness.h"
#include "app/input.h"
#include "ui/menu_model.h"
#include "dxdraw/screen_display.h"
#include "dxdraw/screen_surface.h"
#include "lib/frame_input.h"
#include "lib/ref.h"
#include "port/port.h"

namespace {

using namespace DxDraw;

// Check adds to this for each failed condition, and Compare turns any count above zero into exit
// code 1.
int g_failures = 0;

// A failed check is only recorded and the run goes on, so a caller that cannot continue has to
// return by itself, as RenderAndCapture does after a failed start.
void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "frame sdl smoke: FAILED: %s\n", what.c_str());
        ++g_failures;
    }
}

// The devices of one backend, with a scene on the screen.
struct Stage {
    DxDisplay display;
    // Stop deletes root and no other raw pointer: screen is added to it as a child and the sprites
    // as children of screen, so none of them may be deleted on its own.
    DxDrawGroup* root = nullptr;
    DxScreenSurface32* screen = nullptr;
    lib::Ref<DxSurface32> background;

    // Builds the devices from the outside in: port, window, display, then the surface tree. A
    // false result leaves whatever was already started as it is, because Stop is not called here.
    bool Start(port::BackendKind backend) {
        port::StartOptions options;
        options.backend = backend;
        if (!port::Start(options) || !port::OpenWindow(u"frame smoke", 800, 600)) return false;
        InitACTs();
        app::InputStart(1.0 / 60);
        ui::Menu().Build(false);
        // Compare runs two stages in one process, so the frame object is replaced to keep the
        // first stage's state out of the second.
        app::Frame() = app::GameFrame();
        if (display.OpenDisplay(800, 600, 24, false, nullptr, 0) != 0) return false;
        root = new DxDrawGroup();
        screen = new DxScreenSurface32();
        screen->CreateBackBuffer(800, 600);
        root->AddChild(screen);
        app::Frame().Attach(&display, screen, root);
        // The waits in lib run their frames through this function, which is how Idle's WaitClick
        // reaches app::FrameStep.
        lib::SetFrameStepFunction(&app::FrameStep);
        return true;
    }
    // A background gradient, sprites with alpha and one faded at half opacity.
    void BuildScene() {
        background.Reset(new DxSurface32());
        background->Create(800, 600);
        // Twelve bands of 50 rows fill the 600 rows exactly. The last one has the colour 0x101010
        // * 11 + 0x40 = 0xB0B0F0, so no channel overflows into its neighbour.
        for (int band = 0; band < 12; ++band) {
            RECT rect{0, band * 50, 800, band * 50 + 50};
            background->Fill(&rect, 0x101010 * band + 0x000040, 255);
        }
        screen->SetBackground(background.get());
        // Alpha climbs from 64 to 64 + 7 * 24 = 232. The last sprite reaches x 785 and y 530, so
        // all eight lie wholly on the screen.
        for (int i = 0; i < 8; ++i) {
            auto* sprite = new DxSurfaceSprite32(90, 70, BLT_COPY | BLT_USEALPHA);
            sprite->Fill(nullptr, 0x3377FF ^ (i * 0x102030), 64 + i * 24);
            sprite->SetPosition(30 + i * 95, 40 + i * 60);
            screen->AddChild(sprite);
        }
        auto* faded = new DxSurfaceSprite32(300, 200, BLT_OPACITY);
        faded->Fill(nullptr, 0xFFEE00, 255);
        BLTPARAMS half = faded->Params();
        half.level = 128;
        faded->SetParams(half);
        faded->SetPosition(250, 200);
        screen->AddChild(faded);
    }
    // Takes things down in the reverse direction: the frame lets go of the devices and the screen
    // of its background before the tree and the reference are released, and the port stops last.
    void Stop() {
        app::Frame().Attach(nullptr, nullptr, nullptr);
        if (screen != nullptr) screen->SetBackground(nullptr);
        delete root;
        background.Reset();
        display.ReleaseDisplay();
        port::Stop();
    }
};

// Leaves the backend stopped after a successful capture, so the next call can start another one.
// An empty result means the start failed.
std::vector<uint8_t> RenderAndCapture(port::BackendKind backend) {
    Stage stage;
    std::vector<uint8_t> pixels;
    if (!stage.Start(backend)) {
        Check(false, "the backend starts");
        return pixels;
    }
    stage.BuildScene();
    for (int i = 0; i < 3; ++i) app::FrameStep();
    int width = 0, height = 0;
    Check(port::CaptureScreen(pixels, width, height), "the screen can be read back");
    Check(width == 800 && height == 600, "the screen is 800 x 600");
    stage.Stop();
    return pixels;
}

int Compare() {
    std::vector<uint8_t> headless = RenderAndCapture(port::BackendKind::Headless);
    std::vector<uint8_t> sdl = RenderAndCapture(port::BackendKind::Sdl);
    // Without the test for emptiness, two failed captures would count as equal, with no differing
    // pixel.
    Check(headless.size() == sdl.size() && !headless.empty(), "both screens were read");
    size_t differences = 0;
    // Pixels are taken as four bytes, of which the first three are compared. The loop is bounded
    // by both sizes because a size mismatch reported above does not stop it.
    for (size_t i = 0; i + 3 < headless.size() && i + 3 < sdl.size(); i += 4) {
        differences += std::memcmp(&headless[i], &sdl[i], 3) != 0;
    }
    Check(differences == 0, std::to_string(differences) + " pixels differ between headless and SDL");
    // Two blank screens would match as well, so more than 100000 of the 480000 pixels must differ
    // from the first one. A single background band covers only 40000.
    size_t unlikeFirst = 0;
    for (size_t i = 4; i + 3 < headless.size(); i += 4) unlikeFirst += std::memcmp(&headless[i], &headless[0], 3) != 0;
    Check(unlikeFirst > 100000, "the scene shows on the screen");
    return g_failures == 0 ? 0 : 1;
}

// Reports a measurement and returns 0 even when the goal line says "miss"; only a failed start
// gives 1.
int Idle(double seconds) {
    Stage stage;
    if (!stage.Start(port::BackendKind::Sdl)) {
        Check(false, "the SDL backend starts");
        return 1;
    }
    stage.BuildScene();
    app::Harness limit;
    // The limit counts from the frames already run, at 60 a second: 10 seconds allow 600 more
    // frames.
    limit.SetMaxFrames(port::FrameCount() + static_cast<uint64_t>(seconds * 60));
    app::Frame().SetObserver(&limit);
    auto wallStart = std::chrono::steady_clock::now();
    std::clock_t cpuStart = std::clock();
    try {
        // WaitClick returns on a click, so it is called again until the harness throws HarnessExit
        // at the frame limit.
        for (;;) lib::WaitClick();
    } catch (const app::HarnessExit&) {
    }
    double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // The observer is a local object and must be detached before this function returns.
    app::Frame().SetObserver(nullptr);
    stage.Stop();
    // CPU time over wall time: 0.3 s used in 10 s gives 3 %, which still meets the goal.
    double share = 100.0 * cpu / wall;
    std::printf("WaitClick for %.1f s on the SDL backend: %.3f s of CPU\n", wall, cpu);
    std::printf("goal frame_sdl_idle_cpu: %.2f %% of a core (target <= 3) %s\n", share, share <= 3 ? "ok" : "miss");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "compare") return Compare();
    if (mode == "idle") return Idle(argc > 2 ? std::atof(argv[2]) : 10.0);
    std::fprintf(stderr, "usage: frame_sdl_smoke compare | idle [SECONDS]\n");
    return 2;
}
