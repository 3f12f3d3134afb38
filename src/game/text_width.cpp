/*
 * Adds up a line's width in one pass over its UTF-16 code units, taking a well-formed surrogate
 * pair as one step.
 */
#include "game/text_width.h"

namespace game {
namespace {

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsNarrow(char16_t c) { return c < 0x100 || (c >= 0xFF61 && c <= 0xFF9F); }

}  // namespace

int TextWidthUnits(std::u16string_view text) {
    int units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // An unpaired surrogate goes to the other branch and counts 2, like any wide character.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            units += 2;
            ++i;
        } else {
            units += IsNarrow(c) ? 1 : 2;
        }
    }
    return units;
}

}  // namespace game
