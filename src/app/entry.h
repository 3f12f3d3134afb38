// app/entry.h — the program entry of the game: options, the one-instance check, the
// window and the devices, the game main, and the report of a fatal error.
#pragma once

#include <functional>

namespace app {

// Runs the whole program; returns the process exit code (app/exit_codes.h).
int ProgramMain(int argc, char** argv);

// Runs `body` and returns its result; a std::exception that leaves it (an allocation
// that failed, a library's error nobody below handled) is reported on the standard error
// as "tamsel: fatal error: WHAT" and gives kExitFatal instead of a terminate.
int ReportingExceptions(const std::function<int()>& body);

}  // namespace app
