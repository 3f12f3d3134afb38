// The common body of the picture fuzz targets: decode, build the 32-bit surface, and touch
// every pixel (so a wrong size or pitch shows up under AddressSanitizer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dxdraw/decode.h"
#include "dxdraw/dxsurface.h"

namespace picture_fuzz {

// The PNG decoder's message boxes would wait for an answer; the fuzzer only needs the text.
inline void IgnorePngMessage(bool, const std::u16string&) {}

inline uint32_t TouchPixels(const DxDraw::DxSurface& surface) {
    uint32_t sum = 0;
    for (int y = 0; y < surface.Height(); ++y) {
        const uint8_t* row = surface.PixelAddress(0, y);
        for (int x = 0; x < surface.Width() * 4; ++x) sum += row[x];
    }
    return sum;
}

// Runs `decode` (null: LoadFromMemory, which reads BMP and PNG) on the input.
inline void Run(const uint8_t* data, size_t size, DxDraw::PackedDib (*decode)(const uint8_t*, size_t)) {
    DxDraw::SetPngMessageHandler(IgnorePngMessage);
    DxDraw::DxSurface* surface = DxDraw::CreateDxSurface(32);
    bool loaded;
    if (decode) {
        const DxDraw::PackedDib dib = decode(data, size);
        loaded = !dib.empty() && surface->CreateFromDib(dib.data(), nullptr, dib.size());
    } else {
        loaded = surface->LoadFromMemory(data, size);
    }
    if (loaded) {
        volatile uint32_t sink = TouchPixels(*surface);
        (void)sink;
    }
    surface->Release();
}

}  // namespace picture_fuzz
