// dxdraw/rect.h — the rectangle and point of the graphics code.  A rectangle is left/top
// inclusive and right/bottom exclusive; it is empty when right <= left or bottom <= top.
// The helpers never allocate and treat every empty rectangle alike.
#pragma once

#include <algorithm>

namespace DxDraw {

struct RECT {
    int left, top, right, bottom;
};

struct POINT {
    int x, y;
};

constexpr bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

constexpr int RectWidth(const RECT& r) { return r.right - r.left; }
constexpr int RectHeight(const RECT& r) { return r.bottom - r.top; }

constexpr bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The common part of a and b; {0,0,0,0} when they do not overlap.
constexpr RECT IntersectRects(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return IsRectEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

// The smallest rectangle holding a and b; an empty operand adds nothing.
constexpr RECT UnionRects(const RECT& a, const RECT& b) {
    if (IsRectEmpty(a)) return IsRectEmpty(b) ? RECT{0, 0, 0, 0} : b;
    if (IsRectEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

constexpr RECT OffsetRect(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// True when `inner` lies wholly inside `outer` (an empty `inner` always does).
constexpr bool RectContains(const RECT& outer, const RECT& inner) {
    return IsRectEmpty(inner) || (inner.left >= outer.left && inner.top >= outer.top &&
                                  inner.right <= outer.right && inner.bottom <= outer.bottom);
}

// The parts of `outer` that lie outside `inner`, as at most four rectangles that do not
// overlap (the band above, the band below, and the pieces left and right between them),
// stored from parts[0] on; returns how many (none empty).
constexpr int RectsOutside(const RECT& outer, const RECT& inner, RECT parts[4]) {
    const RECT in = IntersectRects(outer, inner);
    if (IsRectEmpty(outer)) return 0;
    if (IsRectEmpty(in)) {
        parts[0] = outer;
        return 1;
    }
    const RECT candidates[4] = {RECT{outer.left, outer.top, outer.right, in.top},
                                RECT{outer.left, in.bottom, outer.right, outer.bottom},
                                RECT{outer.left, in.top, in.left, in.bottom},
                                RECT{in.right, in.top, outer.right, in.bottom}};
    int count = 0;
    for (const RECT& part : candidates)
        if (!IsRectEmpty(part)) parts[count++] = part;
    return count;
}

}  // namespace DxDraw
