#include "app/menu_bar_host.h"

#include "app/frame.h"
#include "app/menu.h"
#include "port/imgui_host.h"
#include "ui/menu_bar.h"

namespace app {
namespace {

ui::MenuBarView g_view;
uint64_t g_nDrawnRevision = UINT64_MAX;   // menu revision at the last drawing
bool g_bInstalled = false;

void DrawMenuBar(void*) {
    bool windowed = !port::IsFullScreen();
    g_nDrawnRevision = Menu().Revision();
    if (!windowed && !Frame().MenuBarShown()) return;
    g_view.SetMenu(Menu().Description(), Menu().Revision());
    if (int command = g_view.Draw()) Frame().PostCommand(command);
    if (windowed && g_view.Height() != port::imgui_host::BarHeight()) {
        port::imgui_host::ReserveBarHeight(g_view.Height());
    }
}

}  // namespace

void InstallMenuBar() {
    port::imgui_host::SetFrameHook(&DrawMenuBar, nullptr);
    g_bInstalled = true;
}

void RemoveMenuBar() {
    port::imgui_host::SetFrameHook(nullptr, nullptr);
    g_bInstalled = false;
}

bool MenuBarInUse() { return g_view.PopupOpen() || port::imgui_host::WantsMouse(); }

bool MenuBarNeedsFrame(const port::RawInput& raw) {
    if (!g_bInstalled || !port::imgui_host::Available()) return false;
    bool overBar = port::IsFullScreen() ? Frame().MenuBarShown()
                                        : raw.cursorY < 0 && raw.cursorY >= -port::imgui_host::BarHeight();
    return g_nDrawnRevision != Menu().Revision() || overBar || g_view.PopupOpen() ||
           port::imgui_host::WantsMouse() || port::imgui_host::WantsKeyboard();
}

}  // namespace app
