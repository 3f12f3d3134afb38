#include "game/hover_tracker.h"

#include "dxdraw/draw_tree.h"

namespace game {

int FirstRectHolding(const DxDraw::RECT* rects, int count, int x, int y) {
    for (int i = 0; i < count; ++i) {
        if (RectHoldsPoint(rects[i], x, y)) return i;
    }
    return -1;
}

void HoverTracker::ResetHover() {
    m_nLastHit = -2;
    m_nKept = -2;
    m_nPrevious = -1;
    m_nHovered = -1;
    m_nChanged = 0;
    m_nLastX = -1;
    m_nLastY = -1;
}

// Entering a rectangle (or moving on the one kept) answers at once, without noting the
// point; only resting, leaving and staying outside note it.  So a pointer that entered
// an item counts as moved at the next call and reports the item again, unchanged.
int HoverTracker::TrackHover(const DxDraw::RECT* rects, int count, int x, int y, DxDraw::DrawView* view) {
    if (view != nullptr) {
        DxDraw::POINT point{x, y};
        view->ScreenToLocal(&point, 1);
        x = point.x;
        y = point.y;
    }
    m_nChanged = 0;
    const int hit = FirstRectHolding(rects, count, x, y);
    m_nLastHit = hit;
    const bool moved = x != m_nLastX || y != m_nLastY;
    if (hit != -1 && (hit != m_nKept || moved)) {
        m_nPrevious = m_nHovered;
        m_nHovered = hit;
        m_nChanged = hit != m_nPrevious;
        m_nKept = hit;
        return hit;
    }
    if (hit == -1 && m_nKept != -1) {
        m_nPrevious = m_nHovered;
        m_nKept = -1;
        m_nChanged = 1;
        m_nHovered = -1;
    }
    m_nLastX = x;
    m_nLastY = y;
    return m_nHovered;
}

}  // namespace game
