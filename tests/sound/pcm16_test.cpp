// Decoded float samples to 16-bit frames: the rounding and the limits of each sample
// (those of libvorbisfile's ov_read on x86-64), for every channel count the vector path
// and the one-sample path share, and every frame count around the vector steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "sound/pcm16.h"

namespace sound {
namespace {

struct SampleCase {
    float sample;
    int16_t expected;
};

constexpr float kStep = 1.0f / 32768.0f;   // one unit of the 16-bit scale

const std::vector<SampleCase>& Cases() {
    static const std::vector<SampleCase> cases = {
        {0.0f, 0},
        {-0.0f, 0},
        {0.25f, 8192},
        {-0.25f, -8192},
        {0.5f * kStep, 0},              // ties go to even
        {1.5f * kStep, 2},
        {2.5f * kStep, 2},
        {-0.5f * kStep, 0},
        {-1.5f * kStep, -2},
        {0.49f * kStep, 0},
        {0.51f * kStep, 1},
        {1.0f, 32767},                   // held at the top
        {32767.5f * kStep, 32767},
        {-1.0f, -32768},
        {-1.5f, -32768},                 // held at the bottom
        {65535.0f, 32767},               // the product still fits 32 bits
        {65536.0f, -32768},              // 2^31 does not: the conversion's INT32_MIN
        {-65536.0f, -32768},
        {std::numeric_limits<float>::infinity(), -32768},
        {-std::numeric_limits<float>::infinity(), -32768},
        {std::numeric_limits<float>::quiet_NaN(), -32768},
        {1e-30f, 0},
    };
    return cases;
}

TEST(InterleavePcm16, RoundsAndHoldsEachSampleLikeTheDecoder) {
    const std::vector<SampleCase>& cases = Cases();
    for (int channels = 1; channels <= 3; ++channels) {
        for (long frames = 0; frames <= 13; ++frames) {
            // Sample (f, c) takes case (f × channels + c + frames) mod the count, so every
            // case meets every lane of the vector steps and every channel.
            std::vector<std::vector<float>> planes(size_t(channels), std::vector<float>(size_t(frames), 0.0f));
            std::vector<int16_t> expected(size_t(frames * channels));
            for (long f = 0; f < frames; ++f)
                for (int c = 0; c < channels; ++c) {
                    const SampleCase& s = cases[size_t(f * channels + c + frames) % cases.size()];
                    planes[size_t(c)][size_t(f)] = s.sample;
                    expected[size_t(f * channels + c)] = s.expected;
                }
            std::vector<const float*> pointers;
            for (const std::vector<float>& plane : planes) pointers.push_back(plane.data());
            std::vector<int16_t> out(size_t(frames * channels) + 1, 0x5A5A);
            InterleavePcm16(pointers.data(), channels, frames, out.data());
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(out[i], expected[i]) << channels << " channels, " << frames << " frames: sample " << i
                                               << " (frame " << i / size_t(channels) << ")";
            EXPECT_EQ(out.back(), 0x5A5A) << "written past the frames";
        }
    }
}

}  // namespace
}  // namespace sound
