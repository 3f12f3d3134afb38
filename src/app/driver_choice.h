// app/driver_choice.h — the display-driver selection at start-up (option --SELDRIVER):
// runs the selection dialog over a black picture until the player decides.
#pragma once

#include <string>
#include <vector>

namespace app {

// The chosen display's position, or -1 (cancel, the window closed, or nobody to answer:
// the headless backend without an input script), which means the first display.  Under
// the harness the dialog's frames count as frames of the run: the input script drives
// the dialog ("driver", ui/driver_dialog.h), and the frame limit and the end of the
// script end the run from inside it.
int ChooseDisplay(const std::vector<std::u16string>& names);

}  // namespace app
