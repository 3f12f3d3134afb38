// dxdraw/blend_avx512.cpp — the AVX-512 build of the kernels (16 pixels a step; the byte and
// word instructions of AVX512BW).  This file alone is compiled with those instructions
// (src/dxdraw/CMakeLists.txt); its kernels are used only after the processor check of
// blend_dispatch.cpp.  The narrow rectangles of typed text (a glyph is some 30 pixels
// wide) take two steps a row here where the AVX2 build takes four.
#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

namespace DxDraw::blend {
namespace {

struct Ops {
    using Vec = __m512i;
    static constexpr int kPixels = 16;
    static constexpr uint64_t kTBytes = 0x8888888888888888ull;   // byte 3 of every pixel
    static Vec Zero() { return _mm512_setzero_si512(); }
    static Vec Set16(int v) { return _mm512_set1_epi16(static_cast<short>(v)); }
    static Vec Set32(uint32_t v) { return _mm512_set1_epi32(static_cast<int>(v)); }
    static Vec Load(const uint8_t* p) { return _mm512_loadu_si512(p); }
    static void Store(uint8_t* p, Vec v) { _mm512_storeu_si512(p, v); }
    // The first `count` (1-15) pixels at `p` through a lane mask: the pixels after them
    // are neither read nor written (their lanes load as zero).
    static __mmask16 TailMask(int count) { return static_cast<__mmask16>((1u << count) - 1); }
    static Vec LoadTail(const uint8_t* p, int count) { return _mm512_maskz_loadu_epi32(TailMask(count), p); }
    static void StoreTail(uint8_t* p, Vec v, int count) { _mm512_mask_storeu_epi32(p, TailMask(count), v); }
    // Unpacking and packing work within each 128-bit quarter, so the pair restores the
    // order.
    static Vec UnpackLo(Vec v) { return _mm512_unpacklo_epi8(v, _mm512_setzero_si512()); }
    static Vec UnpackHi(Vec v) { return _mm512_unpackhi_epi8(v, _mm512_setzero_si512()); }
    static Vec Pack(Vec lo, Vec hi) { return _mm512_packus_epi16(lo, hi); }
    static Vec Add16(Vec a, Vec b) { return _mm512_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) { return _mm512_sub_epi16(a, b); }
    static Vec AddSat16(Vec a, Vec b) { return _mm512_adds_epu16(a, b); }
    static Vec SubSat16(Vec a, Vec b) { return _mm512_subs_epu16(a, b); }
    static Vec Mullo16(Vec a, Vec b) { return _mm512_mullo_epi16(a, b); }
    static Vec Srli8(Vec a) { return _mm512_srli_epi16(a, 8); }
    static Vec Slli8(Vec a) { return _mm512_slli_epi16(a, 8); }
    static Vec Min16(Vec a, Vec b) { return _mm512_min_epi16(a, b); }
    // All ones in the lanes where a > b (the comparison gives a bit mask here).
    static Vec CmpGt16(Vec a, Vec b) { return _mm512_movm_epi16(_mm512_cmpgt_epi16_mask(a, b)); }
    static Vec And(Vec a, Vec b) { return _mm512_and_si512(a, b); }
    static Vec AndNot(Vec a, Vec b) { return _mm512_andnot_si512(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm512_or_si512(a, b); }
    static Vec Xor(Vec a, Vec b) { return _mm512_xor_si512(a, b); }
    static Vec AddSat8(Vec a, Vec b) { return _mm512_adds_epu8(a, b); }
    static Vec SubSat8(Vec a, Vec b) { return _mm512_subs_epu8(a, b); }
    static Vec Not(Vec a) { return _mm512_xor_si512(a, _mm512_set1_epi32(-1)); }
    // Whether every pixel's T byte is 0 (opaque) / 255 (transparent).
    static bool AllTZero(Vec v) { return _mm512_test_epi32_mask(v, _mm512_set1_epi32(int(0xFF000000u))) == 0; }
    static bool AllTFull(Vec v) {
        const Vec tBytes = _mm512_set1_epi32(int(0xFF000000u));
        return _mm512_cmpeq_epi32_mask(_mm512_and_si512(v, tBytes), tBytes) == 0xFFFF;
    }
    // The T byte of each pixel from `t`, the other bytes from `c`.
    static Vec SelectT(Vec t, Vec c) { return _mm512_mask_blend_epi8(kTBytes, c, t); }
    static Vec BroadcastT(Vec v) { return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(v, 0xFF), 0xFF); }
    static Vec BroadcastB(Vec v) { return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(v, 0x00), 0x00); }
};

}  // namespace
}  // namespace DxDraw::blend

#include "dxdraw/blend_simd.h"

namespace DxDraw::blend {

const KernelSet& Avx512Kernels() {
    static const KernelSet set{&SimdBlend<Ops>::Kernel, &SimdBlend<Ops>::FillRows};
    return set;
}

}  // namespace DxDraw::blend
#endif
