// dxdraw/dib.h — the device-independent bitmap records: the 40-byte BITMAPINFOHEADER, the
// palette entry and the 14-byte BMP file header, laid out as in a BMP file (little-endian
// on every machine we build for), and the row-size rules shared by the loaders and savers.
// A "packed DIB" is a header followed by its palette and then its rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DxDraw {

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
    uint16_t bfType;        // "BM"
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;       // positive: rows bottom-up; negative: top-down
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

inline constexpr uint16_t kBmpSignature = 0x4D42;  // "BM" read as a little-endian word
inline constexpr int kMaxPictureSide = 16384;      // larger widths or heights are refused

// Bytes of one row of `width` pixels of `bitCount` bits, padded to 4 bytes.
constexpr size_t DibRowBytes(int width, int bitCount) {
    return (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
}

// Palette entries that follow a header of this depth: biClrUsed, or 2, 16, 256 when that
// is 0 for 1, 4 and 8 bits; none for deeper pixels.
constexpr size_t DibPaletteEntries(const BITMAPINFOHEADER& h) {
    if (h.biBitCount > 8) return 0;
    return h.biClrUsed ? h.biClrUsed : (size_t{1} << h.biBitCount);
}

// A packed DIB made by a decoder: empty when decoding failed.
using PackedDib = std::vector<uint8_t>;

}  // namespace DxDraw
