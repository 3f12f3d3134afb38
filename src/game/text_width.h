// game/text_width.h — how wide a line of text is in half-width units, the measure the
// choice and the turn banner centre their text by (at font size 32 a unit is 16 pixels).
#pragma once

#include <string_view>

namespace game {

// Pixels of one width unit at the font size 32 of the choice and the banner.
inline constexpr int kPixelsPerWidthUnit = 16;

// 1 unit for a character below U+0100 or a half-width form (U+FF61–U+FF9F), 2 for any
// other character; a surrogate pair is one character.
int TextWidthUnits(std::u16string_view text);

}  // namespace game
