#include "game/choice_text.h"

#include <algorithm>

#include "game/text_view.h"

namespace game {

ChoiceText::ChoiceText(TextScript::DxMessView2& view, std::vector<ChoiceItem> items)
    : m_view(view), m_items(std::move(items)) {}

void ChoiceText::ClearArea(const DxDraw::RECT& area) { m_view.Fill(&area, 0, 0); }

lib::Ref<DxDraw::DxSurface32> ChoiceText::TypeAndKeep(int index, uint32_t colour, const DxDraw::RECT& area) {
    const ChoiceItem& item = m_items[index];
    ClearArea(area);
    m_view.SetCursor(item.x, item.y);
    m_view.DrawTextNow(colour, 0, item.text);
    lib::Ref<DxDraw::DxSurface32> kept(new DxDraw::DxSurface32());
    kept->Create(std::max(DxDraw::RectWidth(area), 1), std::max(DxDraw::RectHeight(area), 1));
    const DxDraw::BLTPARAMS copy{};
    kept->Blt(0, 0, &m_view, &area, nullptr, &copy);
    return kept;
}

// The lines are typed red, then white, so the view ends with every line white.
void ChoiceText::DrawAll() {
    m_view.ClearText(0);
    m_kept.clear();
    const DxDraw::RECT viewRect{0, 0, m_view.Width(), m_view.Height()};
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        KeptLine line;
        line.area = DxDraw::IntersectRects(ChoiceItemArea(m_items[i]), viewRect);
        line.red = TypeAndKeep(i, kChoiceHoverColour, line.area);
        line.white = TypeAndKeep(i, kChoiceColour, line.area);
        m_kept.push_back(std::move(line));
    }
    m_view.Invalidate(DxDraw::kDirtyContent);
}

void ChoiceText::Show(int index, bool hovered) {
    const KeptLine& line = m_kept[index];
    ClearArea(line.area);
    const DxDraw::RECT source{0, 0, DxDraw::RectWidth(line.area), DxDraw::RectHeight(line.area)};
    const DxDraw::BLTPARAMS copy{};
    m_view.Blt(line.area.left, line.area.top, (hovered ? line.red : line.white).get(), &source, nullptr, &copy);
    m_view.AddDirtyRect(&line.area);
    m_view.Invalidate(DxDraw::kDirtyContent);
}

}  // namespace game
