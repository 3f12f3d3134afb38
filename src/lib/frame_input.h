// lib/frame_input.h — the frame step and the input state as every layer sees them.
//
// The script interpreter, the game commands and the screens all wait by calling
// FrameStep in a loop and read the one InputState.  The frame step itself (pumping the
// window, reading the devices, running the timed actions, drawing) is the application's
// (app/frame.h); it installs itself here at start-up, so the layers below the application
// can call it without depending on it.  The input waits are built on FrameStep alone.
#pragma once

#include <cstdint>

namespace lib {

// Bits of the key table (app/input.h maps the keys onto them).
inline constexpr uint32_t kInputUp = 0x1;
inline constexpr uint32_t kInputDown = 0x2;
inline constexpr uint32_t kInputLeft = 0x4;
inline constexpr uint32_t kInputRight = 0x8;
inline constexpr uint32_t kInputEnter = 0x10;
inline constexpr uint32_t kInputEscape = 0x20;
inline constexpr uint32_t kInputKeypad1 = 0x40;
inline constexpr uint32_t kInputKeypad3 = 0x80;
inline constexpr uint32_t kInputLeftButton = 0x1000;
inline constexpr uint32_t kInputRightButton = 0x2000;
inline constexpr uint32_t kInputMiddleButton = 0x4000;
inline constexpr uint32_t kInputMouseButtons = 0x7000;
inline constexpr uint32_t kInputSkip1 = 0x10000;        // left Ctrl, keypad 7
inline constexpr uint32_t kInputSkip2 = 0x20000;        // right Ctrl, keypad 9
inline constexpr uint32_t kInputQuit = 0x10000000;      // F12
inline constexpr uint32_t kInputCharTyped = 0x40000000; // a character arrived
// Masks the program tests.
inline constexpr uint32_t kInputClickOrKey = 0x3030;    // left/right button, Enter, Escape
inline constexpr uint32_t kInputSkipKeys = 0x32000;     // right button, either Ctrl
inline constexpr uint32_t kInputScriptSkip = 0x50000;   // skip while a script waits

// Mode bits of the waits.
inline constexpr int kWaitOnPress = 1;     // end on a newly pressed click or key
inline constexpr int kWaitOnSkipKey = 2;   // end while a skip key is held
// A timed hold the player may cut short (the turn banner), not a wait for the player:
// its frames are not marked, so the input script's `sync` goes past it.
inline constexpr int kWaitTimedHold = 4;

// The program's input record, filled once per frame.
struct InputState {
    uint32_t Held = 0;         // keys down now
    uint32_t Pressed = 0;      // keys that went down at this read
    uint32_t Released = 0;     // keys that went up at this read
    uint32_t Repeat = 0;       // auto-repeat bits
    char16_t typedChar = 0;    // the last character the window received
    uint32_t charKeyData = 0;  // its key data
    int cursorX = 0;           // last cursor position inside the client area
    int cursorY = 0;
    int wheel = 0;             // wheel movement of this read
};

// The one input state of the program.
InputState& Input();

// Installs the application's frame step (null removes it).
using FrameStepFunction = void (*)();
void SetFrameStepFunction(FrameStepFunction function);

// One frame: pump the window, read input, run the timed actions, draw and present.  May
// throw ScriptException {0, 1, 2} or ExceptionHandleT "Quit" (lib/errors.h).
void FrameStep();

// Marks the coming frame as one in which the game waits for the player (the input
// script's `sync` waits for such a frame).  Every loop that waits for the player calls
// it before each FrameStep.
void MarkWaitingForPlayer();
// True when the current frame was marked; the frame step clears it as the frame ends.
bool WaitingForPlayer();
void ClearWaitingForPlayer();

// Runs frames until a stop (see the .cpp) or `frames` frames (0: no limit); returns the
// bits that ended the wait, 0 when none did.  Pressed holds every press of the wait.
uint32_t WaitInput(int frames, int mode);
// As WaitInput with a count, limited by `ms` milliseconds of the clock; 0 on time-out.
uint32_t WaitInputFor(uint32_t ms, int mode);
// Waits for a click or key and its release; returns the Pressed bits that ended it.
uint32_t WaitClick();

// True when at least `ms` milliseconds lie between `start` and `now` on the 32-bit
// millisecond clock, also when the clock wrapped past zero in between.
constexpr bool MillisecondsElapsed(uint32_t start, uint32_t now, uint32_t ms) {
    return static_cast<uint32_t>(now - start) >= ms;
}

// The millisecond timer: Start notes the clock, Elapsed tests it.
class MillisecondTimer {
public:
    void Start();
    bool Elapsed(uint32_t ms) const;
    uint32_t ElapsedMs() const;

private:
    uint32_t m_nStart = 0;
};

}  // namespace lib
