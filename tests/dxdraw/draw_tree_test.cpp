// The draw tree: dirty-rectangle collection, commit, hit test, dispatch, the transforms
// and the repaint order, on trees built in the tests.
#include <gtest/gtest.h>

#include <vector>

#include "dxdraw/draw_tree.h"
#include "lib/assert.h"

namespace DxDraw {
namespace {

// Count() takes in entries the list has emptied because a larger rectangle covered them, so the
// empty ones are skipped here and do not reach the comparisons.
std::vector<RECT> Rects(const DirtyRectList& list) {
    std::vector<RECT> rects;
    for (int i = 0; i < list.Count(); ++i) {
        if (!IsRectEmpty(list[i])) rects.push_back(list[i]);
    }
    return rects;
}

::testing::AssertionResult SameRects(const std::vector<RECT>& got, const std::vector<RECT>& want) {
    auto text = [](const std::vector<RECT>& rects) {
        std::string s;
        for (const RECT& r : rects) {
            s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                 "," + std::to_string(r.bottom) + ")";
        }
        return s;
    };
    // The sizes are compared first because std::equal is given no end for `want` and would read
    // past it. The order counts: the same rectangles in another order do not match.
    if (got.size() == want.size() && std::equal(got.begin(), got.end(), want.begin())) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << text(got) << ", want " << text(want);
}

// A group standing in for the screen: it keeps the rectangles its children report.
class RootGroup : public DxDrawGroup {
public:
    int OnMessage(int code, intptr_t arg1, intptr_t arg2) override {
        // Answers 1 for handled and does not pass the report on. The other codes go to the base
        // group, which is what lets collecting, commit and hit test work on this root.
        if (code == VM_DIRTYRECT) {
            reported.push_back(*MessagePointer<const RECT>(arg1));
            return 1;
        }
        return DxDrawGroup::OnMessage(code, arg1, arg2);
    }
    // Nothing empties this, so a test sees the reports since its start.
    std::vector<RECT> reported;
};

class DrawTreeTest : public ::testing::Test {
protected:
    // The matrix stack is shared by the whole process, so each test starts from a reset one. At
    // rest its depth is 1, and TearDown checks that each push made by a test has been popped.
    void SetUp() override { ViewMatrices().Reset(); }
    void TearDown() override { EXPECT_EQ(ViewMatrices().Depth(), 1) << "a traversal left the matrix stack unbalanced"; }

    // Collects into a fresh list of `mode` and commits, as a drawn frame does.
    std::vector<RECT> Frame(int mode = 1) {
        // Collecting comes before the commit, because a moved sprite must still know where it was
        // last painted. After the commit the new place counts as painted, and a second frame
        // without changes collects nothing.
        DirtyRectList list(mode);
        root.OnMessage(VM_COLLECTDIRTY, 0, MessageArg(&list));
        root.OnMessage(VM_COMMIT, 0, 0);
        return Rects(list);
    }

    // Without a group the sprite joins the root. The position is relative to the group it joins,
    // and sprites added later lie on top of earlier ones.
    DxSurfaceSprite32* AddSprite(int width, int height, int x, int y, DxDrawGroup* group = nullptr) {
        auto* sprite = new DxSurfaceSprite32(width, height);
        (group != nullptr ? group : &root)->AddChild(sprite);
        sprite->SetPosition(x, y);
        return sprite;
    }

    RootGroup root;
};

TEST_F(DrawTreeTest, MovingASpriteRepaintsBothPlacesOnceThenNothing) {
    DxSurfaceSprite32* sprite = AddSprite(50, 50, 0, 0);
    // A sprite that has just joined has not been painted yet, so its whole rectangle is dirty.
    EXPECT_TRUE(SameRects(Frame(), {{0, 0, 50, 50}}));
    sprite->SetPosition(100, 0);
    EXPECT_TRUE(SameRects(Frame(), {{0, 0, 50, 50}, {100, 0, 150, 50}}));
    EXPECT_TRUE(SameRects(Frame(), {}));
}

TEST_F(DrawTreeTest, ChangedPixelsRepaintOnlyTheTouchedPart) {
    DxSurfaceSprite32* sprite = AddSprite(100, 40, 200, 300);
    // This frame uses up the first full repaint; without it the whole sprite would be dirty and
    // the touched part could not be told apart.
    Frame();
    RECT touched{10, 5, 30, 25};
    sprite->Fill(&touched, 0xFFFFFF, 255);
    // The touched part is given in the sprite's own pixels and moved by its position: 10 + 200 =
    // 210 and 5 + 300 = 305.
    EXPECT_TRUE(SameRects(Frame(), {{210, 305, 230, 325}}));
}

// A sprite showing one cell of a larger sheet: only the changed pixels inside the cell
// count, placed where the cell lies on the screen (its hot spot included).
TEST_F(DrawTreeTest, ChangedPixelsOfACellRepaintTheirPartOfTheCell) {
    auto* sheet = new DxSurface32();
    ASSERT_TRUE(sheet->Create(100, 100));
    // A 40 × 30 cell with its hot spot at 5, 5, taken from 20, 10 to 60, 40 of the sheet. At
    // position 300, 200 its corner lies at 295, 195.
    SPRITECELL cell{40, 30, 5, 5, 20, 10, 60, 40, 0};
    auto* sprite = new DxSprite(sheet, &cell, 0);
    root.AddChild(sprite);
    sprite->SetPosition(300, 200);
    EXPECT_TRUE(SameRects(Frame(), {{295, 195, 335, 225}}));
    RECT touched{50, 0, 80, 20};   // straddles the cell's top right corner
    sheet->Fill(&touched, 0xFFFFFF, 255);
    // The touched part meets the cell in 50, 10 to 60, 20 of the sheet. Less the cell's origin
    // that is 30, 0 to 40, 10, and from the corner 295, 195 it gives 325, 195 to 335, 205.
    EXPECT_TRUE(SameRects(Frame(), {{325, 195, 335, 205}}));
    RECT outside{0, 60, 10, 70};
    sheet->Fill(&outside, 0xFFFFFF, 255);
    EXPECT_TRUE(SameRects(Frame(), {})) << "pixels outside the cell change nothing on screen";
    // The sprite did not take ownership of the sheet, so the test gives up its own reference, and
    // does so after the sprite using the sheet is gone.
    sprite->Destroy();
    sheet->Release();
}

TEST_F(DrawTreeTest, ChangedPixelsOfAMovedSpriteRepaintWholeRectangles) {
    DxSurfaceSprite32* sprite = AddSprite(20, 20, 0, 0);
    Frame();
    RECT touched{0, 0, 2, 2};
    sprite->Fill(&touched, 0xFFFFFF, 255);
    sprite->SetPosition(40, 0);
    // A move outweighs the small 2 × 2 change: the old and the new place are both repainted whole.
    EXPECT_TRUE(SameRects(Frame(), {{0, 0, 20, 20}, {40, 0, 60, 20}}));
}

TEST_F(DrawTreeTest, NewBlendParametersRepaintTheWholeSprite) {
    DxSurfaceSprite32* sprite = AddSprite(30, 20, 10, 10);
    Frame();
    // Starts from the sprite's present parameters, so the fields that are not set here keep their
    // values.
    BLTPARAMS faded = sprite->Params();
    faded.flags = BLT_OPACITY;
    faded.level = 128;
    sprite->SetParams(faded);
    EXPECT_TRUE(SameRects(Frame(), {{10, 10, 40, 30}}));
    EXPECT_EQ(sprite->Params().level, 128);
    // The change is reported once; the commit inside the first Frame() settles it.
    EXPECT_TRUE(SameRects(Frame(), {}));
}

TEST_F(DrawTreeTest, ASpriteReleasesTheSurfaceItOwnsOnce) {
    auto* surface = new DxSurface32();
    ASSERT_TRUE(surface->Create(4, 4));
    // The count is now 2: one reference for the sprite to take over and one that keeps the surface
    // alive, so that its count can still be read after the sprite is gone.
    surface->AddRef();   // the test's own reference
    auto* sprite = new DxSprite(surface, nullptr, 0);
    root.AddChild(sprite);
    sprite->TakeOwnership();
    // The second call must change nothing. If it counted, Destroy would give back two references
    // and free the surface under the test.
    sprite->TakeOwnership();
    sprite->Destroy();
    EXPECT_EQ(surface->RefCount(), 1) << "the sprite gave back more or less than the one reference it took";

    surface->AddRef();
    sprite = new DxSprite(surface, nullptr, 0);
    root.AddChild(sprite);
    sprite->TakeOwnership();
    // Giving up the surface brings the count from 2 to 1 and must also end the ownership, or the
    // Destroy below would release it a second time.
    sprite->SetSurface(nullptr);
    EXPECT_EQ(surface->RefCount(), 1) << "a new surface gives back the owned one";
    sprite->Destroy();
    EXPECT_EQ(surface->RefCount(), 1);
    surface->Release();
}

TEST_F(DrawTreeTest, HotSpotShiftsTheScreenRectangle) {
    auto* sprite = AddSprite(30, 40, 0, 0);
    SPRITECELL cell{30, 40, 10, 20, 0, 0, 30, 40, 0};
    sprite->SetCell(&cell);
    sprite->SetPosition(100, 100);
    Frame();
    // The hot spot is the point of the cell that lands on the position: 100 - 10 = 90 and 100 - 20
    // = 80, with the size of 30 × 40 unchanged.
    EXPECT_EQ(sprite->CurrentRect(), (RECT{90, 80, 120, 120}));
}

TEST_F(DrawTreeTest, GroupPositionMovesItsChildrenButScaleMovesOnlyPositions) {
    auto* group = new DxDrawGroup();
    root.AddChild(group);
    group->SetPosition(10, 5);
    DxSurfaceSprite32* sprite = AddSprite(8, 8, 3, 4, group);
    Frame();
    // The group's position is added to the child's: 10 + 3 = 13 and 5 + 4 = 9.
    EXPECT_EQ(sprite->CurrentRect(), (RECT{13, 9, 21, 17}));
    group->SetScale(2, 2, 1);
    group->SetPosition(10, 5);
    Frame();
    // The child's position is doubled and the group's is not: 10 + 2 × 3 = 16 and 5 + 2 × 4 = 13.
    // The size stays 8 × 8.
    EXPECT_EQ(sprite->CurrentRect(), (RECT{16, 13, 24, 21})) << "the child's position is scaled, its size is not";
}

TEST_F(DrawTreeTest, HidingAGroupRepaintsItsChildrenAndDrawsThemNoMore) {
    auto* group = new DxDrawGroup();
    root.AddChild(group);
    AddSprite(10, 10, 0, 0, group);
    AddSprite(10, 10, 50, 0, group);
    Frame();
    group->Hide();
    // The places of both children are dirty although the children themselves did not change: what
    // lies behind them has to be painted again.
    EXPECT_TRUE(SameRects(Frame(), {{0, 0, 10, 10}, {50, 0, 60, 10}}));

    auto* target = new DxSurface32();
    ASSERT_TRUE(target->Create(64, 16));
    target->Fill(nullptr, 0x123456, 255);
    PaintContext context;
    context.target = target;
    context.clip = RECT{0, 0, 64, 16};
    // The fill above marked the target as modified. With the mark cleared, an empty rectangle
    // after Draw proves that nothing was written. The target is wide enough to cover both
    // children.
    target->ClearModifiedRect();
    root.Draw(context);
    EXPECT_TRUE(IsRectEmpty(target->ModifiedRect())) << "a hidden group drew its children";
    target->Release();
}

TEST_F(DrawTreeTest, ModeZeroMergesEverythingIntoOneRectangle) {
    AddSprite(10, 10, 0, 0);
    AddSprite(10, 10, 100, 50);
    // The one rectangle encloses both sprites, along with the untouched space between them.
    EXPECT_TRUE(SameRects(Frame(0), {{0, 0, 110, 60}}));
}

TEST_F(DrawTreeTest, ListDropsContainedRectanglesAndThe501st) {
    DirtyRectList list(1);
    list.Add({0, 0, 10, 10});
    list.Add({2, 2, 5, 5});
    EXPECT_EQ(list.Count(), 1) << "a contained rectangle was kept";
    // The larger rectangle takes the place of the smaller one, whose entry may stay in the list as
    // an empty rectangle that Rects() leaves out.
    list.Add({0, 0, 20, 20});
    EXPECT_TRUE(SameRects(Rects(list), {{0, 0, 20, 20}})) << "a containing rectangle must empty the ones inside it";
    list.Reset(1);
    // One pixel wide with a gap of one between them, so none contains another and each needs its
    // own entry. The last one kept is number 499, from 998 to 999; the next finds the list full
    // and is dropped.
    for (int i = 0; i < 501; ++i) list.Add({i * 2, 0, i * 2 + 1, 1});
    EXPECT_EQ(list.Count(), 500);
    EXPECT_EQ(list[499], (RECT{998, 0, 999, 1}));
}

TEST_F(DrawTreeTest, HitTestReportsTheTopmostSprite) {
    AddSprite(50, 50, 0, 0);
    DxSurfaceSprite32* upper = AddSprite(50, 50, 20, 20);
    Frame();
    // The point lies in both sprites, which overlap from 20 to 50 each way, so the answer depends
    // on the stacking order.
    POINT point{30, 30};
    ssView* hit = nullptr;
    root.OnMessage(VM_HITTEST, MessageArg(&point), MessageArg(&hit));
    EXPECT_EQ(hit, static_cast<ssView*>(upper));
    POINT outside{200, 200};
    // The hit is returned through a pointer, so it is cleared first; otherwise the upper sprite
    // found above would still be there after a miss.
    hit = nullptr;
    root.OnMessage(VM_HITTEST, MessageArg(&outside), MessageArg(&hit));
    EXPECT_EQ(hit, nullptr);
    EXPECT_EQ(outside.x, 200) << "a miss must restore the point";
}

TEST_F(DrawTreeTest, DetachingReportsThePaintedRectangleAndPassesTheActiveChildOn) {
    DxSurfaceSprite32* first = AddSprite(10, 10, 0, 0);
    DxSurfaceSprite32* second = AddSprite(10, 10, 20, 0);
    Frame();
    root.SetActiveChild(first);
    // The sprite was painted by the frame above, so on leaving it has a place to report to its
    // parent. It was also the active child, a role that goes to the one remaining.
    first->Release();
    EXPECT_TRUE(SameRects(root.reported, {{0, 0, 10, 10}}));
    EXPECT_EQ(root.ActiveChild(), static_cast<ssView*>(second));
    EXPECT_EQ(root.ChildCount(), 1);
}

TEST_F(DrawTreeTest, DestroyingAVisibleGroupRepaintsWhereItsChildrenWere) {
    auto* group = new DxDrawGroup();
    root.AddChild(group);
    AddSprite(10, 10, 5, 5, group);
    Frame();
    group->Destroy();
    // The group has no picture of its own; what gets reported is the place where its child was
    // painted.
    EXPECT_TRUE(SameRects(root.reported, {{5, 5, 15, 15}}));
}

TEST_F(DrawTreeTest, DispatchRoutesByKind) {
    // Answers 0 to every message; counts how often it was asked.
    struct Silent : DxDrawView {
        // The comparison is made first and adds 0 or 1, then the comma makes the result 0. Other
        // codes that reach the view are not counted, so the numbers below depend on the dispatches
        // alone.
        int OnMessage(int code, intptr_t, intptr_t) override { return asked += code == 0x5000, 0; }
        int asked = 0;
    };
    auto* a = new Silent();
    auto* b = new Silent();
    root.AddChild(a);
    root.AddChild(b);
    root.SetActiveChild(b);
    root.Dispatch(DispatchKind::ActiveChild, 0x5000, 0, 0);
    EXPECT_EQ(b->asked, 1) << "ActiveChild goes to the active child";
    root.Dispatch(DispatchKind::FirstChild, 0x5000, 0, 0);
    EXPECT_EQ(a->asked, 1) << "FirstChild goes to the first child";
    root.Dispatch(DispatchKind::Everyone, 0x5000, 0, 0);
    // One earlier call each, plus one each from this dispatch, makes 4.
    EXPECT_EQ(a->asked + b->asked, 4) << "Everyone goes to every child";
    EXPECT_EQ(root.Dispatch(DispatchKind::FindUnhandled, 0x5000, 0, 0), MessageArg(static_cast<ssView*>(a)))
        << "FindUnhandled returns the first child that does not handle the message";
    int count = 0;
    ssView plain;
    // A plain view answers code 0 by adding one to the counter behind the first argument, and
    // returns 1 for handled.
    EXPECT_EQ(plain.OnMessage(0, MessageArg(&count), 0), 1);
    EXPECT_EQ(count, 1);
    // 7 is none of the kinds used above; a view without children still answers 1.
    EXPECT_EQ(plain.Dispatch(static_cast<DispatchKind>(7), 0, 0, 0), 1);
}

TEST_F(DrawTreeTest, RepaintDrawsBackToFrontInsideTheClip) {
    DxSurfaceSprite32* lower = AddSprite(4, 4, 0, 0);
    DxSurfaceSprite32* upper = AddSprite(4, 4, 2, 0);
    lower->Fill(nullptr, 0x0000FF, 255);
    upper->Fill(nullptr, 0x00FF00, 255);
    Frame();
    auto* target = new DxSurface32();
    ASSERT_TRUE(target->Create(8, 4));
    PaintContext context;
    context.target = target;
    // The clip ends at x = 5, inside the upper sprite, which covers 2 to 6. Pixel 1 belongs to the
    // lower sprite alone, pixel 3 to both, and pixel 5 would be green if the clip were ignored.
    context.clip = RECT{0, 0, 5, 4};
    root.Draw(context);
    auto pixel = [&](int x) { return *reinterpret_cast<const uint32_t*>(target->PixelAddress(x, 1)); };
    EXPECT_EQ(pixel(1), 0x000000FFu);
    EXPECT_EQ(pixel(3), 0x0000FF00u) << "the sprite added last is drawn on top";
    EXPECT_EQ(pixel(5), 0u) << "drawing went outside the clip";
    target->Release();
}

TEST_F(DrawTreeTest, AChildAddedBelowIsDrawnUnderTheOthersAndRepainted) {
    DxSurfaceSprite32* upper = AddSprite(4, 4, 2, 0);
    upper->Fill(nullptr, 0x00FF00, 255);
    Frame();
    auto* lower = new DxSurfaceSprite32(4, 4);
    lower->Fill(nullptr, 0x0000FF, 255);
    root.AddChildBelow(lower);
    // The first child is the bottom one and the last child the top one; drawing goes from first to
    // last.
    EXPECT_EQ(root.FirstChild(), static_cast<ssView*>(lower));
    EXPECT_EQ(root.LastChild(), static_cast<ssView*>(upper));
    // The sprite above is not dirty itself, even though the new one overlaps it from 2 to 4.
    EXPECT_TRUE(SameRects(Frame(), {RECT{0, 0, 4, 4}})) << "the view joining below is painted";
    auto* target = new DxSurface32();
    ASSERT_TRUE(target->Create(8, 4));
    PaintContext context;
    context.target = target;
    context.clip = RECT{0, 0, 8, 4};
    root.Draw(context);
    auto pixel = [&](int x) { return *reinterpret_cast<const uint32_t*>(target->PixelAddress(x, 1)); };
    EXPECT_EQ(pixel(1), 0x000000FFu);
    EXPECT_EQ(pixel(3), 0x0000FF00u) << "the view added below is drawn under the others";
    target->Release();
}

int g_assertions = 0;
// Counts instead of stopping the program, so the test can run past the depth of the stack.
void CountAssertion(const char*, const char*, int) { ++g_assertions; }

// Groups nested deeper than the matrix stack: the ones past its depth are left out, and
// the stack stays balanced, so a sibling drawn after them is placed through its own
// group's matrix.
TEST_F(DrawTreeTest, GroupsDeeperThanTheMatrixStackLeaveTheOthersInPlace) {
    g_assertions = 0;
    lib::AssertHandler previous = lib::SetAssertHandler(&CountAssertion);
    // The root takes a level, and each group of the chain one more: the innermost one
    // holds the stack's last free level but one.
    constexpr int kChain = kMatrixStackDepth - 3;
    DxDrawGroup* group = nullptr;
    for (int i = 0; i < kChain; ++i) {
        auto* inner = new DxDrawGroup();
        (group != nullptr ? group : &root)->AddChild(inner);
        // Each group shifts by one pixel, so the x of a sprite shows how many groups of the chain
        // it was placed through.
        inner->SetPosition(1, 0);
        group = inner;
    }
    DxDrawGroup* deep = group;
    // Five more groups under the innermost one go past the end of the stack.
    for (int i = 0; i < 5; ++i) {
        auto* inner = new DxDrawGroup();
        deep->AddChild(inner);
        deep = inner;
    }
    DxSurfaceSprite32* lost = AddSprite(2, 2, 0, 0, deep);
    // Added to the same group after the deep chain, so it is visited after it. A pop without a
    // matching push down there would leave this sprite with the wrong matrix.
    DxSurfaceSprite32* sibling = AddSprite(2, 2, 0, 0, group);
    sibling->Fill(nullptr, 0x00FF00, 255);
    // The sibling lies at kChain, one pixel for each group above it, and the lost sprite adds no
    // rectangle.
    EXPECT_TRUE(SameRects(Frame(), {{kChain, 0, kChain + 2, 2}}));
    EXPECT_EQ(sibling->CurrentRect(), (RECT{kChain, 0, kChain + 2, 2}));
    EXPECT_TRUE(IsRectEmpty(lost->CurrentRect())) << "a sprite past the stack's depth was placed";
    EXPECT_EQ(ViewMatrices().Depth(), 1);

    auto* target = new DxSurface32();
    ASSERT_TRUE(target->Create(kChain + 4, 2));
    PaintContext context;
    context.target = target;
    context.clip = RECT{0, 0, kChain + 4, 2};
    root.Draw(context);
    auto pixel = [&](int x) { return *reinterpret_cast<const uint32_t*>(target->PixelAddress(x, 0)); };
    EXPECT_EQ(pixel(kChain), 0x0000FF00u) << "the sibling was drawn elsewhere";
    // This is where the sibling would land if the shifts of four groups were missing from its
    // matrix.
    EXPECT_EQ(pixel(kChain - 4), 0u);
    EXPECT_EQ(ViewMatrices().Depth(), 1);
    target->Release();
    // At least one, because collecting and drawing both walk the deep chain.
    EXPECT_GE(g_assertions, 1) << "the refused push reports the assertion";
    lib::SetAssertHandler(previous);
}

}  // namespace
}  // namespace DxDraw
