// app/driver_choice.h — the display-driver selection at start-up (option --SELDRIVER):
// runs the selection dialog over a black picture until the player decides.
#pragma once

#include <string>
#include <vector>

namespace app {

// The chosen display's position, or -1 (cancel, the window closed, or no dialog host:
// the headless backend), which means the first display.
int ChooseDisplay(const std::vector<std::u16string>& names);

}  // namespace app
