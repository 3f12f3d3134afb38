// app/exit_codes.h — the exit codes of the game, which scripts and tests rely on.
#pragma once

namespace app {

enum ExitCode : int {
    kExitNormal = 0,       // a normal end; also a second instance, which leaves at once
    kExitFatal = 1,        // a device that cannot start, a user folder that cannot be
                           // made or written, a trace that could not be written, missing
                           // game data, a fatal error of the game (after its box), an
                           // error that reached the top of the program
    kExitUsage = 2,        // a bad command line or input script, a `dialog` command
                           // without its dialog or control, a headless message box
                           // nobody answered (port.h)
    kExitFrameLimit = 3,   // --max-frames was reached
    kExitNoWait = 4,       // a `sync` the game never answered, a headless game inactive
                           // with nothing to wake it, a headless run without an input
                           // script that came to wait for the player
};

}  // namespace app
