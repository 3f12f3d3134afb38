// game/slider_input.h — the settings dialogs' sliders: their scroll codes (the system's
// trackbar notifications) and what an input script's `dialog set SLIDER VALUE` asks of
// one, a scroll named by a word or the value the thumb is put at.
#pragma once

#include <optional>
#include <string_view>

namespace game {

// Scroll codes of a slider.
enum ScrollCode : int {
    kScrollLineUp = 0,      // line left on a horizontal slider
    kScrollLineDown = 1,    // line right
    kScrollPageUp = 2,      // page left
    kScrollPageDown = 3,    // page right
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,         // leftmost
    kScrollBottom = 7,      // rightmost
    kScrollEnd = 8,         // the end of a scroll: changes nothing
};

// A vertical slider (the colour's) has its largest value at the top, where its thumb's
// position is 0; a horizontal one (a volume's) has it at the right, position = value.
enum class SliderAxis { Vertical, Horizontal };

struct SliderScroll {
    int code;
    int position = 0;   // the thumb's, for kScrollThumbPosition
};

// The scroll `text` asks of a slider on `axis` whose values run 0..max: a word of the
// axis ("lineup" "linedown" "pageup" "pagedown" "top" "bottom", or "lineleft"
// "lineright" "pageleft" "pageright" "leftmost" "rightmost"), or a value 0..max written
// in decimal, which puts the thumb where that value stands.  Nothing for any other text.
std::optional<SliderScroll> ReadSliderScroll(std::string_view text, SliderAxis axis, int max);

}  // namespace game
