// game/timed_frames.h — frames the game runs by itself, outside a wait for the player.
#pragma once

#include <cstdint>

#include "lib/errors.h"

namespace game {

// The diagnostic line of a control code that nothing can take.
void ReportDroppedControlCode(int code);

// Runs `body` (frames the game runs by itself outside a run: the logo, the frame after
// a run's tear-down); a control code it raises is dropped with a diagnostic line, since
// no run is there to take it.  The quit request and errors pass on.
template <typename Body>
void DroppingControlCodes(Body&& body) {
    try {
        body();
    } catch (const ScriptException& exception) {
        ReportDroppedControlCode(exception.code);
    }
}

// One frame outside a run, dropping a control code it raises.
void RunFrameOutsideScript();

// Runs frames until `ms` milliseconds have passed.  Input does not end it, and it is not
// a wait for the player (the input script's `sync` goes past it).
void WaitMilliseconds(uint32_t ms);

}  // namespace game
