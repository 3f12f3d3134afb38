// port/window_display.h — places the game window on one of the displays the video back
// end reports (port/display_modes.h), centred; the driver selection at start-up uses it.
#pragma once

namespace port {

// Centres the window on display `index`; false when there is no such display or window.
// Headless: only display 0 exists.
bool MoveWindowToDisplay(int index);

}  // namespace port
