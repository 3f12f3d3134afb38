// dxdraw/decode_png.cpp — PNG pictures through libpng with a memory reader that never
// reads past the end of the buffer.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "dxdraw/decode.h"
#include "lib/text.h"

namespace DxDraw {

namespace {

PngMessageHandler g_pngMessages = nullptr;   // null: the port's message box

void Report(bool isError, png_const_charp message) {
    const std::u16string text = lib::Utf8ToUtf16(message ? message : "") + u"\n\nOnMemory:\n";
    (g_pngMessages ? g_pngMessages : &ShowPngMessageBox)(isError, text);
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    Report(true, message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp message) { Report(false, message); }

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->position) png_error(png, "Read Error");
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
}

// The packed DIB being built: header, palette, then bottom-up rows.
struct DibBuilder {
    PackedDib dib;
    std::vector<png_bytep> rowPointers;   // top row first, as libpng delivers them
    size_t rowsOffset = 0;
    size_t pitch = 0;

    void Start(int width, int height, int bitCount, int paletteEntries) {
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = uint16_t(bitCount);
        h.biClrUsed = uint32_t(paletteEntries);
        pitch = DibRowBytes(width, bitCount);
        h.biSizeImage = uint32_t(pitch * height);
        rowsOffset = sizeof h + size_t(paletteEntries) * sizeof(RGBQUAD);
        dib.assign(rowsOffset + pitch * height, 0);
        std::memcpy(dib.data(), &h, sizeof h);
    }
    RGBQUAD* Palette() { return reinterpret_cast<RGBQUAD*>(dib.data() + sizeof(BITMAPINFOHEADER)); }
    // The row that is `top` rows from the top of the picture.
    uint8_t* Row(int top, int height) { return dib.data() + rowsOffset + pitch * size_t(height - 1 - top); }
};

// Reads everything after the signature check; false on a library error.  Kept apart from
// DecodePng so that nothing with a destructor is made between setjmp and a longjmp.
bool ReadPng(png_structp png, png_infop info, DibBuilder& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(png, info);
    const int width = int(png_get_image_width(png, info));
    const int height = int(png_get_image_height(png, info));
    const int fileDepth = png_get_bit_depth(png, info);
    int depth = fileDepth;
    const int colorType = png_get_color_type(png, info);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS);

    if (depth == 16) png_set_strip_16(png), depth = 8;
    if (depth == 2) png_set_packing(png), depth = 8;   // 2-bit samples become bytes
    png_set_interlace_handling(png);
    int bitCount, paletteEntries = 0;
    if (!hasTrns && colorType == PNG_COLOR_TYPE_PALETTE) {
        bitCount = depth;
        png_colorp palette = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &palette, &count);
        paletteEntries = count;
        out.Start(width, height, bitCount, paletteEntries);
        for (int k = 0; k < count; ++k)
            out.Palette()[k] = RGBQUAD{palette[k].blue, palette[k].green, palette[k].red, 0};
    } else if (!hasTrns && colorType == PNG_COLOR_TYPE_GRAY) {
        // The grey ramp has the entries of the file's depth: 2-bit samples unpacked to
        // bytes still hold the values 0-3.
        bitCount = depth;
        paletteEntries = 1 << std::min(fileDepth, 8);
        out.Start(width, height, bitCount, paletteEntries);
        for (int k = 0; k < paletteEntries; ++k) {
            const uint8_t v = uint8_t(k * 255 / (paletteEntries - 1));
            out.Palette()[k] = RGBQUAD{v, v, v, 0};
        }
    } else if (!hasTrns && colorType == PNG_COLOR_TYPE_RGB) {
        bitCount = 24;
        png_set_bgr(png);
        out.Start(width, height, bitCount, 0);
    } else {   // anything with transparency: 32-bit blue, green, red, alpha
        bitCount = 32;
        png_set_expand(png);   // palette and low grey depths to 8-bit channels, tRNS to alpha
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
        out.Start(width, height, bitCount, 0);
    }
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) > out.pitch) png_error(png, "unexpected row size");
    out.rowPointers.resize(size_t(height));
    for (int y = 0; y < height; ++y) out.rowPointers[size_t(y)] = out.Row(y, height);
    png_read_image(png, out.rowPointers.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

PngMessageHandler SetPngMessageHandler(PngMessageHandler handler) {
    const PngMessageHandler previous = g_pngMessages;
    g_pngMessages = handler;
    return previous;
}

PackedDib DecodePng(const uint8_t* bytes, size_t length) {
    if (!bytes || length < 8 || png_sig_cmp(bytes, 0, 8) != 0) return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return {};
    }
    MemoryReader reader{bytes, length, 0};
    png_set_read_fn(png, &reader, ReadFromMemory);
    DibBuilder out;
    const bool ok = ReadPng(png, info, out);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return {};
    return std::move(out.dib);
}

}  // namespace DxDraw
