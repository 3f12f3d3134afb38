// The pointer tracker of the choices and the turn screen, the rectangle rule it applies
// and the text width the choices centre by.
#include <gtest/gtest.h>

#include "dxdraw/draw_tree.h"
#include "game/hover_tracker.h"
#include "game/text_width.h"

namespace {

using DxDraw::RECT;
using game::HoverTracker;

TEST(RectangleRule, RightAndBottomAreExclusive) {
    const RECT r{10, 20, 30, 40};
    struct Case {
        int x, y;
        bool inside;
    };
    for (Case c : {Case{10, 20, true}, Case{29, 39, true}, Case{30, 39, false}, Case{29, 40, false},
                   Case{9, 25, false}, Case{15, 19, false}}) {
        EXPECT_EQ(game::RectHoldsPoint(r, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    const RECT overlapping[] = {{0, 0, 50, 50}, {10, 10, 20, 20}};
    EXPECT_EQ(game::FirstRectHolding(overlapping, 2, 15, 15), 0) << "the first in list order wins";
    EXPECT_EQ(game::FirstRectHolding(overlapping, 2, 60, 15), -1);
}

// Each step: the point, then what the call answers and the fields afterwards.
struct Step {
    int x, y;
    int answer;
    int lastHit, kept, previous, hovered;
    bool changed;
    int lastX, lastY;
};

TEST(HoverTracker, FollowsItsAlgorithmStepByStep) {
    const RECT items[] = {{0, 0, 100, 40}, {0, 42, 100, 82}};
    HoverTracker tracker;
    EXPECT_EQ(tracker.LastHit(), -2);
    EXPECT_EQ(tracker.KeptIndex(), -2);
    EXPECT_EQ(tracker.Hovered(), -1);
    EXPECT_EQ(tracker.LastX(), -1);
    const Step steps[] = {
        // Outside at the first call: the kept −2 is not −1, so this counts as leaving.
        {200, 10, -1, -1, -1, -1, -1, true, 200, 10},
        // Entering item 0 answers at once and does not note the point.
        {5, 10, 0, 0, 0, -1, 0, true, 200, 10},
        // Resting on the same point still counts as moved (the point was not noted).
        {5, 10, 0, 0, 0, 0, 0, false, 200, 10},
        // Moving inside item 0: unchanged.
        {6, 11, 0, 0, 0, 0, 0, false, 200, 10},
        // Over to item 1.
        {6, 50, 1, 1, 1, 0, 1, true, 200, 10},
        // Leaving every item: changed once, hovered −1, the point noted.
        {300, 300, -1, -1, -1, 1, -1, true, 300, 300},
        // Still outside: no change.
        {301, 300, -1, -1, -1, 1, -1, false, 301, 300},
        // Back onto item 1: previous was −1, so it changed.
        {6, 60, 1, 1, 1, -1, 1, true, 301, 300},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        EXPECT_EQ(tracker.TrackHover(items, 2, s.x, s.y, nullptr), s.answer);
        EXPECT_EQ(tracker.LastHit(), s.lastHit);
        EXPECT_EQ(tracker.KeptIndex(), s.kept);
        EXPECT_EQ(tracker.PreviousHovered(), s.previous);
        EXPECT_EQ(tracker.Hovered(), s.hovered);
        EXPECT_EQ(tracker.Changed(), s.changed);
        EXPECT_EQ(tracker.LastX(), s.lastX);
        EXPECT_EQ(tracker.LastY(), s.lastY);
    }
    tracker.ResetHover();
    EXPECT_EQ(tracker.KeptIndex(), -2);
    EXPECT_EQ(tracker.Hovered(), -1);
}

TEST(HoverTracker, AViewTurnsThePointIntoItsCoordinates) {
    DxDraw::DxDrawGroup root;
    auto* panel = new DxDraw::DxDrawGroup();
    root.AddChild(panel);
    panel->SetPosition(100, 200);
    root.Update();
    const RECT item{0, 0, 10, 10};
    HoverTracker tracker;
    EXPECT_EQ(tracker.TrackHover(&item, 1, 105, 205, panel), 0);
    EXPECT_EQ(tracker.TrackHover(&item, 1, 5, 5, panel), -1);
}

TEST(TextWidthUnits, HalfWidthFormsCountOneAndSurrogatePairsOneCharacter) {
    struct Case {
        std::u16string text;
        int units;
    };
    const Case cases[] = {
        {u"", 0},
        {u"abc", 3},
        {u"\u00FF", 1},
        {u"\u0100", 2},
        {u"はい", 4},
        {u"\uFF61\uFF9F", 2},        // the ends of the half-width forms
        {u"\uFF60\uFFA0", 4},        // just outside them
        {u"\U00020B9F", 2},          // one character written as a surrogate pair
        {u"a\U00020B9Fb", 4},
        {std::u16string(1, u'\xD842'), 2},   // a lone high surrogate is one wide character
    };
    for (const Case& c : cases) EXPECT_EQ(game::TextWidthUnits(c.text), c.units);
    EXPECT_EQ(game::TextWidthUnits(std::u16string(30, u'あ')) * game::kPixelsPerWidthUnit, 960);
}

}  // namespace
