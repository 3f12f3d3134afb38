/*
 * Types each line of a choice once in each colour, then works only with the kept pixels. DrawAll
 * empties the view, types and keeps the red and white form of each line, and puts the white one in
 * place; Show later swaps a single line. Show indexes what DrawAll kept, so DrawAll must run
 * first, and again after the view's font or flags change.
 */
#include "game/choice_text.h"

#include <algorithm>

#include "game/text_view.h"

namespace game {

ChoiceText::ChoiceText(TextScript::DxMessView2& view, std::vector<ChoiceItem> items)
    : m_view(view), m_items(std::move(items)) {}

void ChoiceText::ClearArea(const DxDraw::RECT& area) { m_view.Fill(&area, 0, 0); }

// The scratch view has room for the shadow and the bold pass right of and below the
// line, so the glyphs inside the area are the ones typing in the view itself gives.
constexpr int kScratchMargin = 2;

lib::Ref<DxDraw::DxSurface32> ChoiceText::TypeAndKeep(int index, uint32_t colour, const DxDraw::RECT& area) {
    const ChoiceItem& item = m_items[index];
    lib::Ref<TextScript::DxMessView2> scratch(
        new TextScript::DxMessView2(std::max(item.width, 1) + kScratchMargin, kChoiceFontHeight + kScratchMargin));
    const DxDraw::DxFont* font = m_view.Font();
    scratch->SetTextFont(font != nullptr ? font->Height() : kChoiceFontHeight, 0,
                         font != nullptr ? font->Face().c_str() : nullptr);
    scratch->SetTextFlags(m_view.GetTextFlags());
    scratch->SetShadowColor(m_view.GetShadowColor());
    scratch->SetOutlineColor(m_view.GetOutlineColor());
    scratch->SetCursor(0, 0);
    scratch->DrawTextNow(colour, 0, item.text);
    lib::Ref<DxDraw::DxSurface32> kept(new DxDraw::DxSurface32());
    // An empty text has an area of no width, so each side is held to at least one pixel.
    kept->Create(std::max(DxDraw::RectWidth(area), 1), std::max(DxDraw::RectHeight(area), 1));
    const DxDraw::RECT source = DxDraw::OffsetRect(area, -item.x, -item.y);
    const DxDraw::BLTPARAMS copy{};
    kept->Blt(0, 0, scratch.get(), &source, nullptr, &copy);
    return kept;
}

void ChoiceText::DrawAll() {
    m_view.ClearText(0);
    // Lines kept earlier must go, or Show would still find them at the low indexes.
    m_kept.clear();
    const DxDraw::RECT viewRect{0, 0, m_view.Width(), m_view.Height()};
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        KeptLine line;
        line.area = DxDraw::IntersectRects(ChoiceItemArea(m_items[i]), viewRect);
        line.red = TypeAndKeep(i, kChoiceHoverColour, line.area);
        line.white = TypeAndKeep(i, kChoiceColour, line.area);
        PutBack(line, false);
        m_kept.push_back(std::move(line));
    }
}

void ChoiceText::Show(int index, bool hovered) {
    ClearArea(m_kept[index].area);
    PutBack(m_kept[index], hovered);
}

void ChoiceText::PutBack(const KeptLine& line, bool hovered) {
    const DxDraw::RECT source{0, 0, DxDraw::RectWidth(line.area), DxDraw::RectHeight(line.area)};
    const DxDraw::BLTPARAMS copy{};
    m_view.Blt(line.area.left, line.area.top, (hovered ? line.red : line.white).get(), &source, nullptr, &copy);
    m_view.AddDirtyRect(&line.area);
    m_view.Invalidate(DxDraw::kDirtyContent);
}

}  // namespace game
