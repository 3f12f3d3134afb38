// dxdraw/decode_jpeg.cpp — JPEG pictures through the libjpeg API of libjpeg-turbo, read
// from memory, delivered as 24-bit blue, green, red rows.
#include <cstdio>   // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstring>

#include "dxdraw/decode.h"
#include "lib/diag.h"

namespace DxDraw {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// The library's messages (warnings about damaged data, and the error that ends a decode)
// go to the diagnostic output.
void OnMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    lib::DebugPrintf("DecodeJpeg: %s\n", text);
}

[[noreturn]] void OnError(j_common_ptr info) {
    OnMessage(info);
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// The whole buffer is handed to the library at once.  A read past its end means the
// picture is truncated: that fails the decode instead of inventing the missing data.
struct MemorySource {
    jpeg_source_mgr base;
    const uint8_t* data;
    size_t size;
};

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
    ERREXIT(info, JERR_INPUT_EOF);
    return FALSE;
}

void SkipInput(j_decompress_ptr info, long count) {
    jpeg_source_mgr* src = info->src;
    if (count <= 0) return;
    if (size_t(count) > src->bytes_in_buffer) ERREXIT(info, JERR_INPUT_EOF);
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

void UseMemorySource(jpeg_decompress_struct& info, MemorySource& source, const uint8_t* data,
                     size_t size) {
    source.base.init_source = InitSource;
    source.base.fill_input_buffer = FillInput;
    source.base.skip_input_data = SkipInput;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = TermSource;
    source.base.next_input_byte = data;
    source.base.bytes_in_buffer = size;
    info.src = &source.base;
}

// Everything between setjmp and the end of the decode; nothing with a destructor is made
// here, the DIB lives in the caller.
bool ReadJpeg(jpeg_decompress_struct& info, ErrorManager& errors, PackedDib& dib) {
    if (setjmp(errors.jump)) return false;
    jpeg_read_header(&info, TRUE);
    if (info.image_width > unsigned(kMaxPictureSide) || info.image_height > unsigned(kMaxPictureSide))
        return false;
    info.out_color_space = JCS_EXT_BGR;   // the library writes blue, green, red itself
    jpeg_start_decompress(&info);
    if (info.output_components != 3) return false;
    const int width = int(info.output_width), height = int(info.output_height);
    const size_t pitch = DibRowBytes(width, 24);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biSizeImage = uint32_t(pitch * height);
    dib.assign(sizeof h + pitch * height, 0);   // zeroed: the row tails stay 0
    std::memcpy(dib.data(), &h, sizeof h);
    uint8_t* rows = dib.data() + sizeof h;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rows + pitch * (height - 1 - info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

PackedDib DecodeJpeg(const uint8_t* bytes, size_t length) {
    if (!bytes || length == 0) return {};
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.output_message = OnMessage;
    PackedDib dib;
    if (setjmp(errors.jump)) {   // an error while creating the decoder
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    MemorySource source;
    UseMemorySource(info, source, bytes, length);
    const bool ok = ReadJpeg(info, errors, dib);
    jpeg_destroy_decompress(&info);
    if (!ok) return {};
    return dib;
}

}  // namespace DxDraw
