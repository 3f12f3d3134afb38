// game/hover_tracker.h — which of a list of rectangles the pointer is on, and whether that
// changed: the choice, the turn screen and the page end's button bar highlight the item
// under the pointer with it.
//
// A rectangle holds a point when left <= x <= right − 1 and top <= y <= bottom − 1 (right
// and bottom exclusive); the first rectangle in list order that holds it wins.  The
// tracker keeps the index it last reported entering, so leaving every rectangle is
// reported once (changed) and a pointer resting on one item reports no change.
#pragma once

#include <cstdint>

#include "dxdraw/rect.h"

namespace DxDraw {
class DrawView;
}

namespace game {

// True when the rectangle holds the point (right and bottom exclusive).
constexpr bool RectHoldsPoint(const DxDraw::RECT& rect, int x, int y) {
    return rect.left <= x && x <= rect.right - 1 && rect.top <= y && y <= rect.bottom - 1;
}

// The index of the first of `count` rectangles holding the point, or −1.
int FirstRectHolding(const DxDraw::RECT* rects, int count, int x, int y);

class HoverTracker {
public:
    HoverTracker() { ResetHover(); }

    // Nothing hovered, nothing kept, no pointer position seen.
    void ResetHover();
    // The index of the rectangle under (x, y), or −1.  With a view, the point is first
    // turned into the view's coordinates (the rectangles are then the view's).
    int TrackHover(const DxDraw::RECT* rects, int count, int x, int y, DxDraw::DrawView* view);

    int32_t LastHit() const { return m_nLastHit; }
    int32_t KeptIndex() const { return m_nKept; }
    int32_t PreviousHovered() const { return m_nPrevious; }
    int32_t Hovered() const { return m_nHovered; }
    bool Changed() const { return m_nChanged != 0; }
    int32_t LastX() const { return m_nLastX; }
    int32_t LastY() const { return m_nLastY; }

private:
    int32_t m_nLastHit;    // the rectangle of the last call, −1 none, −2 before any call
    int32_t m_nKept;       // the rectangle last entered, −1 after leaving, −2 before any
    int32_t m_nPrevious;   // the hovered index before the last change
    int32_t m_nHovered;    // the index reported as hovered
    int32_t m_nChanged;    // the last call changed the hovered index
    int32_t m_nLastX;      // the point of the last call that got to the end, −1 before
    int32_t m_nLastY;
};
static_assert(sizeof(HoverTracker) == 28, "the tracker is seven 32-bit fields");

}  // namespace game
