// app/menu_bar_host.h — menu 110 on screen: the ImGui frame hook of the SDL backend draws
// the menu model with the menu bar view, posts the chosen command to the window, and
// keeps the bar's place above the game area in window mode.  In full screen the bar is an
// overlay shown while the window says so (the cursor in the top two rows, or a popup
// open).  Without an ImGui host (headless) nothing is drawn.
#pragma once

#include "port/port.h"

namespace app {

void InstallMenuBar();
void RemoveMenuBar();
// True when the bar needs an ImGui frame although the game presents nothing: the menu
// changed since it was last drawn, the cursor is over the bar, a popup is open, or ImGui
// holds the mouse or the keyboard.
bool MenuBarNeedsFrame(const port::RawInput& raw);
// The cursor was on the bar or one of its popups, or a popup was open, at the bar's last
// drawing: in full screen the bar then stays although the cursor left the top two rows.
bool MenuBarInUse();

}  // namespace app
