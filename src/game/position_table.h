// game/position_table.h — where character pictures stand: the x of a character's body and
// face by its key letter, from the "pos" entries of the layout file.
#pragma once

#include <vector>

namespace game {

// An entry matches the key it names; the key '*' matches every key.
inline constexpr char16_t kAnyCharacterKey = u'*';

struct PositionEntry {
    char16_t key;   // an upper-case letter, or kAnyCharacterKey
    int x;          // pixels from the left of the screen
};
// In the order of the file: the first matching entry wins.
using PositionTable = std::vector<PositionEntry>;

// The x of the first entry whose key is the upper-cased `key` or '*'; 0 when none matches.
int LookUpPosition(const PositionTable& table, char16_t key);

}  // namespace game
