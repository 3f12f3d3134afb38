// WriteSurfacePng: the screenshots of the input script's `shot` command, and the pictures
// of the demo game's asset generator (with their alpha).
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "dxdraw/screen_surface.h"

namespace DxDraw {

bool WriteSurfacePng(const DxSurface32& surface, const std::string& path, PngAlpha alpha) {
    if (!surface.HasPicture()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const int width = surface.Width();
    const int height = surface.Height();
    const bool keepAlpha = alpha == PngAlpha::Keep;
    const size_t channels = keepAlpha ? 4 : 3;
    std::vector<png_byte> row(static_cast<size_t>(width) * channels);
    bool ok = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        // zlib's fast levels: the default level took most of the time of writing a picture
        // (a third of the demo game's data build) for files a few per cent smaller.
        png_set_compression_level(png, 2);
        png_set_IHDR(png, info, width, height, 8, keepAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            const uint8_t* pixel = surface.PixelAddress(0, y);
            for (int x = 0; x < width; ++x, pixel += 4) {
                png_byte* out = &row[x * channels];
                out[0] = pixel[2];
                out[1] = pixel[1];
                out[2] = pixel[0];
                if (keepAlpha) out[3] = png_byte(255 - pixel[3]);   // T back to alpha
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace DxDraw
