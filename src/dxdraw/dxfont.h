// dxdraw/dxfont.h — text rendering into surfaces: the font renderer DxFont and the
// drawing context DxTextData of one text area.
//
// Coverage model: a glyph is rasterised monochrome into an 8-bit work image with ink at
// level 15.  Mode 0 renders at the font height and takes 16 × the work pixel (0 or 240)
// as a pixel's coverage; mode 1 (anti-aliased, flag 0x8000) renders at 4 × the height
// and sums 4 × 4 blocks (0 to 240 in steps of 15).  Glyphs come from FreeType; the font
// file of a face name comes from the port's fonts service.  The last rendered character
// is kept, so runs of the same character render once, and the coverage of the last few
// hundred characters rendered is cached, so text made of the same characters again (the
// kana of a story, a back log drawn anew) blends without rasterising.
//
// Ownership: fonts are shared through a plain reference count (1 at creation,
// lib/counted_object.h).  A text context does not own its font.  Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dxdraw/dxsurface.h"
#include "lib/counted_object.h"
#include "port/port.h"

struct FT_FaceRec_;   // FreeType's face record

namespace DxDraw {

class DxFont;
class DxTextData;

// What a font's Begin records at the outermost level.
struct TextBeginState {
    int mode = 0;                 // 0 plain, 1 anti-aliased
    DxImage* target = nullptr;    // the image drawn into
    DxDC* dc = nullptr;           // its drawing context, held until the matching End
};

class DxFont : public lib::CountedObject {
public:
    DxFont();

    // Looks the face up with the fonts service and loads it at `height` pixels (the
    // character cell).  False, keeping no font, when no file or face can be loaded.
    bool SetFont(const std::u16string& face, int height);
    // The same for a font file already found.
    bool SetFontFile(const port::FontFile& file, const std::u16string& face, int height);
    bool HasFont() const { return m_large != nullptr; }

    // Nested; only the outermost call records the mode and target and clears the cache.
    void Begin(TextBeginState& state, DxImage* target, int mode);
    void End(TextBeginState& state);
    int BeginCount() const { return m_nBeginCount; }

    int Height() const { return m_nHeight; }
    const std::u16string& Face() const { return m_face; }
    // The glyph's advance in pixels in `mode` (of the 4 × font divided by 4 in mode 1);
    // each character is measured once.
    int Advance(uint32_t character, int mode);
    // Renders `character` into the work image unless it is the one rendered last.
    void RenderGlyph(uint32_t character, int mode);
    // Blends the rendered glyph onto the target at (x, y), size (w, h), in colour
    // 0xRRGGBB (see the coverage rules in dxfont.cpp).
    void BlendGlyph(const TextBeginState& state, int x, int y, int w, int h, uint32_t color);
    // The pixels BlendGlyph at (0, 0) with size (w, h) may change: the rendered glyph's
    // ink inside that size (empty for a glyph without ink).
    RECT InkCell(int w, int h) const;

private:
    struct FaceDeleter {
        void operator()(FT_FaceRec_* face) const;
    };
    using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

    ~DxFont() override;
    void FreeFont();
    bool LoadFace(const port::FontFile& file, int pixelHeight, FacePtr& out, int& ascent);
    // Renders the glyph into the work image and computes its coverage and ink box.
    void Rasterise(uint32_t character, int mode);

    int m_nHeight = 16;        // the character cell, in pixels
    std::u16string m_face = u"ＭＳ 明朝";
    std::unique_ptr<DxImage> m_work;      // 8-bit, grey palette, (1.5 h × 4) × (h × 4)
    DxDC* m_workDc = nullptr;             // held for the font's lifetime
    FacePtr m_normal, m_large;            // the face at the height and at 4 × the height
    int m_normalAscent = 0, m_largeAscent = 0;
    std::vector<uint8_t> m_coverage;      // 0..240 per pixel of the last rendering
    int m_coverageWidth = 0;
    RECT m_inkBox{0, 0, 0, 0};            // where the last rendering has coverage

    // A rendering kept for a later use of the same character in the same mode.
    struct CachedGlyph {
        std::vector<uint8_t> coverage;
        RECT inkBox;
    };
    static constexpr size_t kGlyphCacheCapacity = 512;   // emptied when full
    std::unordered_map<uint64_t, CachedGlyph> m_glyphs;  // key: mode << 32 | character
    std::unordered_map<uint64_t, int> m_advances;        // measured widths, same key
    uint32_t m_lastChar = 0;              // 0: nothing rendered
    int m_lastMode = -1;
    int m_nBeginCount = 0;
};

// Flags of DxTextData.
inline constexpr uint32_t TEXT_BOLD = 0x1;
inline constexpr uint32_t TEXT_SHADOW = 0x2;
inline constexpr uint32_t TEXT_OUTLINE = 0x4;
inline constexpr uint32_t TEXT_OUTLINE_ONLY = 0x8;
inline constexpr uint32_t TEXT_PROPORTIONAL = 0x10;
inline constexpr uint32_t TEXT_ANTIALIAS = 0x8000;

// Events given to the callback.
enum : int {
    TEXT_EV_BEFORE = 0,   // before a character; 1 skips it
    TEXT_EV_DRAWN = 1,
    TEXT_EV_WRAPPED = 2,
    TEXT_EV_LINEFEED = 3,
    TEXT_EV_SCROLL = 4,   // before the area scrolls; non-zero keeps the pixels in place
};

// The colour fields of DxTextData hold red and blue swapped (0x00BBGGRR, the order of
// the drawing code's colour words); callers that think in 0xRRGGBB convert with this
// (the same swap both ways).
constexpr uint32_t SwapRedAndBlue(uint32_t colour) {
    return (colour & 0x00FF00) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
}

using TextCallback = int (*)(DxTextData* text, DxSurface* surface, int event, uint32_t character);

class DxTextData {
public:
    int charSpacing = 0;
    int lineSpacing = 0;
    int m_BeginCount = 0;
    TextBeginState state;
    RECT rect{0, 0, 0, 0};        // the text area, in surface coordinates
    int cursorX = 0, cursorY = 0; // relative to the area's top-left
    uint32_t textColor = 0xFFFFFF;   // the three colours 0x00BBGGRR (SwapRedAndBlue)
    uint32_t shadowColor = 0;
    uint32_t outlineColor = 0;
    uint32_t flags = 0;
    uint32_t user1 = 0, user2 = 0;
    TextCallback callback = nullptr;
    DxFont* pFont = nullptr;

    // Nested; the outermost Begin begins the font on `target` in the mode of flag 0x8000.
    void Begin(DxImage* target);
    void End();
    // The cell of one character (see dxtext.cpp).  The context must be begun or a
    // drawing context given.
    void MeasureChar(uint32_t character, int& width, int& height, const DxDC* dc = nullptr);
    // The width of a string: per character its width plus the character spacing.
    int MeasureString(std::u16string_view text, const DxDC* dc = nullptr);

    int Mode() const { return (flags & TEXT_ANTIALIAS) ? 1 : 0; }
    int Notify(DxSurface* surface, int event, uint32_t character) {
        return callback ? callback(this, surface, event, character) : 0;
    }
};

}  // namespace DxDraw
