#include "dxdraw/under_cache.h"

#include <cstdint>
#include <cstring>

#include "dxdraw/draw_tree.h"

namespace DxDraw {
namespace {

int64_t Area(const RECT& r) { return IsRectEmpty(r) ? 0 : int64_t(RectWidth(r)) * RectHeight(r); }

// Whether the union of two rectangles is itself a rectangle (it is then their bounds).
bool UnionIsRect(const RECT& a, const RECT& b) {
    return Area(UnionRects(a, b)) == Area(a) + Area(b) - Area(IntersectRects(a, b));
}

// A copy of `rect` of `from` onto `to` at (x, y), pixel for pixel.
void CopyPixels(DxSurface32& to, int x, int y, DxSurface32& from, const RECT& rect) {
    const BLTPARAMS copy{};
    to.Blt(x, y, &from, &rect, nullptr, &copy);
}

// T 255 for a row of pixels, their colours kept: what a wholly transparent pixel of the
// sprite leaves.  Word by word, which the compiler turns into vector steps (a capture
// runs in every frame that repaints under the sprite, a fade's included).
void TakeT255(uint8_t* row, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, row + 4 * i, 4);
        pixel |= 0xFF000000u;
        std::memcpy(row + 4 * i, &pixel, 4);
    }
}

}  // namespace

void UnderLayerCache::NoteChangesUnder(const DirtyRectList& list) {
    for (int i = 0; i < list.Count() && !IsRectEmpty(m_rcKept); ++i) {
        if (!IsRectEmpty(IntersectRects(list[i], m_rcKept))) m_rcKept = RECT{0, 0, 0, 0};
    }
}

void UnderLayerCache::NoteSprite(DirtyRectList& list, const RECT& rect, bool reshaped) {
    if (reshaped || rect != m_rcSprite) {
        m_rcKept = RECT{0, 0, 0, 0};
        m_rcSprite = rect;
    }
    if (!IsRectEmpty(rect)) list.OfferUnderCache(this);
}

void UnderLayerCache::Capture(DxSurface32& target, const RECT& clip) {
    const RECT area = IntersectRects(IntersectRects(clip, m_rcSprite), RECT{0, 0, target.Width(), target.Height()});
    if (IsRectEmpty(area) || RectContains(m_rcKept, area)) return;
    const int width = RectWidth(m_rcSprite), height = RectHeight(m_rcSprite);
    if (m_pPixels == nullptr || m_pPixels->Width() != width || m_pPixels->Height() != height) {
        m_pPixels.Reset(new DxSurface32());
        m_rcKept = RECT{0, 0, 0, 0};
        if (!m_pPixels->Create(width, height)) {
            m_pPixels.Reset();
            return;
        }
    }
    CopyPixels(*m_pPixels, area.left - m_rcSprite.left, area.top - m_rcSprite.top, target, area);
    if (KeepsWhatTransparentPixelsLeave()) {
        const RECT kept = OffsetRect(area, -m_rcSprite.left, -m_rcSprite.top);
        for (int y = kept.top; y < kept.bottom; ++y) TakeT255(m_pPixels->PixelAddress(kept.left, y), RectWidth(kept));
        m_pPixels->AddDirtyRect(&kept);
    }
    // Pixels taken beside the kept area join it only where the two make one rectangle; a
    // bounding rectangle would claim pixels that were never taken.
    if (IsRectEmpty(m_rcKept) || RectContains(area, m_rcKept) || !UnionIsRect(area, m_rcKept))
        m_rcKept = Area(area) >= Area(m_rcKept) ? area : m_rcKept;
    else
        m_rcKept = UnionRects(area, m_rcKept);
}

bool UnderLayerCache::KeepsWhatTransparentPixelsLeave() const { return m_sprite.Params().flags == BLT_USEALPHA; }

bool UnderLayerCache::Holds(const RECT& rect) const {
    return !IsRectEmpty(rect) && RectContains(m_rcKept, rect) && m_pPixels != nullptr;
}

void UnderLayerCache::DrawSpriteOver(DxSurface32& target, const RECT& rect) const {
    const SPRITECELL& cell = m_sprite.Cell();
    RECT source{cell.left, cell.top, cell.right, cell.bottom};
    int x = m_sprite.CurrentRect().left, y = m_sprite.CurrentRect().top;
    if (KeepsWhatTransparentPixelsLeave()) {
        const RECT ink = IntersectRects(m_sprite.InkBounds(), source);
        x += ink.left - source.left;
        y += ink.top - source.top;
        source = ink;
    }
    const POINT origin{m_rcSprite.left, m_rcSprite.top};
    if (IsRectEmpty(source) || m_sprite.Surface() == nullptr || !m_sprite.IsVisible()) {
        // Nothing of the sprite shows here: the kept pixels alone.
        CopyPixels(target, rect.left, rect.top, *m_pPixels, OffsetRect(rect, -origin.x, -origin.y));
        return;
    }
    target.BltOver(x, y, m_sprite.Surface(), &source, &rect, &m_sprite.Params(), *m_pPixels, origin);
}

}  // namespace DxDraw
