#include "app/menu_bar_host.h"

#include "app/frame.h"
#include "lib/trace.h"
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
std::vector<ui::MenuRow> g_tracedRows;    // the rows the trace told last
bool g_bRowsUntraced = false;             // drawn rows the trace has not told yet

// The rows a pointer can hit, each time they settle somewhere new: one "menu_rows" event
// with their count, then one "menu_row" per row.  A test driving the window through the
// X server aims at these.
void TraceSettledRows() {
    g_bRowsUntraced = false;
    if (!lib::TraceEnabled() || g_view.Rows() == g_tracedRows) return;
    // Rows that moved in this drawing are traced once a drawing repeats them.
    g_bRowsUntraced = !g_view.RowsSettled();
    if (g_bRowsUntraced) return;
    g_tracedRows = g_view.Rows();
    lib::TraceEvent("menu_rows").Int("count", static_cast<int64_t>(g_tracedRows.size()));
    for (const ui::MenuRow& row : g_tracedRows) {
        lib::TraceEvent("menu_row")
            .Int("id", row.id)
            .Str("label", row.label)
            .Int("level", row.level)
            .Int("x", row.x)
            .Int("y", row.y)
            .Int("w", row.width)
            .Int("h", row.height)
            .Bool("grayed", row.grayed)
            .Bool("checked", row.checked)
            .Bool("open", row.open);
    }
}

void DrawMenuBar() {
    bool windowed = !port::IsFullScreen();
    g_nDrawnRevision = ui::Menu().Revision();
    g_bRowsUntraced = false;
    if (!windowed && !Frame().MenuBarShown()) return;
    g_view.SetMenu(ui::Menu().Description(), ui::Menu().Revision());
    if (int command = g_view.Draw()) Frame().PostCommand(command);
    TraceSettledRows();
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

void ReserveMenuBarSpace() { port::imgui_host::ReserveBarHeight(port::imgui_host::MenuBarHeight()); }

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
    return g_nDrawnRevision != ui::Menu().Revision() || port::imgui_host::WantsKeyboard() || g_bRowsUntraced;
}

}  // namespace app
