// dxdraw/under_cache.h — what lies under one sprite, kept so that a repaint inside that
// sprite need not draw the views under it again.
//
// Text typed letter by letter over a tinted panel changes a few glyphs' worth of pixels
// a frame while everything under the text stays as it was.  Repainting such a rectangle
// the plain way clears it, copies the picture, blends the panel and only then blends the
// text.  The cache holds the back buffer's pixels as they were just before the sprite was
// drawn over them, for the part of the sprite's rectangle repainted since anything under
// it last changed; the screen (dxdraw/screen_surface.h) draws the tree from the sprite
// up, the sprite blending over those kept pixels straight into the back buffer (one
// pass instead of a copy and a blend), which gives the same pixels as the plain repaint.
//
// What keeps it right: while a frame's dirty rectangles are collected (in drawing order)
// the sprite hands the cache the rectangles collected before its own, which are every
// change under it (and the rectangles views left when they went); one that meets the
// kept area drops it, and so does a move, a new cell, new blend parameters or a group
// above the sprite shown or hidden.  Only a sprite that took part in this frame's
// collection offers its cache.  Main thread only; the pixels are
// allocated at the first capture and again when the sprite's size changes.
#pragma once

#include "dxdraw/dxsurface.h"
#include "dxdraw/rect.h"
#include "lib/ref.h"

namespace DxDraw {

class DirtyRectList;
class DxSprite;

class UnderLayerCache {
public:
    explicit UnderLayerCache(const DxSprite& sprite) : m_sprite(sprite) {}

    const DxSprite& Sprite() const { return m_sprite; }

    // While collecting: `list` holds what was collected before the sprite.
    void NoteChangesUnder(const DirtyRectList& list);
    // While collecting: the sprite is drawn at `rect` this frame; `reshaped` when it moved,
    // was shown or hidden, re-celled or given other blend parameters.  A sprite on the
    // screen offers the cache to the list's owner (DirtyRectList::UnderCache).
    void NoteSprite(DirtyRectList& list, const RECT& rect, bool reshaped);

    // While drawing, just before the sprite blends onto `target` within `clip`: keeps
    // the pixels there unless the kept area already holds them.
    void Capture(DxSurface32& target, const RECT& clip);
    // True when the kept pixels are what the sprite leaves under its wholly transparent
    // pixels, so that a restored rectangle needs the sprite drawn only where it has ink:
    // a sprite blended as a copy with its alpha (BLT_USEALPHA alone) keeps the colour
    // under such a pixel and takes its T 255, and reads nothing else there.
    bool KeepsWhatTransparentPixelsLeave() const;
    // Whether all of `rect` (not empty) is kept.
    bool Holds(const RECT& rect) const;
    // While drawing a rectangle the cache holds, in the sprite's place: writes `rect` of
    // `target` as copying the kept pixels there and then drawing the sprite would, the
    // sprite blended over the kept pixels in one pass (only where it may have ink when
    // the kept pixels are what its transparent pixels leave).
    void DrawSpriteOver(DxSurface32& target, const RECT& rect) const;

    // The part of the sprite's rectangle whose pixels are kept (screen coordinates).
    const RECT& KeptArea() const { return m_rcKept; }

private:
    const DxSprite& m_sprite;
    lib::Ref<DxSurface32> m_pPixels;   // the sprite's size; (0, 0) is m_rcSprite's corner
    RECT m_rcSprite{0, 0, 0, 0};       // where the sprite was drawn when collected last
    RECT m_rcKept{0, 0, 0, 0};
};

}  // namespace DxDraw
