// ui/menu_description.h — a plain description of a menu bar: popups holding items,
// each with its command, text, radio tick and grey state.  The application fills it
// (ui/menu_model.h holds menu 110 in it); the menu bar view (ui/menu_bar.h) draws it.
#pragma once

#include <string>
#include <vector>

namespace ui {

struct MenuItem {
    int id = 0;                       // command sent when chosen; 0 for a popup or separator
    std::u16string text;              // with the '&' of the mnemonic
    bool checked = false;             // radio tick
    bool grayed = false;              // shown, not selectable
    bool separator = false;
    std::vector<MenuItem> children;   // a popup when not empty
};

// The top-level popups, left to right.
using MenuDescription = std::vector<MenuItem>;

}  // namespace ui
