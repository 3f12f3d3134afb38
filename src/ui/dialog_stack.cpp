/*
 * Keeps the open dialogs on a process-wide stack, the newest on top. ScopedDialog enters a model
 * and its optional view for its own lifetime; RunModal holds one while it alternates frames and
 * queued actions until the model closes.
 */
#include "ui/dialog_stack.h"

#include <algorithm>
#include <vector>

#include "lib/frame_input.h"
#include "lib/trace.h"

namespace ui {
namespace {

std::vector<DialogModel*> g_dialogs;

}  // namespace

DialogModel* TopDialog() { return g_dialogs.empty() ? nullptr : g_dialogs.back(); }

ScopedDialog::ScopedDialog(DialogModel& model, View* view) : m_model(model), m_pView(view) {
    g_dialogs.push_back(&model);
    if (m_pView != nullptr) PushView(*m_pView);
    lib::TraceEvent("dialog").Str("name", model.Name()).Bool("open", true);
}

ScopedDialog::~ScopedDialog() {
    if (m_pView != nullptr) RemoveView(*m_pView);
    // Searched by address rather than popped, so dialogs may end in another order than they
    // opened.
    auto found = std::find(g_dialogs.begin(), g_dialogs.end(), &m_model);
    if (found != g_dialogs.end()) g_dialogs.erase(found);
    lib::TraceEvent event("dialog");
    event.Str("name", m_model.Name()).Bool("open", false);
    if (m_model.Closed()) event.Int("result", m_model.Result());
}

int RunModal(DialogModel& model, View& view) {
    ActionQueue none;
    return RunModal(model, view, none);
}

int RunModal(DialogModel& model, View& view, ActionQueue& actions, const std::function<void()>& afterActions) {
    ScopedDialog open(model, &view);
    // A model that is already closed returns its result without a frame.
    while (!model.Closed()) {
        lib::MarkWaitingForPlayer();
        lib::FrameStep();
        actions.RunAll();
        if (afterActions) afterActions();
    }
    return model.Result();
}

}  // namespace ui
