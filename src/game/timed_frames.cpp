/*
 * Steps frames without waiting for the player; RunFrameOutsideScript drops control codes, while
 * WaitMilliseconds lets whatever lib::FrameStep throws reach its caller and end the wait early.
 */
#include "game/timed_frames.h"

#include "lib/diag.h"
#include "lib/errors.h"
#include "lib/frame_input.h"

namespace game {

void ReportDroppedControlCode(int code) {
    lib::DebugPrintf("control code %d outside a scenario run: dropped\n", code);
}

void RunFrameOutsideScript() {
    DroppingControlCodes([] { lib::FrameStep(); });
}

void WaitMilliseconds(uint32_t ms) {
    lib::MillisecondTimer timer;
    timer.Start();
    while (!timer.Elapsed(ms)) lib::FrameStep();
}

}  // namespace game
