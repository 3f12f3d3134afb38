// script/interpreter_state.h — the interpreter's program-wide state: the current page,
// the replay flag, the random source of RJP and the history of the scripts run.
#pragma once

#include <cstdint>

#include "lib/script_history.h"

namespace TextScript {

// The page being played: 0 after PrepareRun, set when a run resumes at a page and at
// every page break; saved with a slot.
extern int32_t CurrentPage;
// 1 while the scene replay runs (PST and PJP then do nothing), else 0.
extern int32_t ReplayMode;

// The next value 0..32767 of the script's random source (seed 1 at program start, never
// reseeded): seed = seed × 214013 + 2531011, value = (seed >> 16) & 0x7FFF.  Thread safe.
int32_t ScriptRandom();

// The base names of the scripts run in this program, without duplicates.
lib::FILEHISTGROUP& ScriptHistory();

}  // namespace TextScript
