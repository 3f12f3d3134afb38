// dxdraw/dxfont.cpp — DxFont: FreeType faces at the font height and at 4 × the height,
// the 8-bit work image the glyph is rasterised into, and the coverage blend.
#include "dxdraw/dxfont.h"
#include "dxdraw/glyph_blend.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>


#include "lib/assert.h"

namespace DxDraw {

namespace {

constexpr uint8_t kInkLevel = 15;     // grey level of the ink in the work image
constexpr int kMaxFaceChars = 31;

// The one FreeType library of the program (made on first use, never torn down: faces
// may outlive any owner we could give it).
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

}  // namespace

void DxFont::FaceDeleter::operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }

DxFont::DxFont() = default;

DxFont::~DxFont() {
    TAMSEL_ASSERT(m_nBeginCount==0, "dxdraw/dxdraw", 640);
    FreeFont();
}

void DxFont::FreeFont() {
    if (m_work && m_workDc) m_work->ReleaseDC();
    m_workDc = nullptr;
    m_work.reset();
    m_normal.reset();
    m_large.reset();
    m_coverage.clear();
    m_glyphs.clear();
    m_advances.clear();
    m_lastChar = 0;
}

bool DxFont::LoadFace(const port::FontFile& file, int pixelHeight, FacePtr& out, int& ascent) {
    FT_Face face = nullptr;
    if (!Library() || FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0)
        return false;
    out.reset(face);
    // The height is the character cell (ascent + descent), as a positive GDI height is.
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, FT_Long(pixelHeight) * 64, 0, 0};
    if (FT_Request_Size(face, &request) != 0) return false;
    ascent = int((face->size->metrics.ascender + 32) >> 6);
    return true;
}

bool DxFont::SetFontFile(const port::FontFile& file, const std::u16string& face, int height) {
    m_nHeight = height;
    m_face = face.substr(0, kMaxFaceChars);
    TAMSEL_ASSERT(m_nBeginCount == 0, "dxdraw/dxdraw", 684);
    FreeFont();
    if (height < 1 || height * 4 > kMaxPictureSide) return false;
    if (!LoadFace(file, height * 4, m_large, m_largeAscent) ||
        !LoadFace(file, height, m_normal, m_normalAscent)) {
        FreeFont();
        return false;
    }
    m_work = std::make_unique<DxImage>(8);
    const int cellWidth = height + height / 2;
    if (!m_work->Create(cellWidth * 4, height * 4)) {
        FreeFont();
        return false;
    }
    m_workDc = m_work->GetDC();
    m_coverageWidth = cellWidth;
    m_coverage.assign(size_t(cellWidth) * height, 0);
    return true;
}

void DxFont::Begin(TextBeginState& state, DxImage* target, int mode) {
    if (m_nBeginCount++ == 0) {
        state.mode = mode;
        state.target = target;
        state.dc = target ? target->GetDC() : nullptr;
        m_lastChar = 0;
    }
}

void DxFont::End(TextBeginState& state) {
    TAMSEL_ASSERT(m_nBeginCount, "dxdraw/dxdraw", 728);
    if (m_nBeginCount == 0) return;
    if (--m_nBeginCount == 0) {
        if (state.dc) state.target->ReleaseDC();
        state = TextBeginState{};
        m_lastChar = 0;
    }
}

int DxFont::Advance(uint32_t character, int mode) {
    const uint64_t key = uint64_t(mode) << 32 | character;
    if (auto known = m_advances.find(key); known != m_advances.end()) return known->second;
    FT_Face face = mode ? m_large.get() : m_normal.get();
    if (!face || FT_Load_Char(face, character, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return 0;
    const int pixels = int((face->glyph->advance.x + 32) >> 6);
    const int advance = mode ? pixels / 4 : pixels;
    if (m_advances.size() >= kGlyphCacheCapacity) m_advances.clear();
    m_advances.emplace(key, advance);
    return advance;
}

// [SECTION] Rendering

namespace {

// Copies a monochrome FreeType bitmap into the work image with its origin at (0, 0) of
// the character cell: ink pixels become level 15, the rest stays 0.  Whatever falls
// outside the work image is cut.
void PlotGlyph(DxImage& work, const FT_GlyphSlot slot, int ascent) {
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
    const int left = slot->bitmap_left, top = ascent - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + int(row);
        if (y < 0 || y >= work.Height()) continue;
        const uint8_t* bits = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
        uint8_t* out = work.PixelAddress(0, y);
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = left + int(col);
            if (x < 0 || x >= work.Width()) continue;
            if (bits[col >> 3] & (0x80 >> (col & 7))) out[x] = kInkLevel;
        }
    }
}

}  // namespace

void DxFont::RenderGlyph(uint32_t character, int mode) {
    if (!m_work || (character == m_lastChar && mode == m_lastMode)) return;
    m_lastChar = character;
    m_lastMode = mode;
    const uint64_t key = uint64_t(mode) << 32 | character;
    if (auto cached = m_glyphs.find(key); cached != m_glyphs.end()) {
        std::memcpy(m_coverage.data(), cached->second.coverage.data(), m_coverage.size());
        m_inkBox = cached->second.inkBox;
        return;
    }
    Rasterise(character, mode);
    if (m_glyphs.size() >= kGlyphCacheCapacity) m_glyphs.clear();
    m_glyphs.emplace(key, CachedGlyph{m_coverage, m_inkBox});
}

void DxFont::Rasterise(uint32_t character, int mode) {
    std::memset(m_work->Bits(), 0, m_work->Pitch() * m_work->Height());
    FT_Face face = mode ? m_large.get() : m_normal.get();
    if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0)
        PlotGlyph(*m_work, face->glyph, mode ? m_largeAscent : m_normalAscent);
    // The coverage of each cell pixel, so blending a cached glyph costs one read a pixel,
    // and the box around the ink, so blending skips the empty margins.
    const int height = m_nHeight;
    m_inkBox = RECT{0, 0, 0, 0};
    for (int y = 0; y < height; ++y) {
        uint8_t* out = m_coverage.data() + size_t(y) * m_coverageWidth;
        for (int x = 0; x < m_coverageWidth; ++x) {
            int b = 0;
            if (mode) {
                for (int j = 0; j < 4; ++j) {
                    const uint8_t* in = m_work->PixelAddress(x * 4, y * 4 + j);
                    b += in[0] + in[1] + in[2] + in[3];
                }
            } else {
                b = m_work->PixelAddress(x, y)[0] * 16;
            }
            out[x] = uint8_t(b);
            if (b) m_inkBox = UnionRects(m_inkBox, RECT{x, y, x + 1, y + 1});
        }
    }
}

void DxFont::BlendGlyph(const TextBeginState& state, int x, int y, int w, int h, uint32_t color) {
    DxImage* target = state.target;
    if (!target || !state.dc || target->BitDepth() != 32 || m_coverage.empty()) return;
    const RECT area = IntersectRects(OffsetRect(InkCell(w, h), x, y), RECT{0, 0, target->Width(), target->Height()});
    for (int py = area.top; py < area.bottom; ++py) {
        const uint8_t* cover = m_coverage.data() + size_t(py - y) * m_coverageWidth + (area.left - x);
        BlendCoverageRow(target->PixelAddress(area.left, py), cover, RectWidth(area), color, state.mode != 0);
    }
}

RECT DxFont::InkCell(int w, int h) const {
    return IntersectRects(RECT{0, 0, std::min(w, m_coverageWidth), std::min(h, m_nHeight)}, m_inkBox);
}

}  // namespace DxDraw
