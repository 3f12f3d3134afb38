/*
 * Turns a text into a slider scroll. The words of the given axis are tried first; any other text
 * must be a decimal number within range, which becomes a thumb position.
 */
#include "game/slider_input.h"

#include <string>

#include "lib/decimal.h"
#include "lib/text.h"

namespace game {
namespace {

struct NamedScroll {
    std::string_view name;
    int code;
};
constexpr NamedScroll kVerticalScrolls[] = {{"lineup", kScrollLineUp}, {"linedown", kScrollLineDown},
                                            {"pageup", kScrollPageUp}, {"pagedown", kScrollPageDown},
                                            {"top", kScrollTop},       {"bottom", kScrollBottom}};
// These words share the codes of the vertical ones, but only the table of the slider's own axis is
// searched, so "lineleft" on a vertical slider gives nothing.
constexpr NamedScroll kHorizontalScrolls[] = {{"lineleft", kScrollLineUp},  {"lineright", kScrollLineDown},
                                              {"pageleft", kScrollPageUp},  {"pageright", kScrollPageDown},
                                              {"leftmost", kScrollTop},     {"rightmost", kScrollBottom}};

}  // namespace

std::optional<SliderScroll> ReadSliderScroll(std::string_view text, SliderAxis axis, int max) {
    for (const NamedScroll& scroll : axis == SliderAxis::Vertical ? kVerticalScrolls : kHorizontalScrolls)
        if (text == scroll.name) return SliderScroll{scroll.code};
    const std::u16string digits = lib::Utf8ToUtf16(text);
    const lib::DecimalRead number = lib::ReadDecimal(digits);
    // The number must fill the whole text: for "12x" reading stops at 2 of 3 characters, so it is
    // refused.
    if (!number.hasDigits || number.end != digits.size() || number.value < 0 || number.value > max)
        return std::nullopt;
    // A vertical slider counts from the top: with max 255, value 200 puts the thumb at 55.
    return SliderScroll{kScrollThumbPosition, axis == SliderAxis::Vertical ? max - number.value : number.value};
}

}  // namespace game
