// dxdraw/decode_tiff.cpp — TIFF pictures through libtiff over a memory client, strip by
// strip, into a packed DIB of the file's own depth.
//
// Layouts taken: one sample of 1, 4 or 8 bits (grey or palette), three or four samples of
// 8 bits (RGB, RGB with alpha; JPEG-compressed YCbCr is converted to RGB by the library),
// stored in strips with contiguous samples.  Anything else (tiles, 16-bit or 2-bit
// samples, separate planes, CMYK …) is refused rather than misread.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "dxdraw/decode.h"

namespace DxDraw {

namespace {

constexpr int32_t kPixelsPerMetre = 2834;   // 72 dots per inch

// The state that libtiff hands back to the callbacks as their handle. A seek may leave position
// beyond size; ReadProc then delivers nothing.
struct MemoryStream {
    const uint8_t* data;
    toff_t size;
    toff_t position;
};

// Delivers what is left when fewer than count bytes remain: with 100 bytes and position 90, a
// request for 32 returns 10. The position test has to come first, because the unsigned subtraction
// after it would wrap for a position past the end.
tmsize_t ReadProc(thandle_t handle, void* out, tmsize_t count) {
    auto* s = static_cast<MemoryStream*>(handle);
    if (count <= 0 || s->position >= s->size) return 0;
    const toff_t available = s->size - s->position;
    const toff_t n = std::min<toff_t>(available, toff_t(count));
    std::memcpy(out, s->data + s->position, size_t(n));
    s->position += n;
    return tmsize_t(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }

// toff_t is unsigned, so a backward seek arrives as a huge number; read as int64_t it is negative
// again, and SEEK_END with -8 in 100 bytes gives 92. A target before the start fails and leaves
// position as it was, while one past the end is accepted.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(handle);
    const auto signedOffset = static_cast<int64_t>(offset);
    int64_t target;
    switch (whence) {
    case SEEK_SET: target = signedOffset; break;
    case SEEK_CUR: target = int64_t(s->position) + signedOffset; break;
    case SEEK_END: target = int64_t(s->size) + signedOffset; break;
    default: return toff_t(-1);
    }
    if (target < 0) return toff_t(-1);
    s->position = toff_t(target);
    return s->position;
}

// The bytes belong to the caller of DecodeTiff, so there is nothing to free on closing.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<MemoryStream*>(handle)->size; }
// Answering 0 says that the file cannot be mapped, which makes the library fetch its data through
// ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

// The DIB depth of a layout we take, or 0.
int DibDepth(int samples, int bitsPerSample) {
    if (samples == 1 && (bitsPerSample == 1 || bitsPerSample == 4 || bitsPerSample == 8))
        return bitsPerSample;
    if (bitsPerSample == 8 && (samples == 3 || samples == 4)) return samples * 8;
    return 0;
}

// The palette: the colour map of a palette image (16-bit maps scaled to 8 bits), a grey
// ramp for grey images (white first when the photometric says minimum is white).
bool FillPalette(TIFF* tif, int photometric, int bitsPerSample, RGBQUAD* palette) {
    const int entries = 1 << bitsPerSample;
    if (photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *red, *green, *blue;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
        bool wide = false;
        // One entry of 256 or more in any channel marks the whole map as 16-bit, so the map must
        // be scanned in full before an entry is converted. In a wide map 32768 becomes 127 and
        // 65535 becomes 255; in a map of small values 200 stays 200.
        for (int k = 0; k < entries; ++k) wide = wide || red[k] >= 256 || green[k] >= 256 || blue[k] >= 256;
        auto narrow = [wide](uint16_t v) { return uint8_t(wide ? v * 255u / 65535u : v); };
        for (int k = 0; k < entries; ++k)
            palette[k] = RGBQUAD{narrow(blue[k]), narrow(green[k]), narrow(red[k]), 0};
        return true;
    }
    for (int k = 0; k < entries; ++k) {
        // The ramp runs from 0 to 255 at each depth: 0 and 255 for 1 bit, steps of 17 for 4 bits,
        // k itself for 8 bits. There are at least two entries, so the divisor is not 0.
        uint8_t v = uint8_t(k * 255 / (entries - 1));
        if (photometric == PHOTOMETRIC_MINISWHITE) v = uint8_t(255 - v);
        palette[k] = RGBQUAD{v, v, v, 0};
    }
    return true;
}

PackedDib ReadTiff(TIFF* tif) {
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t bitsPerSample = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG,
             compression = COMPRESSION_NONE;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    // The photometric tag has no default, so a picture without it is refused. A missing width or
    // height is caught by the next test, since both start at 0.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return {};
    if (width < 1 || height < 1 || width > uint32_t(kMaxPictureSide) ||
        height > uint32_t(kMaxPictureSide) || TIFFIsTiled(tif) || planar != PLANARCONFIG_CONTIG)
        return {};
    // This has to come before TIFFScanlineSize, because RGB output changes the length of a decoded
    // row. The local photometric follows, so that the layout test below sees the samples that will
    // really arrive.
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        photometric = PHOTOMETRIC_RGB;
    }
    const int depth = DibDepth(samples, bitsPerSample);
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    const bool layoutOk = (samples == 1 && (grey || photometric == PHOTOMETRIC_PALETTE)) ||
                          (samples > 1 && photometric == PHOTOMETRIC_RGB);
    const tmsize_t scanline = TIFFScanlineSize(tif);
    if (!depth || !layoutOk || scanline <= 0) return {};

    const size_t paletteEntries = depth <= 8 ? size_t{1} << depth : 0;
    const size_t pitch = DibRowBytes(int(width), depth);
    const size_t rowsOffset = sizeof(BITMAPINFOHEADER) + paletteEntries * sizeof(RGBQUAD);
    PackedDib dib(rowsOffset + pitch * height, 0);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = int32_t(width);
    h.biHeight = int32_t(height);
    h.biPlanes = 1;
    h.biBitCount = uint16_t(depth);
    h.biSizeImage = uint32_t(uint64_t(width) * depth * height / 8);
    h.biXPelsPerMeter = h.biYPelsPerMeter = kPixelsPerMetre;
    std::memcpy(dib.data(), &h, sizeof h);
    // With one sample the depth equals the bits per sample, so FillPalette writes exactly the
    // paletteEntries entries reserved between the header and the rows.
    if (paletteEntries &&
        !FillPalette(tif, photometric, depth, reinterpret_cast<RGBQUAD*>(dib.data() + sizeof h)))
        return {};

    // A picture in a single strip may state a huge strip height or none. Clamping it to the height
    // bounds the strip buffer and keeps top from overflowing in the loop.
    if (rowsPerStrip == 0 || rowsPerStrip > height) rowsPerStrip = height;
    std::vector<uint8_t> strip(size_t(scanline) * rowsPerStrip);
    // The file's rows are packed to whole bytes and the DIB's to 4: 10 pixels of 24 bits are 30
    // bytes in the strip and 32 in the DIB. The two bytes of padding keep the 0 they were made
    // with.
    const size_t copyBytes = std::min(size_t(scanline), pitch);
    const int bytesPerPixel = depth / 8;
    for (uint32_t top = 0, index = 0; top < height; top += rowsPerStrip, ++index) {
        const uint32_t rows = std::min(rowsPerStrip, height - top);
        const tmsize_t want = tmsize_t(size_t(scanline) * rows);
        // A strip that decodes to fewer bytes than its rows need fails the whole picture; no
        // partly filled DIB is returned.
        if (TIFFReadEncodedStrip(tif, index, strip.data(), want) < want) return {};
        for (uint32_t r = 0; r < rows; ++r) {
            // The file runs top-down and the DIB bottom-up: with a height of 100, row 0 goes to
            // place 99, and row 3 of the strip that starts at 96 goes to place 0.
            uint8_t* out = dib.data() + rowsOffset + pitch * (height - 1 - (top + r));
            std::memcpy(out, strip.data() + size_t(scanline) * r, copyBytes);
            // Red and blue change places; green, and the alpha byte of 32-bit pixels, stay where
            // they are.
            if (bytesPerPixel >= 3)
                for (uint32_t x = 0; x < width; ++x) std::swap(out[x * bytesPerPixel], out[x * bytesPerPixel + 2]);
        }
    }
    return dib;
}

}  // namespace

PackedDib DecodeTiff(const uint8_t* bytes, size_t length) {
    if (!bytes || length == 0) return {};
    // These handlers are global to the library, so its messages stay off for later users of
    // libtiff in the process too.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    // The stream is declared before tif, so it still exists when TiffCloser closes the file that
    // refers to it.
    MemoryStream stream{bytes, toff_t(length), 0};
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpen("memory", "rm", &stream, ReadProc, WriteProc,
                                                         SeekProc, CloseProc, SizeProc, MapProc, UnmapProc));
    if (!tif) return {};
    return ReadTiff(tif.get());
}

}  // namespace DxDraw
