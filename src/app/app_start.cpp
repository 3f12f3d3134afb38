#include "app/app_start.h"

#include <algorithm>

#include "lib/act.h"
#include "app/driver_choice.h"
#include "app/frame.h"
#include "app/input.h"
#include "app/menu_bar_host.h"
#include "dxdraw/screen_display.h"
#include "dxdraw/screen_surface.h"
#include "game/settings.h"
#include "lib/diag.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "lib/message_box.h"
#include "lib/text.h"
#include "port/window_display.h"
#include "ui/menu_model.h"

namespace app {
namespace {

constexpr int kGameDepth = 24;
constexpr uint32_t kRequiredVersion = 0x700;

bool g_bEndedWindowed = true;

void ShowError(const char16_t* text) {
    lib::ShowMessageBox(u"エラー", text, port::MsgButtons::Ok, port::MsgIcon::Error);
}

void ReportFatal(const ExceptionHandleT& e) {
    if (e.type == kExceptionOrderlyEnd) return;
    lib::DebugOutput(std::string_view("Exception Error:\n"));
    lib::DebugPrintf("    Type: %d\n", e.type);
    lib::DebugPrintf("  Source: %s\n", e.source != nullptr ? e.source : "");
    lib::DebugPrintf("    Line: %d\n", e.line);
    lib::DebugPrintf("     Ptr: %p\n", e.pointer);
    lib::DebugPrintf(" Message: %s\n", lib::Utf16ToUtf8(e.message).c_str());
}

// The menu ticks of the speeds in force.  The settings hold the speeds already; an
// index the INI file gave beyond a table was taken as that table's slowest entry.
void TickSpeeds(game::Configuration& config) {
    config.SetMessageWait(config.messageWait);
    config.SetMessageSkip(config.messageSkip);
    ui::Menu().CheckRadio(ui::kCmdTextSlow, ui::kCmdTextFastest, game::kTextSpeeds[config.messageWait].command);
    ui::Menu().CheckRadio(ui::kCmdAutoOff, ui::kCmdAutoFastest, game::kAutoSpeeds[config.messageSkip].command);
}

// What is up: stopped in the reverse order when the run ends, however it ends.
struct Devices {
    DxDraw::DxDisplay display;
    DxDraw::DxDrawGroup* root = nullptr;
    DxDraw::DxScreenSurface32* screen = nullptr;
    bool actsStarted = false;

    ~Devices() {
        RemoveMenuBar();
        Frame().Attach(nullptr, nullptr, nullptr);
        lib::SetFrameStepFunction(nullptr);
        if (screen != nullptr) screen->Destroy();
        if (actsStarted) FreeAllACTs();
        delete root;
        g_bEndedWindowed = display.IsWindowed();
        display.ReleaseDisplay();
    }
};

}  // namespace

bool EndedInWindowMode() { return g_bEndedWindowed; }

int RunWithDevices(const FrameStartOptions& options, const std::function<void()>& game) {
    Devices devices;
    InitACTs();
    devices.actsStarted = true;
    uint32_t version = DxDraw::GetDirectXVersion();
    if (options.debugLevel > 0) lib::DebugPrintf("DirectX=%X\n", version);
    if (version < kRequiredVersion) {
        ShowError(u"このゲームをプレイするには DirectX7か、それ以上のバーションをインストールする必要があります。");
        return 1;
    }
    DxDraw::DriverChooser chooser = options.selectDriver ? &ChooseDisplay : nullptr;
    game::Configuration& config = game::Config();
    const bool fullScreen = config.settings.fullScreen != 0 && !options.windowMode;
    int displayError = 0;
    try {
        displayError = devices.display.OpenDisplay(kClientWidth, kClientHeight, kGameDepth, fullScreen, chooser, 0);
    } catch (const ExceptionHandleT& e) {
        // The run may end while the driver dialog is open (the end of an input script):
        // as an end of the game, before the game began.
        ReportFatal(e);
        return 0;
    }
    if (displayError != 0) {
        ShowError(u"ディスプレイの初期化に失敗しました。");
        return 1;
    }
    if (devices.display.DisplayIndex() != 0) port::MoveWindowToDisplay(devices.display.DisplayIndex());
    devices.root = new DxDraw::DxDrawGroup();
    InputStart(1.0 / 60);
    ui::Menu().Build(options.debugLevel > 0);
    TickSpeeds(config);
    devices.screen = new DxDraw::DxScreenSurface32();
    if (!devices.screen->CreateBackBuffer(kClientWidth, kClientHeight)) return 1;
    ui::Menu().CheckRadio(ui::kCmdDrawNormal, ui::kCmdDrawAuto, game::DrawSpeedOf(config.skipFrame).command);
    devices.root->AddChild(devices.screen);
    Frame().Attach(&devices.display, devices.screen, devices.root);
    Frame().StartSkipFrame(config.skipFrame);
    RegisterFrameCommands();
    lib::SetFrameStepFunction(&FrameStep);
    InstallMenuBar();
    try {
        game();
    } catch (const ExceptionHandleT& e) {
        ReportFatal(e);
    }
    return 0;
}

}  // namespace app
