// dxdraw/blend_avx2.cpp — the AVX2 build of the kernels (8 pixels a step).  This file alone
// is compiled with -mavx2 (src/dxdraw/CMakeLists.txt); its kernels are used only after
// the processor check of blend_dispatch.cpp.
#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

namespace DxDraw::blend {
namespace {

struct Ops {
    using Vec = __m256i;
    static constexpr int kPixels = 8;
    static Vec Zero() { return _mm256_setzero_si256(); }
    static Vec Set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static Vec Set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    static Vec Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const Vec*>(p)); }
    static void Store(uint8_t* p, Vec v) { _mm256_storeu_si256(reinterpret_cast<Vec*>(p), v); }
    // The first `count` (1-7) pixels at `p` through a lane mask: the pixels after them are
    // neither read nor written (their lanes load as zero).
    static Vec TailMask(int count) {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    static Vec LoadTail(const uint8_t* p, int count) {
        return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), TailMask(count));
    }
    static void StoreTail(uint8_t* p, Vec v, int count) {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), TailMask(count), v);
    }
    // Unpacking and packing work within each 128-bit half, so the pair restores the order.
    static Vec UnpackLo(Vec v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
    static Vec UnpackHi(Vec v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
    static Vec Pack(Vec lo, Vec hi) { return _mm256_packus_epi16(lo, hi); }
    static Vec Add16(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) { return _mm256_sub_epi16(a, b); }
    static Vec AddSat16(Vec a, Vec b) { return _mm256_adds_epu16(a, b); }
    static Vec SubSat16(Vec a, Vec b) { return _mm256_subs_epu16(a, b); }
    static Vec Mullo16(Vec a, Vec b) { return _mm256_mullo_epi16(a, b); }
    static Vec Srli8(Vec a) { return _mm256_srli_epi16(a, 8); }
    static Vec Slli8(Vec a) { return _mm256_slli_epi16(a, 8); }
    static Vec Min16(Vec a, Vec b) { return _mm256_min_epi16(a, b); }
    static Vec CmpGt16(Vec a, Vec b) { return _mm256_cmpgt_epi16(a, b); }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec AndNot(Vec a, Vec b) { return _mm256_andnot_si256(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    static Vec Xor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
    static Vec AddSat8(Vec a, Vec b) { return _mm256_adds_epu8(a, b); }
    static Vec SubSat8(Vec a, Vec b) { return _mm256_subs_epu8(a, b); }
    static Vec Not(Vec a) { return _mm256_xor_si256(a, _mm256_set1_epi32(-1)); }
    // Whether every pixel's T byte is 0 (opaque) / 255 (transparent).
    static bool AllTZero(Vec v) { return _mm256_testz_si256(v, _mm256_set1_epi32(int(0xFF000000u))) != 0; }
    static bool AllTFull(Vec v) { return _mm256_testc_si256(v, _mm256_set1_epi32(int(0xFF000000u))) != 0; }
    // The T byte of each pixel from `t`, the other bytes from `c`.
    static Vec SelectT(Vec t, Vec c) {
        return _mm256_blendv_epi8(c, t, _mm256_set1_epi32(int(0xFF000000u)));
    }
    static Vec BroadcastT(Vec v) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
    }
    static Vec BroadcastB(Vec v) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0x00), 0x00);
    }
};

}  // namespace
}  // namespace DxDraw::blend

#include "dxdraw/blend_simd.h"

namespace DxDraw::blend {

const KernelSet& Avx2Kernels() {
    static const KernelSet set{&SimdBlend<Ops>::Kernel, &SimdBlend<Ops>::FillRows};
    return set;
}

}  // namespace DxDraw::blend
#endif
