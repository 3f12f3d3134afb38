// The conversion runs four frames at a time with SSE2 for mono and stereo, the channel
// counts of nearly every file; other counts and the last frames go one sample at a time.
#include "sound/pcm16.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sound {
namespace {

constexpr float kScale = 32768.0f;
constexpr float kTwoTo31 = 2147483648.0f;

// What the processor's float-to-int32 conversion gives: the nearest integer (ties to even
// in the default rounding mode), and INT32_MIN for a NaN or anything outside 32 bits.
int32_t ToInt32(float value) {
    if (!(value >= -kTwoTo31 && value < kTwoTo31)) return INT32_MIN;
    return static_cast<int32_t>(std::lrint(value));
}

int16_t ToSample(float sample) {
    return static_cast<int16_t>(std::clamp<int32_t>(ToInt32(sample * kScale), INT16_MIN, INT16_MAX));
}

#if defined(__SSE2__)
// cvtps2dq is ToInt32 for four samples at once; packssdw then holds them to 16 bits.
__m128i ToInt32x4(const float* samples) {
    return _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(samples), _mm_set1_ps(kScale)));
}

long InterleaveMono(const float* plane, long frames, int16_t* out) {
    long f = 0;
    for (; f + 8 <= frames; f += 8) {
        const __m128i packed = _mm_packs_epi32(ToInt32x4(plane + f), ToInt32x4(plane + f + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + f), packed);
    }
    return f;
}

long InterleaveStereo(const float* left, const float* right, long frames, int16_t* out) {
    long f = 0;
    for (; f + 4 <= frames; f += 4) {
        const __m128i l = ToInt32x4(left + f), r = ToInt32x4(right + f);
        // l0 r0 l1 r1 | l2 r2 l3 r3 as 32-bit integers, then packed to 16 bits
        const __m128i low = _mm_unpacklo_epi32(l, r), high = _mm_unpackhi_epi32(l, r);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * f), _mm_packs_epi32(low, high));
    }
    return f;
}
#endif

}  // namespace

void InterleavePcm16(const float* const* planes, int channels, long frames, int16_t* out) {
    long done = 0;
#if defined(__SSE2__)
    if (channels == 1) done = InterleaveMono(planes[0], frames, out);
    if (channels == 2) done = InterleaveStereo(planes[0], planes[1], frames, out);
#endif
    for (long f = done; f < frames; ++f)
        for (int c = 0; c < channels; ++c) out[f * channels + c] = ToSample(planes[c][f]);
}

}  // namespace sound
