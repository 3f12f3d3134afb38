/*
 * Ties two menu commands to an object's lifetime, so leaving the scope by exception also greys
 * them.
 */
#include "game/wait_menu_items.h"

#include "script/interpreter_state.h"
#include "ui/menu_model.h"

namespace game {

WaitMenuItems::WaitMenuItems() {
    ui::Menu().Enable(ui::kCmdDebugWindow, true);
    if (TextScript::ReplayMode == 0) ui::Menu().Enable(ui::kCmdSave, true);
}

WaitMenuItems::~WaitMenuItems() {
    ui::Menu().Enable(ui::kCmdDebugWindow, false);
    // Not conditional on ReplayMode, so saving ends greyed even if the mode changed meanwhile.
    ui::Menu().Enable(ui::kCmdSave, false);
}

}  // namespace game
