// Where a text choice puts its lines, its hit rectangles and its panel.
#include <gtest/gtest.h>

#include "game/choice_layout.h"

namespace {

using DxDraw::RECT;

TEST(ChoiceLayout, LinesAreCentredAndNarrowOnesChosenAcrossThePanel) {
    struct Case {
        std::u16string text;
        int index;
        int x, y, width;
        RECT hit;
    };
    const Case cases[] = {
        // A short line: centred, but chosen over the middle 416 pixels of the panel.
        {u"はい", 0, 328, 0, 64, {192, 148, 608, 188}},
        {u"abc", 1, 336, 42, 48, {192, 190, 608, 230}},
        {u"いいえ", 2, 312, 84, 96, {192, 232, 608, 272}},
        // 400 pixels are narrower than 416; 432 are not and are chosen over the text alone.
        {std::u16string(12, u'あ') + u"a", 0, 160, 0, 400, {192, 148, 608, 188}},
        {std::u16string(13, u'あ') + u"a", 0, 144, 0, 432, {184, 148, 616, 188}},
        // 30 full-width characters: 960 pixels, wider than the view; the rectangle is as
        // wide as the text.
        {std::u16string(30, u'あ'), 1, -120, 42, 960, {-80, 190, 880, 230}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        const game::ChoiceItem item = game::LayoutChoiceItem(c.text, c.index);
        EXPECT_EQ(item.x, c.x);
        EXPECT_EQ(item.y, c.y);
        EXPECT_EQ(item.width, c.width);
        EXPECT_EQ(item.hit, c.hit);
        EXPECT_EQ(game::ChoiceItemArea(item), (RECT{c.x, c.y, c.x + c.width, c.y + 32}));
    }
}

TEST(ChoiceLayout, ThePanelCellGrowsWithTheItems) {
    struct Case {
        int count;
        int height, bottom;
    };
    for (Case c : {Case{1, 40, 280}, Case{2, 82, 322}, Case{3, 124, 364}}) {
        const DxDraw::SPRITECELL cell = game::ChoicePanelCell(c.count);
        EXPECT_EQ(cell.width, 584);
        EXPECT_EQ(cell.height, c.height);
        EXPECT_EQ(cell.left, 72);
        EXPECT_EQ(cell.top, 240);
        EXPECT_EQ(cell.right, 656);
        EXPECT_EQ(cell.bottom, c.bottom);
        EXPECT_EQ(cell.hotX, 0);
        EXPECT_EQ(cell.hotY, 0);
    }
}

}  // namespace
