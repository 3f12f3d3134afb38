// game/act_run.h — running one timed action to its end from inside a command: the action
// is attached to the game's general level, frames run until it has finished, and it goes
// back to the pool, also when a frame raises a control code or the quit.
#pragma once

#include <cstdint>

#include "lib/act.h"

namespace game {

// Whether the frames of the run are a wait for the player (the input script's `sync`
// stops there) or the game's own timed work.
enum class ActWait { Timed, ForPlayer };

// Attaches `act` (made, not attached), runs frames until its state is ACT_FINISHED and
// releases it.  An action that finishes as it is attached costs no frame.  Null does
// nothing.
void RunActToEnd(ACT* act, ActWait wait);

}  // namespace game
