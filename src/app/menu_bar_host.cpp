#include "app/menu_bar_host.h"

#include "app/frame.h"
#include "port/imgui_host.h"
#include "ui/menu_bar.h"
#include "ui/menu_model.h"
#include "ui/view_stack.h"

namespace app {
namespace {

// ImGui takes a few frames to settle after the mouse changed: a popup appears one frame
// after it opened, a click is seen as a press and then a release.  Beyond that an
// unchanged mouse changes nothing on the bar, so the bar is drawn anew only this many
// frames after a change.
constexpr int kSettleFrames = 6;

ui::MenuBarView g_view;
uint64_t g_nDrawnRevision = UINT64_MAX;   // menu revision at the last drawing
int g_nSettleFrames = 0;                  // frames the bar still needs after a change

void DrawMenuBar() {
    bool windowed = !port::IsFullScreen();
    g_nDrawnRevision = ui::Menu().Revision();
    if (!windowed && !Frame().MenuBarShown()) return;
    g_view.SetMenu(ui::Menu().Description(), ui::Menu().Revision());
    if (int command = g_view.Draw()) Frame().PostCommand(command);
    if (windowed && g_view.Height() != port::imgui_host::BarHeight()) {
        port::imgui_host::ReserveBarHeight(g_view.Height());
    }
}

// The bar at the bottom of the view stack, under the dialogs.
class MenuBarHostView final : public ui::View {
public:
    void Draw() override { DrawMenuBar(); }
};

MenuBarHostView g_host;

}  // namespace

void InstallMenuBar() { ui::PushView(g_host); }

void RemoveMenuBar() { ui::RemoveView(g_host); }

bool MenuBarInUse() { return g_view.PopupOpen() || port::imgui_host::WantsMouse(); }

bool MenuBarNeedsFrame() {
    if (!ui::HasView(g_host) || !port::imgui_host::Available()) return false;
    bool overBar = port::IsFullScreen() ? Frame().MenuBarShown() : port::imgui_host::CursorOverBar();
    bool barMayChange = overBar || g_view.PopupOpen() || port::imgui_host::WantsMouse();
    if (port::imgui_host::TakeNewInput() && barMayChange) g_nSettleFrames = kSettleFrames;
    if (g_nSettleFrames > 0) {
        --g_nSettleFrames;
        return true;
    }
    return g_nDrawnRevision != ui::Menu().Revision() || port::imgui_host::WantsKeyboard();
}

}  // namespace app
