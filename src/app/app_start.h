// app/app_start.h — the start and stop of the frame's devices around a run of the game:
// timed actions, the display, the root draw group, the sound device, input, the volumes,
// the menu state, the screen surface and the menu bar, in that order, and the shutdown in
// the reverse order whatever way the run ends.
#pragma once

#include <functional>
#include <optional>

#include "lib/errors.h"

namespace app {

// What the command line adds to the settings (game/settings.h), which give the rest:
// the full-screen setting, the drawing speed, the text and auto speeds, the sound.
struct FrameStartOptions {
    bool windowMode = false;   // -W: window mode for this run whatever "FullScreen" says
    int debugLevel = 0;        // -D; 0 removes the menu's debug popup
    bool selectDriver = false; // --SELDRIVER: the display is chosen in a dialog
    bool useArchives = false;  // -A: the .saf archives even where the script folder exists
    bool scalarKernels = false; // -M: the portable blend kernels (SelectBlendKernels(true))
    bool soundOff = false;     // -S: start without the sound device
};

// How a run of the devices ended.
struct DevicesRun {
    // 0 the game ended; 1 a device failed to start, or the game could not run (it told
    // the player why), or a fatal error ended it.
    int result = 0;
    // The fatal error that ended the game (never the orderly end): written to the
    // diagnostic output already, to be shown in the entry's box after the shutdown.
    std::optional<ExceptionHandleT> fatal;
};

// Starts the devices (timed actions, display, root group, sound, input, the menu state,
// the screen), runs `game` (which answers 0, or 1 when it could not run) and stops the
// devices in the reverse order, however the game ends.  HarnessExit passes through after
// the shutdown.
DevicesRun RunWithDevices(const FrameStartOptions& options, const std::function<int()>& game);

// After the run: whether the display ended in window mode (for "FullScreen").
bool EndedInWindowMode();

}  // namespace app
