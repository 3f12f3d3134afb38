// Encoders of picture fixtures (libpng, libjpeg, libtiff), shared by the decoder tests,
// the decoder benchmark and the seeds of the fuzz targets.  Pictures are made in memory
// (TIFF through a temporary file, which libtiff writes most simply).
#pragma once

#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_dx {

// The defaults describe a 2 × 2 RGB picture, which needs 12 bytes of pixels. The decoder tests
// fill this by position, so the order of the members matters.
struct PngPicture {
    int width = 2, height = 2, colorType = PNG_COLOR_TYPE_RGB, depth = 8;
    std::vector<uint8_t> pixels;            // rows top first, packed as libpng takes them
    std::vector<png_color> palette;
    std::vector<uint8_t> trnsAlpha;         // palette alpha values (tRNS)
    bool greyTrns = false;                  // tRNS of a grey image: value 0 transparent
};

// libpng calls this many times with pieces of the file. The pointer it hands back is the vector
// that EncodePng gave to png_set_write_fn.
inline void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

inline std::vector<uint8_t> EncodePng(const PngPicture& picture) {
    std::vector<uint8_t> out;
    // No error callbacks and no setjmp: an error in libpng ends the process, so the picture has to
    // be a valid one.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, picture.depth, picture.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty()) png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
    if (!picture.trnsAlpha.empty()) png_set_tRNS(png, info, picture.trnsAlpha.data(), int(picture.trnsAlpha.size()), nullptr);
    // Zeroed, so the transparent grey value is 0. A grey image has a single key value where a
    // palette has a list of alphas.
    png_color_16 greyKey{};
    if (picture.greyTrns) png_set_tRNS(png, info, nullptr, 0, &greyKey);
    png_write_info(png, info);
    // Rounded up to whole bytes by libpng once the header is set: four 2-bit pixels take 1 byte
    // and one 16-bit RGB pixel takes 6. `pixels` must hold this many bytes for each row; the size
    // is not checked.
    const size_t rowBytes = png_get_rowbytes(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, const_cast<png_bytep>(picture.pixels.data() + rowBytes * y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// `pixels`: rows top first, `components` bytes a pixel (RGB or grey).
inline std::vector<uint8_t> EncodeJpeg(int width, int height, int components,
                                       const std::vector<uint8_t>& pixels, int quality = 95) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it. The standard one exits the process on an error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // A null buffer makes jpeg_mem_dest allocate and grow one itself, which the caller then has to
    // free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    // The colour space must be known before jpeg_set_defaults, which derives the other settings
    // from it.
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines moves next_scanline on, so the offset follows it and the loop ends
        // after the last row.
        JSAMPROW p = const_cast<JSAMPROW>(pixels.data() + size_t(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress has flushed the rest.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// A picture of one colour (grey: `r` only).
inline std::vector<uint8_t> EncodeJpeg(int width, int height, int components, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> pixels(size_t(width) * height * components);
    // Steps a whole pixel at a time; a grey picture has one byte a pixel and leaves `g` and `b`
    // unused.
    for (size_t i = 0; i < pixels.size(); i += components) {
        pixels[i] = r;
        if (components == 3) pixels[i + 1] = g, pixels[i + 2] = b;
    }
    return EncodeJpeg(width, height, components, pixels);
}

// A file that cannot be opened gives an empty vector and no exception, so callers test for empty.
inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The defaults are 2 × 3 RGB, 18 bytes, in a strip of two rows and one of a single row.
struct TiffPicture {
    int width = 2, height = 3, samples = 3, bits = 8, photometric = PHOTOMETRIC_RGB;
    int rowsPerStrip = 2, compression = COMPRESSION_NONE;
    std::vector<uint8_t> pixels;   // rows top first
    std::vector<uint16_t> colormap;   // red, green, blue runs of 2^bits each
};

inline std::vector<uint8_t> EncodeTiff(const TiffPicture& picture) {
    // The name is the same for each call in a process, so two calls must not run at the same time.
    const auto path = std::filesystem::temp_directory_path() /
                      ("tamsel_tiff_" + std::to_string(::getpid()) + ".tif");
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, picture.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, picture.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, picture.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, picture.bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, picture.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, picture.rowsPerStrip);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, picture.compression);
    // RGB accounts for three samples, so the fourth has to be declared. Unassociated alpha means
    // the colours are not premultiplied by it.
    if (picture.samples == 4) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (!picture.colormap.empty()) {
        // Entries for each colour: 768 values make 256. libtiff takes the three runs as separate
        // pointers.
        const size_t n = picture.colormap.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, picture.colormap.data(), picture.colormap.data() + n,
                     picture.colormap.data() + 2 * n);
    }
    // Bits rounded up to whole bytes: one pixel of three 16-bit samples is 48 bits, 6 bytes.
    const size_t rowBytes = (size_t(picture.width) * picture.samples * picture.bits + 7) / 8;
    for (int y = 0; y < picture.height; ++y)
        TIFFWriteScanline(tif, const_cast<uint8_t*>(picture.pixels.data() + rowBytes * y), y, 0);
    // Closing writes the directory, so the file can be read back only after this.
    TIFFClose(tif);
    auto bytes = ReadFile(path);
    std::filesystem::remove(path);
    return bytes;
}

}  // namespace testing_dx
