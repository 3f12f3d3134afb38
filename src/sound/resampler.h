// sound/resampler.h — band-limited rate conversion from a buffer's rate to the device rate.
//
// Method: Kaiser-windowed sinc interpolation (24 zero crossings each side at the lower of
// the two rates, beta 8.6, cutoff at 0.92 of the lower Nyquist frequency: flat to within
// 0.1 dB up to 9 kHz of a 22,050 Hz stream, images and aliases below -90 dB).  When the
// output rate is the lower one the kernel widens by the ratio, so downsampling (a 44.1 kHz
// voice played at twice its speed, a 44.1 kHz file on an 11,025 Hz device) filters out
// what the device cannot carry instead of folding it back as aliases.
//
// Timing is exact: the phase is the integer remainder of n × inRate over outRate, so no
// rounding drift builds up.  When the ratio has few distinct phases (22,050 → 44,100 has
// two) every phase has its own row of coefficients; otherwise 1024 rows are interpolated.
// Each row is normalised to a DC gain of exactly 1.
//
// Memory: the coefficient rows are built once per rate pair (FilterBankFor, shared and
// cached) and the history lives in the converter, both on the creation path.  Mix never
// allocates, so the audio callback may call it.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace sound {

struct StereoFrame {
    float left;
    float right;
};

// The coefficient rows for one rate pair.
struct FilterBank {
    uint32_t inRate;
    uint32_t outRate;
    uint32_t taps;             // coefficients per row (even)
    uint32_t rows;             // phases with a row of their own
    bool exactPhases;          // every phase has its row (no interpolation between rows)
    uint32_t phaseDivisor;     // exactPhases: row = phase / phaseDivisor
    // (rows + 1) rows of 2 × taps floats, each coefficient twice (for the left and the
    // right sample of a frame); the last row is phase 1.0.
    std::vector<float> coefficients;

    const float* Row(uint32_t row) const { return coefficients.data() + static_cast<size_t>(row) * 2 * taps; }
};

// The bank for converting `inRate` to `outRate` (both non-zero and different); banks are
// cached, so buffers of the same rate share one.
std::shared_ptr<const FilterBank> FilterBankFor(uint32_t inRate, uint32_t outRate);

// Gains of the left and right output at the start and the end of a mixed block; the gain
// moves linearly between them so a volume change does not click.
struct GainRamp {
    StereoFrame from;
    StereoFrame to;
};

// Converts one stream of stereo frames.  Not thread-safe: one owner (the mixer, under its
// lock) drives it.
class RateConverter {
public:
    RateConverter(uint32_t inRate, uint32_t outRate);

    // True when the rates are equal: Mix must not be used, frames pass through unfiltered.
    bool IsPassThrough() const { return !m_pBank; }
    // Forgets the history and the phase (a buffer that starts again from silence).
    void Reset();

    // Adds `frames` output frames, scaled by `gain`, to `mix` (interleaved stereo).  Input
    // frames come from `next(StereoFrame&)`, which returns false once the source has ended;
    // the filter's tail is then played out with silence behind it.  Returns the frames
    // produced: `frames`, or fewer when the source ended and the tail has been played.
    template <class Source>
    int Mix(Source& next, float* mix, int frames, const GainRamp& gain);

private:
    void Push(const StereoFrame& frame);
    const float* CoefficientsForPhase();
    StereoFrame Convolve(const float* coefficients) const;

    std::shared_ptr<const FilterBank> m_pBank;   // null for pass-through
    uint32_t m_nInRate;
    uint32_t m_nOutRate;
    uint32_t m_nPhase = 0;                       // n × inRate mod outRate
    uint32_t m_nWrite = 0;                       // next history slot
    uint32_t m_nSilentPushes = 0;                // frames of silence pushed after the end
    std::vector<StereoFrame> m_History;          // 2 × taps: each frame written twice
    std::vector<float> m_Blend;                  // one interpolated row (2 × taps)
};

// The per-frame helpers stay in the header so the mixer's loop inlines them.

inline void RateConverter::Push(const StereoFrame& frame) {
    const uint32_t taps = m_pBank->taps;
    m_History[m_nWrite] = frame;
    m_History[m_nWrite + taps] = frame;
    m_nWrite = m_nWrite + 1 == taps ? 0 : m_nWrite + 1;
}

inline const float* RateConverter::CoefficientsForPhase() {
    const FilterBank& bank = *m_pBank;
    if (bank.exactPhases) return bank.Row(m_nPhase / bank.phaseDivisor);
    uint64_t scaled = static_cast<uint64_t>(m_nPhase) * bank.rows;
    uint32_t row = static_cast<uint32_t>(scaled / m_nOutRate);
    float t = static_cast<float>(scaled % m_nOutRate) / static_cast<float>(m_nOutRate);
    const float* a = bank.Row(row);
    const float* b = bank.Row(row + 1);
    for (uint32_t j = 0; j < 2 * bank.taps; ++j) m_Blend[j] = a[j] + (b[j] - a[j]) * t;
    return m_Blend.data();
}

namespace detail {
// Four floats: two stereo frames, or their two coefficients each written twice.  GCC and
// Clang turn arithmetic on it into SSE on x86-64 (NEON elsewhere, or scalar code).
typedef float Float4 __attribute__((vector_size(16)));

inline Float4 Load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
}  // namespace detail

inline StereoFrame RateConverter::Convolve(const float* coefficients) const {
    // The window of frames, oldest first, as interleaved left/right floats; four sums of
    // two frames each keep the additions from waiting on one another.
    using detail::Float4;
    using detail::Load4;
    static_assert(sizeof(StereoFrame) == 2 * sizeof(float));
    const float* window = &m_History[m_nWrite].left;
    const uint32_t floats = 2 * m_pBank->taps;   // a multiple of 16: taps is a multiple of 8
    Float4 sum0 = {0, 0, 0, 0}, sum1 = sum0, sum2 = sum0, sum3 = sum0;
    for (uint32_t i = 0; i < floats; i += 16) {
        sum0 += Load4(coefficients + i) * Load4(window + i);
        sum1 += Load4(coefficients + i + 4) * Load4(window + i + 4);
        sum2 += Load4(coefficients + i + 8) * Load4(window + i + 8);
        sum3 += Load4(coefficients + i + 12) * Load4(window + i + 12);
    }
    Float4 sum = (sum0 + sum1) + (sum2 + sum3);
    return {sum[0] + sum[2], sum[1] + sum[3]};
}

template <class Source>
int RateConverter::Mix(Source& next, float* mix, int frames, const GainRamp& gain) {
    const float step = frames > 0 ? 1.0f / static_cast<float>(frames) : 0.0f;
    const float dl = (gain.to.left - gain.from.left) * step;
    const float dr = (gain.to.right - gain.from.right) * step;
    for (int n = 0; n < frames; ++n) {
        StereoFrame frame = Convolve(CoefficientsForPhase());
        bool ended = false;
        m_nPhase += m_nInRate;
        while (m_nPhase >= m_nOutRate) {
            m_nPhase -= m_nOutRate;
            StereoFrame input;
            if (!next(input)) {
                input = {0.0f, 0.0f};
                ended = ++m_nSilentPushes > m_pBank->taps;
            }
            Push(input);
        }
        mix[2 * n] += frame.left * (gain.from.left + dl * static_cast<float>(n));
        mix[2 * n + 1] += frame.right * (gain.from.right + dr * static_cast<float>(n));
        if (ended) return n + 1;
    }
    return frames;
}

}  // namespace sound
