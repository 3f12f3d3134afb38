// app/menu_bar_host.h — menu 110 on screen: a view at the bottom of the view stack
// (ui/view_stack.h) draws the menu model with the menu bar view, posts the chosen command
// to the window, and keeps the bar's place above the game area in window mode.  In full screen the bar is an
// overlay shown while the window says so (the cursor in the top two rows, or a popup
// open).  Without an ImGui host (headless) nothing is drawn.
#pragma once

namespace app {

// Reserves the bar's space above the game area before the window opens (window mode).
void ReserveMenuBarSpace();
void InstallMenuBar();
void RemoveMenuBar();
// True when the bar needs an ImGui frame although the game presents nothing: the menu
// changed since it was last drawn, the mouse changed a moment ago over the bar or with a
// popup open, ImGui holds the keyboard, or (with a trace) the rows of the last drawing
// moved and the trace tells rows only once they stand still.  Called once per frame.
bool MenuBarNeedsFrame();
// The cursor was on the bar or one of its popups, or a popup was open, at the bar's last
// drawing: in full screen the bar then stays although the cursor left the top two rows.
bool MenuBarInUse();

}  // namespace app
