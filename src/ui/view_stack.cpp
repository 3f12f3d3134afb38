#include "ui/view_stack.h"

#include <algorithm>
#include <vector>

#include "lib/assert.h"
#include "port/imgui_host.h"

namespace ui {
namespace {

std::vector<View*> g_views;

// A view may push or remove views while it draws (a button that opens or ends a
// dialog): the walk goes by index over the stack as it is at each step, and a view
// pushed during the walk is drawn from the next frame on.
void DrawViews(void*) {
    const size_t count = g_views.size();
    for (size_t i = 0; i < count && i < g_views.size(); ++i) g_views[i]->Draw();
}

}  // namespace

void PushView(View& view) {
    TAMSEL_ASSERT(!HasView(view), "ui/views", __LINE__);
    if (HasView(view)) return;
    g_views.push_back(&view);
    if (g_views.size() == 1) port::imgui_host::SetFrameHook(&DrawViews, nullptr);
}

void RemoveView(View& view) {
    auto found = std::find(g_views.begin(), g_views.end(), &view);
    if (found == g_views.end()) return;
    g_views.erase(found);
    if (g_views.empty()) port::imgui_host::SetFrameHook(nullptr, nullptr);
}

bool HasView(const View& view) {
    return std::find(g_views.begin(), g_views.end(), &view) != g_views.end();
}

}  // namespace ui
