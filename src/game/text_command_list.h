// game/text_command_list.h — the command list a text view types from, and the conversion
// of a message into it.
//
// A list is a run of 8-byte commands ending with kind kTextEnd.  The conversion of a text
// gives one kTextChar per UTF-16 unit, "#1" and "#2" replaced by the two parts of the
// hero's name; the other kinds serve callers that build their own lists.  Lists grow with
// the text: a message of any length converts whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TextScript {

enum TextCommandKind : int32_t {
    kTextEnd = 0,       // end of the list
    kTextChar = 1,      // value: one UTF-16 code unit to draw
    kTextDelay = 2,     // value: the character delay in milliseconds
    kTextColor = 4,     // value: the text colour, 0x00BBGGRR
    kTextBold = 5,      // value: 0 clears, other values set the bold flag
    kTextAnimate = 6,   // value: 0 stops, other values start the per-character wait
    kTextShadow = 8,    // value: 0 clears, other values set the shadow flag
    kTextOutline = 9,   // value: 0 clears, other values set the outline flag
};

struct TEXTCOMMAND {
    int32_t kind;
    int32_t value;
};
static_assert(sizeof(TEXTCOMMAND) == 8);

// The family name and the given name that "#1" and "#2" stand for.
struct HeroNameParts {
    std::u16string_view family;
    std::u16string_view given;
};

// The commands of `text` up to its end or a NUL, with a kTextEnd at the end.  The name
// parts are drawn as they are: a "#1" inside a name is not replaced again (a name holding
// its own marker would otherwise never end).
std::vector<TEXTCOMMAND> ConvertText(std::u16string_view text, HeroNameParts hero);
// The text with "#1" and "#2" replaced by the name parts; a "#" before anything else
// stays.
std::u16string SubstituteHeroName(std::u16string_view text, HeroNameParts hero);

}  // namespace TextScript
