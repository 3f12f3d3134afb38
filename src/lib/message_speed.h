// lib/message_speed.h — the text and auto-advance speeds chosen in the menu and the
// settings, read by the page commands and written back to the INI file as indices.
#pragma once

namespace lib {

// Percent of the message window's character delay base, by text speed index 0..3.
inline constexpr int kMessageSpeedPercents[4] = {0, 50, 200, 400};
// Auto-advance wait in milliseconds by auto speed index 0..4 (0: auto-advance off).
inline constexpr int kAutoWaitsMs[5] = {0, 1, 100, 600, 1000};

inline int MessageSpeedPercent = kMessageSpeedPercents[2];
inline int AutoWaitMs = kAutoWaitsMs[3];

// The index of a value in its table, or -1 when it is not one of the table's values.
template <int N>
constexpr int SpeedIndex(const int (&table)[N], int value) {
    for (int i = 0; i < N; ++i) {
        if (table[i] == value) return i;
    }
    return -1;
}

}  // namespace lib
