// dxdraw/glyph_blend.cpp — blending glyph coverage onto 32-bit pixels (see glyph_blend.h).
#include "dxdraw/glyph_blend.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DxDraw {

// For each target pixel with coverage b > 0 (A = 255 - T of the target, K the colour):
//   mode 0: C = (C (255 - b) + K b) / 255
//   mode 1: g = min(b + T, 255), C = (K g + C (255 - g)) / 255 — text on transparent
//           parts takes the text colour fully
//   both:   alpha = (b 255 + A (255 - b)) / 255, stored as T = 255 - alpha.
// Mode 0 is mode 1 with g = b.  Every sum is at most 255 × 255, where x / 255 equals
// (x × 0x8081) >> 23, which the SIMD form below computes in 16-bit lanes.
namespace {

struct GlyphInk {
    int k[3];    // blue, green, red of the colour
    bool antiAliased;
};

void BlendPixel(uint8_t* p, int b, const GlyphInk& ink) {
    if (b == 0) return;
    const int t = p[3];
    const int g = ink.antiAliased ? std::min(b + t, 255) : b;
    for (int c = 0; c < 3; ++c) p[c] = uint8_t((ink.k[c] * g + p[c] * (255 - g)) / 255);
    p[3] = uint8_t(255 - (b * 255 + (255 - t) * (255 - b)) / 255);
}

#if defined(__SSE2__)
// Two pixels in 16-bit lanes, `b` their coverage in the four lanes of each.
inline __m128i BlendTwo(__m128i p, __m128i b, __m128i k, bool antiAliased) {
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i divisor = _mm_set1_epi16(short(0x8081));
    auto div255 = [&](__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, divisor), 7); };
    const __m128i t = _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xFF), 0xFF);
    const __m128i g = antiAliased ? _mm_min_epi16(_mm_add_epi16(b, t), c255) : b;
    const __m128i colour = div255(_mm_add_epi16(_mm_mullo_epi16(k, g), _mm_mullo_epi16(p, _mm_sub_epi16(c255, g))));
    const __m128i alpha = div255(_mm_add_epi16(_mm_mullo_epi16(b, c255),
                                               _mm_mullo_epi16(_mm_sub_epi16(c255, t), _mm_sub_epi16(c255, b))));
    const __m128i tLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i blended = _mm_or_si128(_mm_and_si128(tLanes, _mm_sub_epi16(c255, alpha)),
                                         _mm_andnot_si128(tLanes, colour));
    const __m128i untouched = _mm_cmpeq_epi16(b, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(untouched, p), _mm_andnot_si128(untouched, blended));
}
#endif

}  // namespace

void BlendCoveragePixel(uint8_t* p, int b, uint32_t color, bool antiAliased) {
    BlendPixel(p, b, GlyphInk{{int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)}, antiAliased});
}

void BlendCoverageRow(uint8_t* p, const uint8_t* cover, int count, uint32_t color, bool antiAliased) {
    const GlyphInk ink{{int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)}, antiAliased};
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k = _mm_set_epi16(0, short(ink.k[2]), short(ink.k[1]), short(ink.k[0]), 0, short(ink.k[2]),
                                    short(ink.k[1]), short(ink.k[0]));
    const __m128i colour = _mm_set1_epi32(int(color & 0xFFFFFF));
    const __m128i allOnes = _mm_set1_epi32(-1);
    for (; i + 4 <= count; i += 4) {
        uint32_t four;
        std::memcpy(&four, cover + i, 4);
        if (four == 0) continue;
        const __m128i b16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i * 4));
        // Anti-aliased ink on four fully transparent pixels (the usual case in a text
        // view): g is 255, so each becomes the colour with T = 255 - b, where b > 0.
        if (ink.antiAliased && (_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, allOnes)) & 0x8888) == 0x8888) {
            const __m128i b32 = _mm_unpacklo_epi16(b16, zero);
            const __m128i inked = _mm_or_si128(colour, _mm_slli_epi32(_mm_sub_epi32(_mm_set1_epi32(255), b32), 24));
            const __m128i untouched = _mm_cmpeq_epi32(b32, zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i * 4),
                             _mm_or_si128(_mm_and_si128(untouched, pixels), _mm_andnot_si128(untouched, inked)));
            continue;
        }
        const __m128i pairs = _mm_unpacklo_epi16(b16, b16);   // b0 b0 b1 b1 b2 b2 b3 b3
        const __m128i lo = BlendTwo(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi32(pairs, pairs), k, ink.antiAliased);
        const __m128i hi = BlendTwo(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi32(pairs, pairs), k, ink.antiAliased);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i * 4), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i) BlendPixel(p + i * 4, cover[i], ink);
}

}  // namespace DxDraw
