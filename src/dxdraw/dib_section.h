// dxdraw/dib_section.h — DibSection, the plain bottom-up bitmap of the dialogs (save
// thumbnails, colour previews): a header with its palette and a pixel store of any DIB
// depth, without the surface operations.  It owns both; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dxdraw/dib.h"

namespace DxDraw {

class DibSection {
public:
    DibSection() = default;
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    // Replaces the bitmap by a zeroed bottom-up one of width × height pixels of `bitDepth`
    // (1, 4, 8, 16, 24 or 32) bits with a zeroed palette below 16 bits.  False, holding
    // nothing, for another depth or a side outside 1..16,384.
    bool Create(int width, int height, int bitDepth);
    // Frees header, palette and pixels.
    void Free();

    bool HasBitmap() const { return m_pBits != nullptr; }
    // The header followed by the palette, as a packed DIB starts.
    const BITMAPINFOHEADER* Header() const;
    size_t HeaderSize() const { return m_header.size(); }
    size_t Pitch() const { return m_nPitch; }
    uint8_t* Bits() { return m_pBits; }
    const uint8_t* Bits() const { return m_pBits; }
    size_t ImageSize() const { return m_nImageSize; }
    RGBQUAD* Palette() { return m_pPalette; }
    // 2 to the bit depth below 16 bits, else 0.
    int PaletteEntries() const { return m_nPaletteEntries; }
    // The first byte of the row `y` pixels from the top (the caller keeps y inside a
    // bitmap that exists).
    uint8_t* Row(int y);

private:
    std::vector<uint8_t> m_header;   // BITMAPINFOHEADER and palette
    size_t m_nPitch = 0;
    uint8_t* m_pBits = nullptr;      // into m_pixels
    size_t m_nImageSize = 0;
    RGBQUAD* m_pPalette = nullptr;   // into m_header, null without palette
    int m_nPaletteEntries = 0;
    std::vector<uint8_t> m_pixels;   // the pixel store
};

}  // namespace DxDraw
