// game/assets/lettering.cpp — text for the generated pictures (see lettering.h).
#include "lettering.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "dxdraw/dxfont.h"
#include "lib/text.h"

namespace orvessa {

namespace {

// The IPA faces that scripts/install-deps installs; proportional ones read best in titles.
const char16_t* FaceName(Face face) { return face == Face::Mincho ? u"IPAPMincho" : u"IPAPGothic"; }

// Coverage 0..1 of the rendered text, one value per pixel of a width × height cell row.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> cover;
    float At(int x, int y) const {
        return (x < 0 || y < 0 || x >= width || y >= height) ? 0.0f : cover[size_t(y) * width + x];
    }
};

class Font {
public:
    Font(Face face, int size) : m_pFont(new DxDraw::DxFont) {
        if (!m_pFont->SetFont(FaceName(face), size))
            throw std::runtime_error("no font file for the IPA faces (scripts/install-deps installs them)");
        m_text.pFont = m_pFont;
        m_text.flags = DxDraw::TEXT_ANTIALIAS | DxDraw::TEXT_PROPORTIONAL;
    }
    ~Font() { m_pFont->Release(); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    DxDraw::DxTextData& Text() { return m_text; }

private:
    DxDraw::DxFont* m_pFont;
    DxDraw::DxTextData m_text;
};

// One text renderer serves every thread: the fonts and their rendering are taken under
// this lock (the painting of the mask is not).
std::mutex g_fontLock;

// The fonts made so far, by face and size: loading a face is the slow part of lettering.
// Called under g_fontLock.
Font& CachedFont(Face face, int size) {
    static std::map<std::pair<Face, int>, std::unique_ptr<Font>> fonts;
    std::unique_ptr<Font>& font = fonts[{face, size}];
    if (!font) font = std::make_unique<Font>(face, size);
    return *font;
}

int MeasureWidth(Font& font, const std::u16string& text, DxDraw::DxImage& target) {
    font.Text().Begin(&target);
    const int width = font.Text().MeasureString(text);
    font.Text().End();
    return width;
}

// Renders white glyphs on black and keeps the red channel as coverage (the renderer's
// anti-aliased coverage runs 0..240).
Mask RenderMask(std::string_view utf8, const TextStyle& style) {
    const std::u16string text = lib::Utf8ToUtf16(utf8);
    const std::lock_guard<std::mutex> lock(g_fontLock);
    Font& font = CachedFont(style.face, style.size);
    Canvas scratch(8, 8);
    Mask mask;
    mask.width = MeasureWidth(font, text, scratch.Surface()) + style.size / 4 + 2;
    mask.height = style.size + style.size / 4;
    Canvas cell(mask.width, mask.height);
    cell.Surface().Fill(nullptr, 0x000000, 255);
    DxDraw::DxTextData& data = font.Text();
    data.rect = DxDraw::RECT{0, 0, mask.width, mask.height};
    data.cursorX = data.cursorY = 0;
    data.textColor = 0xFFFFFF;
    data.Begin(&cell.Surface());
    for (char16_t c : text) cell.Surface().DrawChar(data, c);
    data.End();
    mask.cover.resize(size_t(mask.width) * mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            mask.cover[size_t(y) * mask.width + x] = std::min(1.0f, cell.Surface().PixelAddress(x, y)[2] / 240.0f);
    return mask;
}

// The mask grown by `radius` pixels (the largest coverage within a disc).
Mask Dilate(const Mask& mask, int radius) {
    Mask grown = mask;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            float best = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                    if (dx * dx + dy * dy <= radius * radius + radius) best = std::max(best, mask.At(x + dx, y + dy));
            grown.cover[size_t(y) * mask.width + x] = best;
        }
    }
    return grown;
}

void PaintMask(Canvas& canvas, int x, int y, const Mask& mask, const TextStyle& style, bool gradient, Rgba flat) {
    for (int my = 0; my < mask.height; ++my) {
        const Rgba colour = gradient ? Mix(style.top, style.bottom, float(my) / float(style.size)) : flat;
        for (int mx = 0; mx < mask.width; ++mx) {
            const float c = mask.cover[size_t(my) * mask.width + mx];
            if (c > 0) canvas.Blend(x + mx, y + my, colour, c);
        }
    }
}

}  // namespace

int TextWidth(std::string_view text, const TextStyle& style) {
    const std::lock_guard<std::mutex> lock(g_fontLock);
    Font& font = CachedFont(style.face, style.size);
    Canvas scratch(8, 8);
    return MeasureWidth(font, lib::Utf8ToUtf16(text), scratch.Surface());
}

void Letter(Canvas& canvas, int x, int y, std::string_view text, const TextStyle& style) {
    const Mask mask = RenderMask(text, style);
    if (style.shadow.a > 0) {
        const Mask soft = Dilate(mask, 1);
        PaintMask(canvas, x + style.shadowOffset, y + style.shadowOffset, soft, style, false, style.shadow);
    }
    if (style.outline.a > 0 && style.outlineWidth > 0)
        PaintMask(canvas, x, y, Dilate(mask, style.outlineWidth), style, false, style.outline);
    PaintMask(canvas, x, y, mask, style, true, {});
}

void LetterCentred(Canvas& canvas, int centreX, int y, std::string_view text, const TextStyle& style) {
    Letter(canvas, centreX - TextWidth(text, style) / 2, y, text, style);
}

}  // namespace orvessa
