// game/choice_layout.h — where a text choice puts its panel, its lines and the rectangles
// the pointer chooses them by.
//
// The panel is a cell of the system picture as tall as the number of items (one, two or
// three lines of 42 pixels, the last 40), at (108, 148).  The lines are drawn in a text
// view of 720 × 126 at (40, 152), each centred by its width in half-width units (16
// pixels each at the font size 32).  A line narrower than 416 pixels is chosen anywhere
// across the middle of the panel (192 … 608); a wider one only over its text.
#pragma once

#include <string>
#include <string_view>

#include "dxdraw/blt.h"
#include "dxdraw/rect.h"
#include "script/choice_run.h"

namespace game {

inline constexpr int kChoicePanelX = 108;
inline constexpr int kChoicePanelY = 148;
inline constexpr int kChoicePanelLevel = 128;
inline constexpr int kChoiceTextX = 40;
inline constexpr int kChoiceTextY = 152;
inline constexpr int kChoiceTextWidth = 720;
inline constexpr int kChoiceTextHeight = 126;
inline constexpr int kChoiceFontHeight = 32;
inline constexpr int kChoiceLineHeight = 42;
inline constexpr uint32_t kChoiceColour = 0xFFFFFF;
inline constexpr uint32_t kChoiceHoverColour = 0xFF0000;

// One line of a choice: its text, where it is drawn in the text view, how wide it is,
// and the screen rectangle that chooses it.
struct ChoiceItem {
    std::u16string text;
    int x = 0;
    int y = 0;
    int width = 0;
    DxDraw::RECT hit{0, 0, 0, 0};
};

// The line `index` (0 … 2) with the text `text`.
ChoiceItem LayoutChoiceItem(std::u16string_view text, int index);
// The panel cell on the system picture for `count` items (1 … 3).
DxDraw::SPRITECELL ChoicePanelCell(int count);
// The part of the text view a line covers: (x, y)–(x + width, y + 32).
DxDraw::RECT ChoiceItemArea(const ChoiceItem& item);

}  // namespace game
