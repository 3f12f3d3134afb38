// port/debugger.cpp — whether a debugger watches the process, and a stop in it: the
// assertion report's "retry" breaks into the debugger where there is one.
#include <csignal>
#include <fstream>
#include <string>

#include "port/port.h"

namespace port {

// The kernel names the tracing process in /proc/self/status ("TracerPid:\t0" untraced).
bool DebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) return std::stol(line.substr(10)) != 0;
    }
    return false;
}

void BreakIntoDebugger() {
    if (DebuggerAttached()) std::raise(SIGTRAP);
}

}  // namespace port
