// game/choice_text.h — the lines of a text choice in their text view.
//
// A hover change clears the line left and the line entered and draws them again, white
// and red.  Typing a line anew costs a millisecond or more (anti-aliased glyphs are
// rendered at four times their size), so each line is typed once in each colour when
// the lines are drawn, and its pixels are kept: a hover change then puts the kept
// pixels back, the same pixels the typing gave.
//
// Each line is typed on a scratch view of its own width with the view's font, flags and
// colours, and the part inside the view is kept: a line wider than the view (30
// full-width characters are 960 pixels) is clipped at the view's edges instead of
// wrapping onto the line below.  The view is the caller's; it must outlive this.
#pragma once

#include <cstdint>
#include <vector>

#include "dxdraw/dxsurface.h"
#include "game/choice_layout.h"
#include "lib/ref.h"

namespace TextScript {
class DxMessView2;
}

namespace game {

class ChoiceText {
public:
    ChoiceText(TextScript::DxMessView2& view, std::vector<ChoiceItem> items);

    // Clears the whole view and draws every line white, typing each line in both colours
    // first (the view's font may be new: what was kept before is typed again).
    void DrawAll();
    // Line `index` cleared and shown in white (hovered false) or red (true).
    void Show(int index, bool hovered);

    const std::vector<ChoiceItem>& Items() const { return m_items; }

private:
    struct KeptLine {
        DxDraw::RECT area;                     // the line's area inside the view
        lib::Ref<DxDraw::DxSurface32> white;   // its pixels in each colour
        lib::Ref<DxDraw::DxSurface32> red;
    };

    // Types line `index` in `colour` on a scratch view and keeps the part of it that
    // falls inside `area` (the line's area clipped to the view).
    lib::Ref<DxDraw::DxSurface32> TypeAndKeep(int index, uint32_t colour, const DxDraw::RECT& area);
    void ClearArea(const DxDraw::RECT& area);
    void PutBack(const KeptLine& line, bool hovered);

    TextScript::DxMessView2& m_view;
    std::vector<ChoiceItem> m_items;
    std::vector<KeptLine> m_kept;
};

}  // namespace game
