// Helpers of the graphics tests: surfaces made in code and pixel access by (x, y).
#pragma once

#include <cstdint>
#include <cstring>
#include "dxdraw/dxsurface.h"
#include "lib/ref.h"

namespace testing_dx {

using SurfacePtr = lib::Ref<DxDraw::DxSurface32>;

inline SurfacePtr MakeSurface(int width, int height) {
    SurfacePtr s(static_cast<DxDraw::DxSurface32*>(DxDraw::CreateDxSurface(32)));
    if (!s->Create(width, height)) s.Reset();
    return s;
}

// 0xTTRRGGBB words, as the pixel reads in memory.
inline uint32_t Pixel(const DxDraw::DxImage& s, int x, int y) {
    uint32_t v;
    std::memcpy(&v, s.PixelAddress(x, y), 4);
    return v;
}

inline void SetPixel(DxDraw::DxImage& s, int x, int y, uint32_t v) {
    std::memcpy(s.PixelAddress(x, y), &v, 4);
}

inline DxDraw::BLTPARAMS Params(uint32_t flags, int level = 0) {
    DxDraw::BLTPARAMS p{};
    p.flags = flags;
    p.level = int16_t(level);
    return p;
}

}  // namespace testing_dx
