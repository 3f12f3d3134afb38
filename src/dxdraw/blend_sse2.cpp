// dxdraw/blend_sse2.cpp — the SSE2 build of the kernels (4 pixels a step); SSE2 is part of
// every x86-64 processor.
#if defined(__x86_64__)
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace DxDraw::blend {
namespace {

// Supplies the 128-bit vector operations from which the shared SimdBlend template builds its
// kernels. A step loads source and destination pixels, widens the bytes to 16-bit lanes where
// products are needed, packs the results back to bytes and stores them. The operations hold no
// state, and Sse2Kernels hands the resulting kernels to the dispatcher.
struct Ops {
    using Vec = __m128i;
    static constexpr int kPixels = 4;
    static Vec Zero() { return _mm_setzero_si128(); }
    // The cast keeps only the low 16 bits: the brighten offset 255 * 256 = 65280 becomes the lane
    // 0xFF00, which wrapping adds and the logical shift still treat as 65280.
    static Vec Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static Vec Set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    static Vec Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const Vec*>(p)); }
    static void Store(uint8_t* p, Vec v) { _mm_storeu_si128(reinterpret_cast<Vec*>(p), v); }
    // The first `count` (1-3) pixels at `p`; the lanes after them are zero.
    static Vec LoadTail(const uint8_t* p, int count) {
        alignas(16) uint8_t lanes[16] = {};
        // Copies just count * 4 bytes, since a full 16-byte load could run past the end of the
        // row.
        std::memcpy(lanes, p, size_t(count) * 4);
        return _mm_load_si128(reinterpret_cast<const Vec*>(lanes));
    }
    static void StoreTail(uint8_t* p, Vec v, int count) {
        alignas(16) uint8_t lanes[16];
        _mm_store_si128(reinterpret_cast<Vec*>(lanes), v);
        std::memcpy(p, lanes, size_t(count) * 4);
    }
    static Vec UnpackLo(Vec v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
    static Vec UnpackHi(Vec v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
    // Lanes are read as signed and clamped to 0..255; the kernels shift right by 8 first, so every
    // lane already fits.
    static Vec Pack(Vec lo, Vec hi) { return _mm_packus_epi16(lo, hi); }
    static Vec Add16(Vec a, Vec b) { return _mm_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) { return _mm_sub_epi16(a, b); }
    static Vec AddSat16(Vec a, Vec b) { return _mm_adds_epu16(a, b); }
    static Vec SubSat16(Vec a, Vec b) { return _mm_subs_epu16(a, b); }
    static Vec Mullo16(Vec a, Vec b) { return _mm_mullo_epi16(a, b); }
    // The shift must be logical: 65280 has its top bit set and has to give 255, not -1.
    static Vec Srli8(Vec a) { return _mm_srli_epi16(a, 8); }
    static Vec Slli8(Vec a) { return _mm_slli_epi16(a, 8); }
    static Vec Min16(Vec a, Vec b) { return _mm_min_epi16(a, b); }
    // A true lane is -1, so subtracting the result adds one: a weight of 7 becomes 8, while 0
    // stays 0.
    static Vec CmpGt16(Vec a, Vec b) { return _mm_cmpgt_epi16(a, b); }
    static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
    static Vec AndNot(Vec a, Vec b) { return _mm_andnot_si128(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
    static Vec Xor(Vec a, Vec b) { return _mm_xor_si128(a, b); }
    static Vec AddSat8(Vec a, Vec b) { return _mm_adds_epu8(a, b); }
    static Vec SubSat8(Vec a, Vec b) { return _mm_subs_epu8(a, b); }
    static Vec Not(Vec a) { return _mm_xor_si128(a, _mm_set1_epi32(-1)); }
    // Whether every pixel's T byte is 0 (opaque) / 255 (transparent).
    static bool AllTZero(Vec v) {
        const Vec tBytes = _mm_set1_epi32(int(0xFF000000u));
        // The byte mask has one bit per byte, so 0xFFFF means all four pixels matched.
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, tBytes), _mm_setzero_si128())) == 0xFFFF;
    }
    static bool AllTFull(Vec v) {
        const Vec tBytes = _mm_set1_epi32(int(0xFF000000u));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, tBytes), tBytes)) == 0xFFFF;
    }
    // The T byte of each pixel from `t`, the other bytes from `c`.
    static Vec SelectT(Vec t, Vec c) {
        const Vec tBytes = _mm_set1_epi32(int(0xFF000000u));
        return _mm_or_si128(_mm_and_si128(tBytes, t), _mm_andnot_si128(tBytes, c));
    }
    // Selector 0xFF copies lane 3 to all four lanes of a half; each half holds one widened pixel,
    // so both need a shuffle.
    static Vec BroadcastT(Vec v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF); }
    static Vec BroadcastB(Vec v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x00), 0x00); }
};

}  // namespace
}  // namespace DxDraw::blend

#include "dxdraw/blend_simd.h"

namespace DxDraw::blend {

const KernelSet& Sse2Kernels() {
    static const KernelSet set{&SimdBlend<Ops>::Kernel, &SimdBlend<Ops>::FillRows};
    return set;
}

}  // namespace DxDraw::blend
#endif
