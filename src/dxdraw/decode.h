// dxdraw/decode.h — picture decoders: JPEG (libjpeg), TIFF (libtiff) and PNG (libpng)
// from bytes in memory to a packed DIB (BITMAPINFOHEADER, palette, bottom-up rows).
//
// Every decoder reads only inside the buffer it is given, refuses widths or heights
// above 16,384, and returns an empty PackedDib on any failure; the caller reports.
// The PNG decoder shows the library's errors and warnings in message boxes ("libpng
// error" / "libpng warning"); tools and fuzzers may route them elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dxdraw/dib.h"

namespace DxDraw {

// 24-bit bottom-up rows of pitch (width × 3 + 3) / 4 × 4, blue, green, red.
PackedDib DecodeJpeg(const uint8_t* bytes, size_t length);
// The depth of the file rounded up to 1, 4, 8, 24 or 32 bits; a palette for palette images.
PackedDib DecodeTiff(const uint8_t* bytes, size_t length);
// Palette images and grey without transparency give palette DIBs, RGB 24 bits, anything
// with alpha or a tRNS chunk 32-bit blue, green, red, alpha.
PackedDib DecodePng(const uint8_t* bytes, size_t length);

// Receives the texts of "PNG messages": `isError` for an error (the decode then fails),
// else a warning.  `text` is the library message followed by "\n\nOnMemory:\n".
using PngMessageHandler = void (*)(bool isError, const std::u16string& text);
// The default handler shows a message box through the port.
void ShowPngMessageBox(bool isError, const std::u16string& text);
// Installs `handler` (null restores the message box) and returns the previous one.
PngMessageHandler SetPngMessageHandler(PngMessageHandler handler);

}  // namespace DxDraw
