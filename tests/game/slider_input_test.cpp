// What an input script's word or number asks of a settings slider, on either axis.
#include <gtest/gtest.h>

#include "game/slider_input.h"

namespace {

using game::ReadSliderScroll;
using game::SliderAxis;

TEST(SliderInput, WordsOfTheAxisAndValuesInRange) {
    constexpr int kNone = -1;
    struct Case {
        const char* text;
        SliderAxis axis;
        int code;       // kNone: the text asks nothing
        int position;
    };
    const Case cases[] = {
        {"lineup", SliderAxis::Vertical, game::kScrollLineUp, 0},
        {"pagedown", SliderAxis::Vertical, game::kScrollPageDown, 0},
        {"bottom", SliderAxis::Vertical, game::kScrollBottom, 0},
        {"leftmost", SliderAxis::Horizontal, game::kScrollTop, 0},
        {"pageright", SliderAxis::Horizontal, game::kScrollPageDown, 0},
        {"lineleft", SliderAxis::Vertical, kNone, 0},   // a word of the other axis
        {"top", SliderAxis::Horizontal, kNone, 0},
        {"LINEUP", SliderAxis::Vertical, kNone, 0},     // the words are lower case
        // A vertical slider's largest value stands at the top, where the thumb is at 0.
        {"0", SliderAxis::Vertical, game::kScrollThumbPosition, 255},
        {"255", SliderAxis::Vertical, game::kScrollThumbPosition, 0},
        {"160", SliderAxis::Vertical, game::kScrollThumbPosition, 95},
        {"100", SliderAxis::Horizontal, game::kScrollThumbPosition, 100},
        {"0", SliderAxis::Horizontal, game::kScrollThumbPosition, 0},
        {"256", SliderAxis::Vertical, kNone, 0},        // out of range
        {"101", SliderAxis::Horizontal, kNone, 0},
        {"-1", SliderAxis::Horizontal, kNone, 0},
        {"5x", SliderAxis::Horizontal, kNone, 0},       // a number must be the whole text
        {"", SliderAxis::Horizontal, kNone, 0},
        {"99999999999", SliderAxis::Horizontal, kNone, 0},
    };
    for (const Case& c : cases) {
        const int max = c.axis == SliderAxis::Vertical ? 255 : 100;
        const auto scroll = ReadSliderScroll(c.text, c.axis, max);
        if (c.code == kNone) {
            EXPECT_FALSE(scroll.has_value()) << '"' << c.text << '"';
            continue;
        }
        ASSERT_TRUE(scroll.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(scroll->code, c.code) << '"' << c.text << '"';
        EXPECT_EQ(scroll->position, c.position) << '"' << c.text << '"';
    }
}

}  // namespace
