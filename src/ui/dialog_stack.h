// ui/dialog_stack.h — the modal dialogs open now, and the modal loop.
//
// Opening a dialog puts its model on the stack of open dialogs (the input script's
// `dialog` commands act on the top one) and its view on the view stack, and writes the
// trace event {"ev":"dialog","name":…,"open":true}; closing takes both off again and
// writes {"ev":"dialog","name":…,"open":false,"result":N} (no result when the dialog
// was left by an exception rather than ended by one of its actions).
//
// Inside the game a dialog runs with RunModal: frames go on (timed actions, drawing, the
// menu's commands) while the player or the script works the dialog, and every frame is
// one that waits for the player, so the script's `sync` stops at an open dialog.
#pragma once

#include <functional>

#include "ui/action_queue.h"
#include "ui/dialog_model.h"
#include "ui/view_stack.h"

namespace ui {

// The innermost open dialog, null when none is open.
DialogModel* TopDialog();

// Opens `model` with `view` (null: a dialog without a view of its own) for the lifetime
// of the object, also when an exception leaves the scope.
class ScopedDialog {
public:
    ScopedDialog(DialogModel& model, View* view);
    ~ScopedDialog();
    ScopedDialog(const ScopedDialog&) = delete;
    ScopedDialog& operator=(const ScopedDialog&) = delete;

private:
    DialogModel& m_model;
    View* m_pView;
};

// Opens the dialog and runs frames (lib::FrameStep, each marked as waiting for the
// player) until its model is closed; returns the model's result.  Whatever the frame step
// throws (a menu request, the quit) closes the dialog and passes on.
int RunModal(DialogModel& model, View& view);
// The same for a view that queues the player's actions: after each frame the queue is
// carried out, then `afterActions` runs (a dialog opening a dialog of its own does it
// there, outside the frame).
int RunModal(DialogModel& model, View& view, ActionQueue& actions,
             const std::function<void()>& afterActions = {});

}  // namespace ui
