/*
 * Scans the table in order for a character's x, so a '*' entry hides those after it.
 */
#include "game/position_table.h"

#include "lib/ascii_case.h"

namespace game {

int LookUpPosition(const PositionTable& table, char16_t key) {
    const char16_t upper = lib::AsciiUpper(key);
    for (const PositionEntry& entry : table)
        if (entry.key == upper || entry.key == kAnyCharacterKey) return entry.x;
    return 0;
}

}  // namespace game
