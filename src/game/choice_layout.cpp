#include "game/choice_layout.h"

#include "game/text_width.h"
#include "lib/assert.h"

namespace game {
namespace {

// The panel cells stand one above the other on the system picture, all 584 wide from
// (72, 240); only their heights differ.
constexpr int kPanelCellLeft = 72;
constexpr int kPanelCellTop = 240;
constexpr int kPanelCellWidth = 584;
constexpr int kPanelCellHeights[TextScript::kMaxChoiceItems] = {40, 82, 124};
// A narrow line is chosen over the middle of the panel.
constexpr int kWideHitLeft = 192;
constexpr int kWideHitRight = 608;
constexpr int kWideHitWidth = kWideHitRight - kWideHitLeft;
constexpr int kHitHeight = 40;

}  // namespace

ChoiceItem LayoutChoiceItem(std::u16string_view text, int index) {
    ChoiceItem item;
    item.text = std::u16string(text);
    item.width = kPixelsPerWidthUnit * TextWidthUnits(text);
    item.x = (kChoiceTextWidth - item.width) / 2;
    item.y = kChoiceLineHeight * index;
    const int top = kChoicePanelY + item.y;
    if (item.width < kWideHitWidth) {
        item.hit = DxDraw::RECT{kWideHitLeft, top, kWideHitRight, top + kHitHeight};
    } else {
        const int left = item.x + kChoiceTextX;
        item.hit = DxDraw::RECT{left, top, left + item.width, top + kHitHeight};
    }
    return item;
}

// Only the three cells exist: a count outside 1 … 3 is refused before this is asked.
DxDraw::SPRITECELL ChoicePanelCell(int count) {
    TAMSEL_ASSERT(count >= 1 && count <= TextScript::kMaxChoiceItems, "script/scr_gui", 0);
    const int height = kPanelCellHeights[count < 1 ? 0 : count > 3 ? 2 : count - 1];
    DxDraw::SPRITECELL cell{};
    cell.width = kPanelCellWidth;
    cell.height = static_cast<int16_t>(height);
    cell.left = kPanelCellLeft;
    cell.top = kPanelCellTop;
    cell.right = kPanelCellLeft + kPanelCellWidth;
    cell.bottom = kPanelCellTop + height;
    return cell;
}

DxDraw::RECT ChoiceItemArea(const ChoiceItem& item) {
    return DxDraw::RECT{item.x, item.y, item.x + item.width, item.y + kChoiceFontHeight};
}

}  // namespace game
