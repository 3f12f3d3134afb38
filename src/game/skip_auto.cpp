/*
 * Stores a new skip or auto mode and traces it, returning early when the value is already in
 * force.
 */
#include "game/skip_auto.h"

#include "game/run_state.h"
#include "lib/trace.h"

namespace game {

void ChangeSkipMode(int mode) {
    if (SkipMode == mode) return;
    SkipMode = mode;
    lib::TraceEvent("skip").Int("mode", mode);
}

void ChangeAutoMode(bool on) {
    if (AutoMode == on) return;
    AutoMode = on;
    lib::TraceEvent("auto").Bool("on", on);
}

}  // namespace game
