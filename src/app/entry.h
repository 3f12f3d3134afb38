// app/entry.h — the program entry of the game: options, the one-instance check, the
// window and the devices, the game main, and the report of a fatal error.
#pragma once

namespace app {

// Runs the whole program; returns the process exit code.
int ProgramMain(int argc, char** argv);

}  // namespace app
