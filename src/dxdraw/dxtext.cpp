// dxdraw/dxtext.cpp — DxTextData (nesting, measuring) and DrawChar of DxSurface32: the
// cursor, wrapping at the right edge, scrolling at the bottom, the callback events and
// the shadow, outline and bold passes.
#include "dxdraw/dxfont.h"

#include <cstddef>
#include <cstring>

#include "lib/assert.h"

namespace DxDraw {

void DxTextData::Begin(DxImage* target) {
    if (m_BeginCount++ == 0 && pFont) pFont->Begin(state, target, Mode());
}

void DxTextData::End() {
    TAMSEL_ASSERT(m_BeginCount, "dxdraw/dxdraw", 236);
    if (m_BeginCount == 0) return;
    if (--m_BeginCount == 0 && pFont) pFont->End(state);
}

namespace {

// Half-width characters: code points 0-255 and the half-width katakana U+FF61-U+FF9F.
bool IsHalfWidth(uint32_t c) { return c <= 0xFF || (c >= 0xFF61 && c <= 0xFF9F); }

}  // namespace

// Height: the font height.  Width: with TEXT_PROPORTIONAL the glyph advance; otherwise
// half the height for half-width characters and the full height for the others.
void DxTextData::MeasureChar(uint32_t character, int& width, int& height, const DxDC* hdc) {
    TAMSEL_ASSERT(hdc!=NULL || m_BeginCount!=0, "dxdraw/dxdraw", 246);
    const int fontHeight = pFont ? pFont->Height() : 0;
    height = fontHeight;
    if ((flags & TEXT_PROPORTIONAL) && pFont)
        width = pFont->Advance(character, Mode());
    else
        width = IsHalfWidth(character) ? fontHeight / 2 : fontHeight;
}

int DxTextData::MeasureString(std::u16string_view text, const DxDC* dc) {
    int total = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        int w = 0, h = 0;
        MeasureChar(c, w, h, dc);
        total += w + charSpacing;
    }
    return total;
}

// [SECTION] DrawChar

namespace {

// Moves the pixels of `area` up by `distance` rows (rows that would come from below the
// area are left as they were; the caller clears them).
void ScrollUp(DxImage& image, const RECT& area, int distance) {
    // A line spacing below minus the glyph height makes the distance negative: nothing is
    // moved then, rather than rows read from above the picture.
    if (distance <= 0) return;
    const RECT on = IntersectRects(area, RECT{0, 0, image.Width(), image.Height()});
    const size_t bytes = size_t(RectWidth(on)) * 4;
    for (int y = on.top; y + distance < on.bottom; ++y)
        std::memmove(image.PixelAddress(on.left, y), image.PixelAddress(on.left, y + distance), bytes);
}

// The glyph passes at (x, y) with the glyph's own size (w, h).
void DrawWithEffects(DxTextData& text, int x, int y, int w, int h) {
    DxFont& font = *text.pFont;
    const bool bold = text.flags & TEXT_BOLD;
    const bool outline = text.flags & (TEXT_OUTLINE | TEXT_OUTLINE_ONLY);
    auto blend = [&](int px, int py, uint32_t stored) {
        font.BlendGlyph(text.state, px, py, w, h, SwapRedAndBlue(stored));
    };
    if (text.flags & TEXT_SHADOW) {
        // An outlined shadow adds the whole 3 × 3 block, (x + 1, y + 1) included, so that
        // position is blended twice (unlike the outline, which leaves its centre out).
        blend(x + 1, y + 1, text.shadowColor);
        if (outline) {
            for (int dy = 0; dy <= 2; ++dy)
                for (int dx = 0; dx <= 2; ++dx) blend(x + dx, y + dy, text.shadowColor);
            if (bold)
                for (int dy = 0; dy <= 2; ++dy) blend(x + 3, y + dy, text.shadowColor);
        } else if (bold) {
            blend(x + 2, y + 1, text.shadowColor);
        }
    }
    if (outline) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0) blend(x + dx, y + dy, text.outlineColor);
        if (bold)
            for (int dy = -1; dy <= 1; ++dy) blend(x + 2, y + dy, text.outlineColor);
    }
    if (!(text.flags & TEXT_OUTLINE_ONLY)) {
        blend(x, y, text.textColor);
        if (bold) blend(x + 1, y, text.textColor);
    }
}

}  // namespace

bool DxSurface32::DrawChar(DxTextData& text, uint32_t character) {
    if (text.Notify(this, TEXT_EV_BEFORE, character) == 1) return true;
    text.Begin(this);
    int glyphWidth = 0, glyphHeight = 0;
    text.MeasureChar(character, glyphWidth, glyphHeight);
    const int w = glyphWidth + text.charSpacing, h = glyphHeight + text.lineSpacing;
    // A line feed takes no room on its line: one after a full line must not wrap first,
    // or every line that fills the area would be followed by an empty one.
    if (character != '\n' && RectWidth(text.rect) < text.cursorX + w) {
        text.cursorY += h;
        text.cursorX = 0;
        text.Notify(this, TEXT_EV_WRAPPED, character);
    }
    if (RectHeight(text.rect) < text.cursorY + h - text.lineSpacing) {
        if (text.Notify(this, TEXT_EV_SCROLL, character) == 0) ScrollUp(*this, text.rect, h);
        text.cursorY -= h;
        const RECT strip{text.rect.left, std::max(text.rect.bottom - h, 0), text.rect.right,
                         text.rect.bottom};
        Fill(&strip, 0, 0);
        AddDirtyRect(&text.rect);
    }
    const DxTextData* pData = &text;
    TAMSEL_ASSERT(pData->pFont, "dxdraw/dxsurface", 500);
    bool drawn = false;
    if (text.pFont && text.state.dc) {
        drawn = true;
        if (character == '\n') {
            text.cursorX = 0;
            text.cursorY += glyphHeight;
            text.Notify(this, TEXT_EV_LINEFEED, character);
        } else {
            const int x = text.rect.left + text.cursorX, y = text.rect.top + text.cursorY;
            text.pFont->RenderGlyph(character, text.Mode());
            DrawWithEffects(text, x, y, glyphWidth, glyphHeight);
            text.cursorX += glyphWidth;
            // What the passes changed: the glyph's ink, moved by each pass (bold and the
            // shadow one pixel right, the shadow one down, the outline one all round).
            const RECT ink = text.pFont->InkCell(glyphWidth, glyphHeight);
            if (!IsRectEmpty(ink)) {
                const int bold = (text.flags & TEXT_BOLD) ? 1 : 0;
                const int shadow = (text.flags & TEXT_SHADOW) ? 1 : 0;
                RECT touched{x + ink.left, y + ink.top, x + ink.right + bold + shadow, y + ink.bottom + shadow};
                if (text.flags & (TEXT_OUTLINE | TEXT_OUTLINE_ONLY))
                    touched = RECT{touched.left - 1, touched.top - 1, touched.right + 1, touched.bottom + 1};
                AddDirtyRect(&touched);
            }
            text.Notify(this, TEXT_EV_DRAWN, character);
        }
    }
    text.End();
    return drawn;
}

}  // namespace DxDraw
