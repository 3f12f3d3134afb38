// app/app_start.h — the start and stop of the frame's devices around a run of the game:
// timed actions, the display, the root draw group, input, the menu state, the screen
// surface and the menu bar, in that order, and the shutdown in the reverse order whatever
// way the run ends.
#pragma once

#include <functional>

namespace app {

// What the command line adds to the settings (game/settings.h), which give the rest:
// the full-screen setting, the drawing speed and the text and auto speeds.
struct FrameStartOptions {
    bool windowMode = false;   // -W: window mode for this run whatever "FullScreen" says
    int debugLevel = 0;        // -D; 0 removes the menu's debug popup
    bool selectDriver = false; // --SELDRIVER: the display is chosen in a dialog
    bool useArchives = false;  // -A: the .saf archives even where the script folder exists
    bool scalarKernels = false;// -M: the portable blend kernels (SelectBlendKernels(true))
    bool soundOff = false;     // -S: start without the sound device
};
// Starts the devices, runs `game`, stops the devices.  Returns 0 after a normal end or an
// orderly end of the game (quit), 1 when a device fails to start.  A fatal error that
// leaves the game is written to the diagnostic output and ends the run the same way;
// HarnessExit passes through after the shutdown.
int RunWithDevices(const FrameStartOptions& options, const std::function<void()>& game);

// After the run: whether the display ended in window mode (for "FullScreen").
bool EndedInWindowMode();

}  // namespace app
