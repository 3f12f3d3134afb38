// game/settings_changed.h — what the settings dialog and the other screens changed since
// the game last looked: one bit per kind of change.  Whoever acts on a change clears its
// bit where it consumes it (the message window remakes its font and clears the font bit,
// the page end re-decides the skip button and clears the TextSkip1 bit, …).
#pragma once

#include <cstdint>

namespace game {

inline constexpr uint32_t kSettingsChangedDisplaySpeed = 0x2;
inline constexpr uint32_t kSettingsChangedTextSkip1 = 0x4;
inline constexpr uint32_t kSettingsChangedTextSkip2 = 0x8;
inline constexpr uint32_t kSettingsChangedFont = 0x10;

inline uint32_t SettingsChanged = 0;

// True when `bit` is set; clears it.
inline bool TakeSettingsChange(uint32_t bit) {
    const bool set = (SettingsChanged & bit) != 0;
    SettingsChanged &= ~bit;
    return set;
}

}  // namespace game
