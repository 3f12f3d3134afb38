// game/act_wait.h — a timed action as the interpreter waits on it.
//
// A game node that starts an animation stores WaitActOf(action) in the group's
// WaitAction; the interpreter's Run then steps it once per frame, skips it while a skip
// key is held and hands it back to the pool when it has finished.
#pragma once

#include "lib/act.h"
#include "script/act_interface.h"

namespace game {

// Update steps the action, State reads its state, SendEvent calls its callback with the
// event, ReturnToPool releases it.  One adapter per pool record, so this never
// allocates; null (after the assertion report) for a record outside the pool.
TextScript::IWaitAct* WaitActOf(ACT* act);

}  // namespace game
