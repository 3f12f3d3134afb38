// game/scenario_run.h — one scenario run: a script compiled with its tables, the title
// screen in front of it, the run itself, and the global records read before and written
// after it.
#pragma once

#include <string_view>

namespace game {

// Runs the script file `fileName` of the script archive.  `mode` 0 or 1 shows the title
// screen first (0 at program start, 1 afterwards); n ≥ 2 loads slot n − 1 and resumes
// there.  Returns 0 to end the program, 1 to show the title again, 2 + a list index to
// load that slot next.  Fatal errors (a script that does not compile, a run-time error)
// pass on after the clean-up.
int RunScenario(std::u16string_view fileName, int mode);

// Work of other modules at the start and the end of every scenario run (the back log is
// made empty at the start and freed at the end).  `begin` runs once the records are read;
// `end` runs on every path, errors too, also when the run failed before `begin`.
struct ScenarioRunPart {
    void (*begin)() = nullptr;
    void (*end)() = nullptr;
};
void AddScenarioRunPart(const ScenarioRunPart& part);

}  // namespace game
