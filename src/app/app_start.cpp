#include "app/app_start.h"

#include "app/assert_report.h"
#include "app/driver_choice.h"
#include "app/fatal_report.h"
#include "app/frame.h"
#include "app/input.h"
#include "app/menu_bar_host.h"
#include "dxdraw/blt.h"
#include "dxdraw/screen_display.h"
#include "dxdraw/screen_surface.h"
#include "game/debug_jump.h"
#include "game/game_commands.h"
#include "game/scene.h"
#include "game/settings.h"
#include "game/title_screen.h"
#include "game/sound_levels.h"
#include "lib/act.h"
#include "lib/assert.h"
#include "lib/diag.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "lib/message_box.h"
#include "lib/text.h"
#include "port/window_display.h"
#include "sound/device.h"
#include "ui/menu_model.h"

namespace app {
namespace {

constexpr int kGameDepth = 24;
constexpr uint32_t kRequiredVersion = 0x700;
// The sound device's primary format and cooperative level (priority).
constexpr int kSoundChannels = 2;
constexpr int kSoundBits = 16;
constexpr int kSoundPriorityLevel = 2;
constexpr int kDefaultStreamSize = 4;

bool g_bEndedWindowed = true;

void ShowError(const char16_t* text) {
    lib::ShowMessageBox(u"エラー", text, port::MsgButtons::Ok, port::MsgIcon::Error);
}

// The menu ticks of the speeds in force.  The settings hold the speeds already; an
// index the INI file gave beyond a table was taken as that table's slowest entry.
void TickSpeeds(game::Configuration& config) {
    config.SetMessageWait(config.messageWait);
    config.SetMessageSkip(config.messageSkip);
    ui::Menu().CheckRadio(ui::kCmdTextSlow, ui::kCmdTextFastest, game::kTextSpeeds[config.messageWait].command);
    ui::Menu().CheckRadio(ui::kCmdAutoOff, ui::kCmdAutoFastest, game::kAutoSpeeds[config.messageSkip].command);
}

// The sound device as the settings and the options ask for it.  A stream size of 0 or
// less would make a streaming buffer of no bytes (and its refill divide by zero): it takes
// the default.
sound::SOUNDSTARTPARAMS SoundParams(const FrameStartOptions& options, const game::Configuration& config) {
    sound::SOUNDSTARTPARAMS params{};
    params.bOn = options.soundOff ? 0 : 1;
    params.nSamplesPerSec = sound::SoundFreqToRate(config.soundFreq);
    params.bHighPriority = config.soundPriority > 0 ? 1 : 0;
    params.nChannels = kSoundChannels;
    params.nBitsPerSample = kSoundBits;
    params.nCooperativeLevel = kSoundPriorityLevel;
    params.nStreamSize = config.streamSize > 0 ? config.streamSize : kDefaultStreamSize;
    return params;
}

// What is up: stopped in the reverse order when the run ends, however it ends.
struct Devices {
    DxDraw::DxDisplay display;
    DxDraw::DxDrawGroup* root = nullptr;
    DxDraw::DxScreenSurface32* screen = nullptr;
    bool actsStarted = false;
    bool soundStarted = false;

    ~Devices() {
        game::SetSceneParent(nullptr);
        lib::SetAssertHandler(nullptr);
        RemoveMenuBar();
        Frame().Attach(nullptr, nullptr, nullptr);
        lib::SetFrameStepFunction(nullptr);
        if (screen != nullptr) screen->Destroy();
        if (actsStarted) FreeAllACTs();
        delete root;
        g_bEndedWindowed = display.IsWindowed();
        display.ReleaseDisplay();
        if (soundStarted) sound::SoundStop();
    }
};

// Runs the game; a fatal error that leaves it is reported on the diagnostic output and
// kept for the entry's box, the orderly end (quit) is a normal end.
DevicesRun RunGame(const std::function<int()>& game) {
    DevicesRun run;
    try {
        run.result = game();
    } catch (const ExceptionHandleT& e) {
        WriteFatalReport(e);
        if (e.type != kExceptionOrderlyEnd) {
            run.result = 1;
            run.fatal = e;
        }
    }
    return run;
}

}  // namespace

bool EndedInWindowMode() { return g_bEndedWindowed; }

DevicesRun RunWithDevices(const FrameStartOptions& options, const std::function<int()>& game) {
    const DevicesRun failed{1, std::nullopt};
    Devices devices;
    InitACTs();
    devices.actsStarted = true;
    uint32_t version = DxDraw::GetDirectXVersion();
    if (options.debugLevel > 0) lib::DebugPrintf("DirectX=%X\n", version);
    if (version < kRequiredVersion) {
        ShowError(u"このゲームをプレイするには DirectX7か、それ以上のバーションをインストールする必要があります。");
        return failed;
    }
    DxDraw::DriverChooser chooser = options.selectDriver ? &ChooseDisplay : nullptr;
    game::Configuration& config = game::Config();
    const bool fullScreen = config.settings.fullScreen != 0 && !options.windowMode;
    int displayError = 0;
    try {
        displayError = devices.display.OpenDisplay(kClientWidth, kClientHeight, kGameDepth, fullScreen, chooser,
                                                   config.refreshRate);
    } catch (const ExceptionHandleT& e) {
        // The run may end while the driver dialog is open (the end of an input script):
        // as an end of the game, before the game began.
        WriteFatalReport(e);
        return DevicesRun{};
    }
    if (displayError != 0) {
        ShowError(u"ディスプレイの初期化に失敗しました。");
        return failed;
    }
    if (devices.display.DisplayIndex() != 0) port::MoveWindowToDisplay(devices.display.DisplayIndex());
    DxDraw::SelectBlendKernels(options.scalarKernels);
    devices.root = new DxDraw::DxDrawGroup();
    if (sound::SoundStart(SoundParams(options, config)) != 0) return failed;
    devices.soundStarted = true;
    InputStart(1.0 / 60);
    game::ApplySoundSettings(config.settings);
    ui::Menu().Build(options.debugLevel > 0);
    TickSpeeds(config);
    devices.screen = new DxDraw::DxScreenSurface32();
    if (!devices.screen->CreateBackBuffer(kClientWidth, kClientHeight)) return failed;
    ui::Menu().CheckRadio(ui::kCmdDrawNormal, ui::kCmdDrawAuto, game::DrawSpeedOf(config.skipFrame).command);
    devices.root->AddChild(devices.screen);
    Frame().Attach(&devices.display, devices.screen, devices.root);
    Frame().StartSkipFrame(config.skipFrame);
    RegisterFrameCommands();
    lib::SetFrameStepFunction(&FrameStep);
    InstallMenuBar();
    InstallAssertReport();
    game::DebugLevel = options.debugLevel;
    game::RegisterGameCommands();
    game::InstallTitleScreens();
    game::SetSceneParent(devices.screen);
    // The window shows its menu bar at once, as a window with a menu does when it is
    // shown, while the game loads its first pictures; the game's area stays black until
    // its first frame.
    devices.screen->PresentUnchanged();
    return RunGame(game);
}

}  // namespace app
