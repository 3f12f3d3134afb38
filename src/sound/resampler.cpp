// sound/resampler.cpp — the windowed-sinc filter bank and the converter (see resampler.h).
#include "sound/resampler.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numeric>
#include <utility>

namespace sound {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kZeroCrossings = 24;     // half-width of the kernel at the lower rate
constexpr uint32_t kMaxHalfTaps = 256;      // widest kernel (downsampling by 16)
constexpr double kCutoff = 0.92;            // of the lower Nyquist frequency
constexpr double kKaiserBeta = 8.6;         // about 85 dB of stop-band attenuation
constexpr uint32_t kInterpolatedRows = 1024;

// Modified Bessel function of the first kind, order 0 (power series).
double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50 && term > 1e-12 * sum; ++k) {
        double half = x / (2.0 * k);
        term *= half * half;
        sum += term;
    }
    return sum;
}

double Kaiser(double t) {
    if (t <= -1.0 || t >= 1.0) return 0.0;
    return BesselI0(kKaiserBeta * std::sqrt(1.0 - t * t)) / BesselI0(kKaiserBeta);
}

double Sinc(double x) { return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x); }

// One row: the weights of the history frames 0 (oldest) .. taps − 1 for an output that
// lies `fraction` past frame halfTaps − 1, normalised to a sum of 1, each written twice.
void BuildRow(float* row, uint32_t taps, double fraction, double scale) {
    const uint32_t halfTaps = taps / 2;
    double weights[2 * kMaxHalfTaps];
    double sum = 0.0;
    for (uint32_t j = 0; j < taps; ++j) {
        double x = static_cast<double>(j) - (halfTaps - 1) - fraction;   // distance in input frames
        double w = scale * kCutoff * Sinc(scale * kCutoff * x) * Kaiser(x / halfTaps);
        weights[j] = w;
        sum += w;
    }
    for (uint32_t j = 0; j < taps; ++j) row[2 * j] = row[2 * j + 1] = static_cast<float>(weights[j] / sum);
}

std::shared_ptr<const FilterBank> BuildBank(uint32_t inRate, uint32_t outRate) {
    auto bank = std::make_shared<FilterBank>();
    bank->inRate = inRate;
    bank->outRate = outRate;
    // Downsampling widens the kernel by the ratio so its cutoff follows the output rate.
    double scale = std::min(1.0, static_cast<double>(outRate) / inRate);
    uint32_t halfTaps = std::min<uint32_t>(kMaxHalfTaps, static_cast<uint32_t>(std::ceil(kZeroCrossings / scale)));
    halfTaps = (halfTaps + 3) & ~3u;   // taps a multiple of 8 for Convolve
    bank->taps = 2 * halfTaps;
    uint32_t divisor = std::gcd(inRate, outRate);
    uint32_t distinctPhases = outRate / divisor;
    bank->exactPhases = distinctPhases <= kInterpolatedRows;
    bank->rows = bank->exactPhases ? distinctPhases : kInterpolatedRows;
    bank->phaseDivisor = divisor;
    bank->coefficients.resize(static_cast<size_t>(bank->rows + 1) * 2 * bank->taps);
    for (uint32_t r = 0; r <= bank->rows; ++r) {
        BuildRow(bank->coefficients.data() + static_cast<size_t>(r) * 2 * bank->taps, bank->taps,
                 static_cast<double>(r) / bank->rows, scale);
    }
    return bank;
}

}  // namespace

std::shared_ptr<const FilterBank> FilterBankFor(uint32_t inRate, uint32_t outRate) {
    // A game plays a handful of rates, but nothing stops a file from bringing a new one each
    // time: past this many banks, those no buffer uses any more are dropped.
    constexpr size_t kKeptBanks = 16;
    static std::mutex mutex;
    static std::map<std::pair<uint32_t, uint32_t>, std::shared_ptr<const FilterBank>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    if (cache.size() >= kKeptBanks) std::erase_if(cache, [](const auto& kept) { return kept.second.use_count() == 1; });
    auto& entry = cache[{inRate, outRate}];
    if (!entry) entry = BuildBank(inRate, outRate);
    return entry;
}

RateConverter::RateConverter(uint32_t inRate, uint32_t outRate) : m_nInRate(inRate), m_nOutRate(outRate) {
    if (inRate != outRate) {
        m_pBank = FilterBankFor(inRate, outRate);
        m_History.assign(2 * m_pBank->taps, StereoFrame{0.0f, 0.0f});
        if (!m_pBank->exactPhases) m_Blend.resize(2 * m_pBank->taps);
    }
}

void RateConverter::Reset() {
    m_nPhase = 0;
    m_nWrite = 0;
    m_nSilentPushes = 0;
    std::fill(m_History.begin(), m_History.end(), StereoFrame{0.0f, 0.0f});
}

}  // namespace sound
