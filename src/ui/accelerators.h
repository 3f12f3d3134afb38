// ui/accelerators.h — accelerator table 128: the keys that send a menu command without
// the menu (F10, Alt+Enter, Ctrl+Z).
#pragma once

#include "ui/menu_command.h"

namespace ui {

// Accelerator table 128 over a key that went down: returns the command of the key with
// its modifiers held, or 0 for none.
struct AcceleratorKeys {
    bool f10, enter, z;           // the key that went down
    bool alt, ctrl;               // held with it
};
MenuCommand TranslateAccelerator(const AcceleratorKeys& keys);

}  // namespace ui
