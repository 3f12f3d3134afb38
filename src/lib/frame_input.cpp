#include "lib/frame_input.h"

#include "lib/assert.h"
#include "port/port.h"

namespace lib {
namespace {

InputState g_input;
FrameStepFunction g_frameStep = nullptr;
bool g_waitingForPlayer = false;

// One frame of a wait for the player (of a timed hold with `mark` off).
void PlayerFrame(uint32_t& accumulated, bool mark = true) {
    if (mark) MarkWaitingForPlayer();
    FrameStep();
    accumulated |= g_input.Pressed;
}

// The stop test shared by the waits: the bits that end the wait now, or 0.
uint32_t StopBits(int mode, bool stopOnPressAlways) {
    if (((mode & kWaitOnPress) != 0 || stopOnPressAlways) &&
        (g_input.Pressed & kInputClickOrKey) != 0) {
        return g_input.Pressed;
    }
    if ((mode & kWaitOnSkipKey) != 0 && (g_input.Held & kInputSkipKeys) != 0) {
        return g_input.Held;
    }
    return 0;
}

void WaitForRelease(uint32_t& accumulated) {
    while ((g_input.Held & kInputClickOrKey) != 0) PlayerFrame(accumulated);
}

}  // namespace

InputState& Input() { return g_input; }

void SetFrameStepFunction(FrameStepFunction function) { g_frameStep = function; }

void FrameStep() {
    TAMSEL_ASSERT(g_frameStep != nullptr, "main", 0);
    if (g_frameStep != nullptr) g_frameStep();
}

void MarkWaitingForPlayer() { g_waitingForPlayer = true; }
bool WaitingForPlayer() { return g_waitingForPlayer; }
void ClearWaitingForPlayer() { g_waitingForPlayer = false; }

// frames > 0: at most that many frames, ending early on a press (mode bit 1) or a held
// skip key (mode bit 2).  frames = 0: until such a stop, where mode 0 also ends on a
// press; then with mode bit 1 until the click or key is released.
uint32_t WaitInput(int frames, int mode) {
    uint32_t accumulated = 0;
    uint32_t result = 0;
    if (frames > 0) {
        for (int i = 0; i < frames && result == 0; ++i) {
            PlayerFrame(accumulated);
            result = StopBits(mode, false);
        }
    } else {
        while (result == 0) {
            PlayerFrame(accumulated);
            result = StopBits(mode, mode == 0);
        }
        if ((mode & kWaitOnPress) != 0) WaitForRelease(accumulated);
    }
    g_input.Pressed = accumulated;
    return result;
}

uint32_t WaitInputFor(uint32_t ms, int mode) {
    if (ms == 0) return WaitInput(0, mode);
    MillisecondTimer timer;
    timer.Start();
    uint32_t accumulated = 0;
    uint32_t result = 0;
    while (result == 0 && !timer.Elapsed(ms)) {
        PlayerFrame(accumulated, (mode & kWaitTimedHold) == 0);
        result = StopBits(mode, false);
    }
    g_input.Pressed = accumulated;
    return result;
}

// The last loop (until nothing at all is held) runs after Pressed was set to the
// accumulated presses, so its frames replace Pressed as any frame does.
uint32_t WaitClick() {
    uint32_t accumulated = 0;
    uint32_t first = 0;
    while (first == 0) {
        PlayerFrame(accumulated);
        if ((g_input.Pressed & kInputClickOrKey) != 0) first = g_input.Pressed;
    }
    WaitForRelease(accumulated);
    g_input.Pressed = accumulated;
    while (g_input.Held != 0) {
        MarkWaitingForPlayer();
        FrameStep();
    }
    return first;
}

void MillisecondTimer::Start() { m_nStart = port::Milliseconds(); }

bool MillisecondTimer::Elapsed(uint32_t ms) const {
    return MillisecondsElapsed(m_nStart, port::Milliseconds(), ms);
}

uint32_t MillisecondTimer::ElapsedMs() const { return port::Milliseconds() - m_nStart; }

}  // namespace lib
