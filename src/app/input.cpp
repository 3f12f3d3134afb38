#include "app/input.h"

#include <cstring>

namespace app {

const KeyTableEntry kKeyTable[22] = {
    {kRawLeftButton, lib::kInputLeftButton},
    {kRawRightButton, lib::kInputRightButton},
    {kRawMiddleButton, lib::kInputMiddleButton},
    {dik::kUp, lib::kInputUp},
    {dik::kDown, lib::kInputDown},
    {dik::kLeft, lib::kInputLeft},
    {dik::kRight, lib::kInputRight},
    {dik::kNumpad8, lib::kInputUp},
    {dik::kNumpad2, lib::kInputDown},
    {dik::kNumpad4, lib::kInputLeft},
    {dik::kNumpad6, lib::kInputRight},
    {dik::kNumpadEnter, lib::kInputEnter},
    {dik::kReturn, lib::kInputEnter},
    {dik::kEscape, lib::kInputEscape},
    {dik::kNumpad0, lib::kInputEscape},
    {dik::kNumpad1, lib::kInputKeypad1},
    {dik::kNumpad3, lib::kInputKeypad3},
    {dik::kNumpad7, lib::kInputSkip1},
    {dik::kNumpad9, lib::kInputSkip2},
    {dik::kF12, lib::kInputQuit},
    {dik::kLControl, lib::kInputSkip1},
    {dik::kRControl, lib::kInputSkip2},
};

namespace {

InputReader g_reader;

bool IsDown(uint8_t state) { return (state & 0x80) != 0; }

}  // namespace

void InputReader::Start(uint64_t repeatTicks, uint64_t counterNow) {
    m_current.reset();
    m_pressed.reset();
    m_released.reset();
    m_repeat.reset();
    for (RepeatPair& pair : m_pairs) pair = RepeatPair{};
    m_counting.reset();
    m_nRepeatTicks = repeatTicks == 0 ? 1 : repeatTicks;
    m_nNextRepeat = counterNow + m_nRepeatTicks;
    m_bCharArrived = false;
}

// Eight key bytes at a time: the keyboard is nearly always all up.
void InputReader::UpdateKeys(const port::RawInput& raw) {
    KeySet now;
    for (int key = 0; key < 256; key += 8) {
        uint64_t eight;
        std::memcpy(&eight, raw.keys + key, 8);
        if ((eight & 0x8080808080808080u) == 0) continue;
        for (int k = key; k < key + 8; ++k)
            if (IsDown(raw.keys[k])) now.set(k);
    }
    for (int button = 0; button < 3; ++button) now[256 + button] = IsDown(raw.buttons[button]);
    m_pressed = now & ~m_current;
    m_released = m_current & ~now;
    m_current = now;
}

// One repeat update of `key`: on at the first update down, then after 16 more updates,
// then every 4th update while the key stays down.
bool InputReader::RepeatStep(int key) {
    RepeatPair& pair = m_pairs[key];
    if (!m_current[key]) {
        pair = RepeatPair{};
        return false;
    }
    if (pair.delay == kFirstDelay) {
        pair.delay = kFirstDelay - 1;
        return true;
    }
    if (pair.delay > 0) {
        --pair.delay;
        return false;
    }
    if (pair.count > 0) {
        --pair.count;
        return false;
    }
    pair.count = 3;
    return true;
}

// Frames do not fall on the repeat step: at 60 frames a second they last 16, 17, 17 ms
// against a step of 16.7 ms, and vsync jitters.  Updating only when a whole step has
// passed since the last update would lose the update of every frame that comes a little
// early (one in three), and the repeat would run a third slower.  So updates are due on
// a grid of steps, a frame takes the due update when it comes at most a quarter step
// early, and at most one update runs per frame; a pause of more than a step restarts the
// grid from now instead of catching up with a burst.  Frames faster than the step still
// see updates only at its pace.
void InputReader::UpdateRepeat(uint64_t counterNow) {
    if (counterNow + m_nRepeatTicks / 4 < m_nNextRepeat) {
        m_repeat.reset();
        return;
    }
    // Only keys held now or held at the last update have work: every other key is up
    // with its pair at the start, and its repeat bit is off.
    const KeySet work = m_current | m_counting;
    m_repeat.reset();
    for (size_t key = work._Find_first(); key < work.size(); key = work._Find_next(key))
        m_repeat[key] = RepeatStep(int(key));
    m_counting = m_current;
    m_nNextRepeat += m_nRepeatTicks;
    if (m_nNextRepeat <= counterNow) m_nNextRepeat = counterNow + m_nRepeatTicks;
}

void InputReader::Read(const port::RawInput& raw, uint64_t counterNow, lib::InputState& state) {
    UpdateKeys(raw);
    UpdateRepeat(counterNow);
    state.Held = state.Pressed = state.Released = state.Repeat = 0;
    // Most frames hold no key at all (a pressed key is also a held one).
    if (m_current.any() || m_released.any() || m_repeat.any()) {
        for (const KeyTableEntry& entry : kKeyTable) {
            if (m_current[entry.rawKey]) state.Held |= entry.bit;
            if (m_pressed[entry.rawKey]) state.Pressed |= entry.bit;
            if (m_released[entry.rawKey]) state.Released |= entry.bit;
            if (m_repeat[entry.rawKey]) state.Repeat |= entry.bit;
        }
    }
    bool inside = raw.cursorX >= 0 && raw.cursorX < kClientWidth && raw.cursorY >= 0 &&
                  raw.cursorY < kClientHeight;
    if (inside) {
        state.cursorX = raw.cursorX;
        state.cursorY = raw.cursorY;
    } else {
        state.Held &= ~lib::kInputMouseButtons;
        state.Pressed &= ~lib::kInputMouseButtons;
        state.Repeat &= ~lib::kInputMouseButtons;
    }
    state.wheel = raw.wheel;
    if (m_bCharArrived) {
        state.Held |= lib::kInputCharTyped;
        m_bCharArrived = false;
    }
}

void InputReader::OnChar(char16_t ch, uint32_t keyData, lib::InputState& state) {
    state.typedChar = ch;
    state.charKeyData = keyData;
    m_bCharArrived = true;
}

InputReader& Reader() { return g_reader; }

int InputStart(double repeatStepSeconds) {
    auto ticks = static_cast<uint64_t>(repeatStepSeconds * static_cast<double>(port::HighResFrequency()));
    g_reader.Start(ticks, port::HighResCounter());
    return 1;
}

}  // namespace app
