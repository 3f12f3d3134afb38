// app/input.h — reading the keyboard and the mouse once per frame into the program's
// InputState (lib/frame_input.h).
//
// 259 raw keys (256 scan codes of the DirectInput numbering, then the three mouse
// buttons) are kept as four bit sets: current, pressed, released and repeat.  The key
// table folds them into the 32-bit words of InputState, in its fixed order.  Repeat runs
// on the high-resolution counter (virtual in the headless backend): one repeat update per
// repeat step, at most one per frame, and in frames between updates no repeat bit is set.
#pragma once

#include <bitset>
#include <cstdint>

#include "lib/frame_input.h"
#include "port/input_keys.h"
#include "port/port.h"

namespace app {

// The scan codes of the keys (port/input_keys.h).
namespace dik = port::dik;

// Raw key numbers of the mouse buttons, after the 256 scan codes.
inline constexpr int kRawLeftButton = 256;
inline constexpr int kRawRightButton = 257;
inline constexpr int kRawMiddleButton = 258;
inline constexpr int kRawKeyCount = 259;

// The client area the cursor must lie in for the mouse buttons to count.
inline constexpr int kClientWidth = 800;
inline constexpr int kClientHeight = 600;

struct KeyTableEntry {
    int rawKey;
    uint32_t bit;
};
// The 22 entries, in the order they are read.
extern const KeyTableEntry kKeyTable[22];

class InputReader {
public:
    using KeySet = std::bitset<kRawKeyCount>;

    // Clears every key set and repeat pair and notes the counter.  `repeatTicks` is the
    // repeat step in counter ticks.
    void Start(uint64_t repeatTicks, uint64_t counterNow);
    // Takes one reading of the devices into `state`.
    void Read(const port::RawInput& raw, uint64_t counterNow, lib::InputState& state);
    // The window received a character (the next Read sets the typed-character bit).
    void OnChar(char16_t ch, uint32_t keyData, lib::InputState& state);

    const KeySet& Current() const { return m_current; }
    const KeySet& PressedKeys() const { return m_pressed; }

private:
    struct RepeatPair {
        int delay = kFirstDelay;
        int count = 0;
    };
    static constexpr int kFirstDelay = 16;

    void UpdateKeys(const port::RawInput& raw);
    void UpdateRepeat(uint64_t counterNow);
    bool RepeatStep(int key);

    KeySet m_current, m_pressed, m_released, m_repeat;
    RepeatPair m_pairs[kRawKeyCount];
    KeySet m_counting;               // keys whose pair left its start (held at an update)
    uint64_t m_nRepeatTicks = 1;     // repeat step in counter ticks
    uint64_t m_nNextRepeat = 1;      // counter at which the next repeat update is due
    bool m_bCharArrived = false;
};

// The program's reader (started by InputStart).
InputReader& Reader();

// Starts input with the repeat step in seconds (1/60 at start-up); 1 on success.  The
// port's keyboard and mouse always exist, so there is no failure to report here.
int InputStart(double repeatStepSeconds);

}  // namespace app
