// dxdraw/glyph_blend.h — the coverage blend of the text renderer: coverage b (0..240) of
// a glyph pixel mixes colour 0xRRGGBB into a 32-bit pixel (rules in glyph_blend.cpp).
// The row form uses SSE2 where the compiler targets it and gives the same bytes as the
// pixel form.
#pragma once

#include <cstdint>

namespace DxDraw {

// One pixel; b = 0 leaves it untouched.
void BlendCoveragePixel(uint8_t* pixel, int b, uint32_t color, bool antiAliased);
// `count` pixels with the coverage bytes at `cover`.
void BlendCoverageRow(uint8_t* pixels, const uint8_t* cover, int count, uint32_t color, bool antiAliased);

}  // namespace DxDraw
