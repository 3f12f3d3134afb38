#include "app/app_start.h"

#include <algorithm>

#include "app/act.h"
#include "app/driver_choice.h"
#include "app/frame.h"
#include "app/input.h"
#include "app/menu.h"
#include "app/menu_bar_host.h"
#include "dxdraw/screen_display.h"
#include "dxdraw/screen_surface.h"
#include "lib/diag.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "lib/message_box.h"
#include "lib/message_speed.h"
#include "lib/text.h"
#include "port/window_display.h"

namespace app {
namespace {

constexpr int kGameDepth = 24;
constexpr uint32_t kRequiredVersion = 0x700;

// The radio items of the text speed by index 0..3, of the auto speed by index 0..4, and
// of the drawing speed by "SkipFrame".
constexpr int kTextSpeedItems[4] = {40020, 40019, 40018, 40017};
constexpr int kAutoSpeedItems[5] = {40021, 40025, 40024, 40023, 40022};

int DrawSpeedItem(int skipFrame) {
    switch (skipFrame) {
        case 0: return 40009;
        case 2: return 40005;
        case 4: return 40006;
        case 8: return 40007;
        case 16: return 40008;
        default: return 40004;
    }
}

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

// The menu ticks and the speeds of the settings.  Indices beyond the tables take the
// slowest entry (the INI may hold any number).
void ApplySpeeds(const FrameStartOptions& options) {
    int text = std::clamp(options.messageWait, 0, 3);
    int autoSpeed = std::clamp(options.messageSkip, 0, 4);
    Menu().CheckRadio(40017, 40020, kTextSpeedItems[text]);
    lib::MessageSpeedPercent = lib::kMessageSpeedPercents[text];
    Menu().CheckRadio(40021, 40025, kAutoSpeedItems[autoSpeed]);
    lib::AutoWaitMs = lib::kAutoWaitsMs[autoSpeed];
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
    if (devices.display.OpenDisplay(kClientWidth, kClientHeight, kGameDepth, options.fullScreen, chooser, 0) != 0) {
        ShowError(u"ディスプレイの初期化に失敗しました。");
        return 1;
    }
    if (devices.display.DisplayIndex() != 0) port::MoveWindowToDisplay(devices.display.DisplayIndex());
    devices.root = new DxDraw::DxDrawGroup();
    InputStart(1.0 / 60);
    Menu().Build(options.debugLevel > 0);
    ApplySpeeds(options);
    devices.screen = new DxDraw::DxScreenSurface32();
    if (!devices.screen->CreateBackBuffer(kClientWidth, kClientHeight)) return 1;
    Menu().CheckRadio(40004, 40009, DrawSpeedItem(options.skipFrame));
    devices.root->AddChild(devices.screen);
    Frame().Attach(&devices.display, devices.screen, devices.root);
    Frame().StartSkipFrame(options.skipFrame);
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
