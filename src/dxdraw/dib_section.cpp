// dxdraw/dib_section.cpp — DibSection (see dib_section.h).
#include "dxdraw/dib_section.h"

#include <cstring>
#include <new>

namespace DxDraw {

namespace {

bool DepthOk(int bitDepth) {
    switch (bitDepth) {
    case 1: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
    }
}

}  // namespace

// Clearing a vector keeps its memory, so the large pixel store is shrunk as well. The raw pointers
// must be nulled along with the vectors they point into: HasBitmap tests m_pBits alone.
void DibSection::Free() {
    m_header.clear();
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_nPitch = 0;
    m_pBits = nullptr;
    m_nImageSize = 0;
    m_pPalette = nullptr;
    m_nPaletteEntries = 0;
}

bool DibSection::Create(int width, int height, int bitDepth) {
    // The old bitmap goes before the arguments are checked, so each failure leaves the object
    // empty, not holding the former picture.
    Free();
    if (!DepthOk(bitDepth) || width < 1 || width > kMaxPictureSide || height < 1 ||
        height > kMaxPictureSide)
        return false;
    const int entries = bitDepth < 16 ? 1 << bitDepth : 0;
    const size_t pitch = DibRowBytes(width, bitDepth);
    try {
        m_header.assign(sizeof(BITMAPINFOHEADER) + size_t(entries) * sizeof(RGBQUAD), 0);
        m_pixels.assign(pitch * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        // The header may already be allocated when the pixels fail, so both are dropped.
        Free();
        return false;
    }
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;   // positive: bottom-up rows
    h.biPlanes = 1;
    h.biBitCount = uint16_t(bitDepth);
    std::memcpy(m_header.data(), &h, sizeof h);
    m_nPitch = pitch;
    m_pBits = m_pixels.data();
    m_nImageSize = m_pixels.size();
    m_nPaletteEntries = entries;
    m_pPalette = entries ? reinterpret_cast<RGBQUAD*>(m_header.data() + sizeof h) : nullptr;
    return true;
}

const BITMAPINFOHEADER* DibSection::Header() const {
    return m_header.empty() ? nullptr : reinterpret_cast<const BITMAPINFOHEADER*>(m_header.data());
}

// Rows are stored bottom-up: with a height of 4 and a pitch of 16, y = 0 gives offset 48 and y = 3
// gives offset 0.
uint8_t* DibSection::Row(int y) {
    const int height = Header()->biHeight;
    return m_pBits + size_t(height - 1 - y) * m_nPitch;
}

}  // namespace DxDraw
