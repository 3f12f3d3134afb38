// The mixer: formats, volume, pan, master volume and clipping, buffers played once and
// looping, locked regions, and the rate converter's quality on the device's output.
#include "sound/mixer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sound/resampler.h"
#include "sound_fixtures.h"

namespace {

using namespace sound_fixtures;
using sound::Mixer;
using sound::SoundBuffer;

// Fills a new buffer through the same lock, copy and unlock steps a game would use and returns it
// stopped, so each test must call Play itself. The byte count must be a whole, non-zero number of
// frames, or CreateBuffer refuses it. The checks are EXPECT because gtest's ASSERT cannot be used
// in a function that returns a value.
SoundBuffer* MakeBuffer(Mixer& mixer, const sound::WAVEFORMATEX& format, const std::vector<uint8_t>& bytes) {
    SoundBuffer* buffer = nullptr;
    EXPECT_EQ(mixer.CreateBuffer(format, static_cast<uint32_t>(bytes.size()), &buffer), sound::DS_OK);
    void* region = nullptr;
    uint32_t length = 0;
    // A lock of the whole buffer from offset 0 cannot wrap, so no second region is asked for.
    EXPECT_EQ(buffer->Lock(0, static_cast<uint32_t>(bytes.size()), &region, &length, nullptr, nullptr), sound::DS_OK);
    std::memcpy(region, bytes.data(), length);
    EXPECT_EQ(buffer->Unlock(region, length, nullptr, 0), sound::DS_OK);
    return buffer;
}

// Each sample is stored low byte first, as 16-bit PCM wants it whatever the host's byte order:
// 30000 is 0x7530 and becomes 0x30, 0x75.
std::vector<uint8_t> Constant16(size_t frames, int channels, int16_t value) {
    std::vector<uint8_t> bytes(frames * channels * 2);
    for (size_t i = 0; i < frames * channels; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    }
    return bytes;
}

// The output is interleaved stereo: frame n has its left sample at 2n and its right one at 2n + 1.
// Playback state stays in the mixer, so a second call goes on where the first ended.
std::vector<int16_t> Render(Mixer& mixer, int frames) {
    std::vector<int16_t> out(2 * frames);
    mixer.Render(out.data(), frames);
    return out;
}

TEST(Mixer, AppliesVolumePanAndMasterVolume) {
    struct Case {
        const char* name;
        int volume, pan, master;
        int16_t left, right;   // expected output for an input of 16384 on both sides
    };
    // Levels are hundredths of a decibel, so the gain is 10^(level / 2000). Pan only lowers the
    // side it moves away from: +600 takes 6 dB off the left, and -2000 takes 20 dB off the right,
    // 16384 / 10 = 1638. At -10000 the gain is 0.00001, which leaves 0.16 of a unit and so 0.
    const Case cases[] = {
        {"full", 0, 0, 0, 16384, 16384},
        {"-6 dB", -600, 0, 0, 8211, 8211},          // 16384 × 10^(-600/2000)
        {"pan right", 0, 600, 0, 8211, 16384},
        {"pan left", 0, -2000, 0, 16384, 1638},
        {"master -6 dB", 0, 0, -600, 8211, 8211},
        {"silent", -10000, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new mixer for each case keeps the master volume and the playing buffer of one case out
        // of the next.
        Mixer mixer(44100);
        SoundBuffer* buffer = MakeBuffer(mixer, sound::MakePcmFormat(2, 44100, 16), Constant16(1000, 2, 16384));
        buffer->SetVolume(c.volume);
        buffer->SetPan(c.pan);
        mixer.SetMasterVolume(c.master);
        // The buffer must loop: it holds 1000 frames, and the samples checked are at frame 1500.
        buffer->Play(true);
        std::vector<int16_t> out = Render(mixer, 2000);
        // After the first block the master volume has ramped to its value.
        EXPECT_NEAR(out[2 * 1500], c.left, 1) << c.name;
        EXPECT_NEAR(out[2 * 1500 + 1], c.right, 1) << c.name;
    }
}

TEST(Mixer, ConvertsFormatsAndClipsTheSum) {
    Mixer mixer(44100);
    std::vector<uint8_t> eightBit(100, 192);   // (192 − 128) / 128 = half scale
    SoundBuffer* mono8 = MakeBuffer(mixer, sound::MakePcmFormat(1, 44100, 8), eightBit);
    mono8->Play(true);
    std::vector<int16_t> out = Render(mixer, 50);
    // Indices 20 and 21 are the two sides of frame 10: the mono sample goes to both at full level.
    EXPECT_EQ(out[20], 16384);
    EXPECT_EQ(out[21], 16384);

    // The 8-bit buffer is still looping, so the second one adds to it: 16384 + 30000 = 46384,
    // which must be held at 32767 and not wrap round to a negative sample.
    SoundBuffer* loud = MakeBuffer(mixer, sound::MakePcmFormat(2, 44100, 16), Constant16(100, 2, 30000));
    loud->Play(true);
    out = Render(mixer, 50);
    EXPECT_EQ(out[20], 32767) << "the sum of 16384 and 30000 clips";
}

TEST(Mixer, BufferPlayedOnceStopsAtItsEndAndRewinds) {
    Mixer mixer(44100);
    SoundBuffer* buffer = MakeBuffer(mixer, sound::MakePcmFormat(1, 44100, 16), Constant16(300, 1, 1000));
    buffer->Play(false);
    // 400 frames are asked of a 300-frame buffer, so the end falls inside one Render call: frame
    // 299 is the last with sound and frame 300 must already be silent.
    std::vector<int16_t> out = Render(mixer, 400);
    EXPECT_EQ(out[2 * 299], 1000);
    EXPECT_EQ(out[2 * 300], 0) << "nothing after the end";
    EXPECT_FALSE(buffer->IsPlaying());
    // Starts at 1 so that the 0 below can only come from GetCurrentPosition writing it.
    uint32_t cursor = 1;
    buffer->GetCurrentPosition(&cursor);
    EXPECT_EQ(cursor, 0u);
}

TEST(Mixer, LoopingCursorWrapsAndReportsWhereTheMixerRead) {
    Mixer mixer(44100);
    SoundBuffer* buffer = MakeBuffer(mixer, sound::MakePcmFormat(2, 44100, 16), Constant16(1000, 2, 1000));
    buffer->Play(true);
    Render(mixer, 600);
    uint32_t cursor = 0;
    buffer->GetCurrentPosition(&cursor);
    // The cursor counts bytes, 4 to a frame of 16-bit stereo. With equal rates it moves one buffer
    // frame for each output frame, so after 1200 frames in all it stands at 1200 - 1000 = 200.
    EXPECT_EQ(cursor, 600u * 4);
    Render(mixer, 600);
    buffer->GetCurrentPosition(&cursor);
    EXPECT_EQ(cursor, 200u * 4);
    EXPECT_TRUE(buffer->IsPlaying());
}

TEST(Mixer, LockWrapsIntoTwoRegionsAndUnlockStoresBoth) {
    Mixer mixer(44100);
    SoundBuffer* buffer = nullptr;
    ASSERT_EQ(mixer.CreateBuffer(sound::MakePcmFormat(2, 44100, 16), 64, &buffer), sound::DS_OK);
    void* r1 = nullptr;
    void* r2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // 16 bytes from offset 56 of a 64-byte buffer run past its end: 8 bytes are left there (56 to
    // 63) and the other 8 come from the start (0 to 7).
    ASSERT_EQ(buffer->Lock(56, 16, &r1, &n1, &r2, &n2), sound::DS_OK);
    EXPECT_EQ(n1, 8u);
    EXPECT_EQ(n2, 8u);
    ASSERT_NE(r2, nullptr);
    std::memset(r1, 0x11, n1);
    std::memset(r2, 0x22, n2);
    ASSERT_EQ(buffer->Unlock(r1, n1, r2, n2), sound::DS_OK);

    // Reading the whole buffer back in one piece shows where each region landed: the second at the
    // start, the first at the end, and the bytes between still at the zero of a new buffer.
    ASSERT_EQ(buffer->Lock(0, 64, &r1, &n1, &r2, &n2), sound::DS_OK);
    const auto* bytes = static_cast<const uint8_t*>(r1);
    EXPECT_EQ(bytes[0], 0x22);
    EXPECT_EQ(bytes[7], 0x22);
    EXPECT_EQ(bytes[8], 0x00);
    EXPECT_EQ(bytes[56], 0x11);
    EXPECT_EQ(bytes[63], 0x11);
    EXPECT_EQ(buffer->Unlock(r1, n1, nullptr, 0), sound::DS_OK);
    EXPECT_EQ(buffer->Unlock(r1, n1, nullptr, 0), sound::DSERR_INVALIDPARAM) << "no second unlock";
}

TEST(Mixer, RefusesFormatsAndSizesItCannotPlay) {
    Mixer mixer(44100);
    SoundBuffer* buffer = nullptr;
    EXPECT_EQ(mixer.CreateBuffer(sound::MakePcmFormat(0, 44100, 16), 64, &buffer), sound::DSERR_BADFORMAT);
    EXPECT_EQ(mixer.CreateBuffer(sound::MakePcmFormat(2, 0, 16), 64, &buffer), sound::DSERR_BADFORMAT);
    EXPECT_EQ(mixer.CreateBuffer(sound::MakePcmFormat(2, 44100, 16), 0, &buffer), sound::DSERR_INVALIDPARAM);
    // 66 bytes are 16 and a half frames of 4 bytes; a size must be a whole number of frames.
    EXPECT_EQ(mixer.CreateBuffer(sound::MakePcmFormat(2, 44100, 16), 66, &buffer), sound::DSERR_INVALIDPARAM);
    // A refused call leaves the caller's pointer as it was.
    EXPECT_EQ(buffer, nullptr);
}

// Rate conversion as heard on the device: the wanted tone keeps its level and nothing
// appears at the image or alias frequency.
TEST(Mixer, FilterBanksAreSharedAndThoseNoLongerUsedAreDropped) {
    // The weak pointer does not keep its bank alive, so it tells whether anything else still does;
    // the shared pointer on the next line stands for a converter in use.
    std::weak_ptr<const sound::FilterBank> unused = sound::FilterBankFor(11111, 44100);
    std::shared_ptr<const sound::FilterBank> held = sound::FilterBankFor(22222, 44100);
    EXPECT_EQ(sound::FilterBankFor(22222, 44100), held) << "one bank per rate pair";
    // Forty further rate pairs, none of them held, give the cache cause to drop banks without a
    // user. The test does not depend on which request does it.
    for (uint32_t rate = 30000; rate < 30040; ++rate) sound::FilterBankFor(rate, 44100);
    EXPECT_TRUE(unused.expired()) << "a bank nobody uses does not stay for ever";
    EXPECT_EQ(sound::FilterBankFor(22222, 44100), held) << "a bank in use is kept and still shared";
}

TEST(Mixer, ConvertsRatesWithoutAudibleAliasing) {
    struct Case {
        const char* name;
        uint32_t recordedRate;   // the tone's sample rate
        uint32_t bufferRate;     // the buffer's rate (speed ratio applied)
        uint32_t deviceRate;
        double tone;             // Hz as recorded
        double heard;            // Hz on the device
        double unwanted;         // Hz where an image or an alias would land (0: none)
    };
    // The heard tone is the recorded one times bufferRate / recordedRate. Upsampling from 22,050
    // Hz puts an image at 22050 - 5000 = 17050. At double speed 15,000 Hz becomes 30,000, above
    // the device's 22,050, and would fold to 44100 - 30000 = 14100. In the last case the image at
    // 32,100 Hz folds to 15,900.
    const Case cases[] = {
        {"22,050 Hz up to 44,100", 22050, 22050, 44100, 5000, 5000, 17050},
        {"22,050 Hz, high tone", 22050, 22050, 44100, 9000, 9000, 13050},
        {"speed ratio 8192, low tone", 44100, 88200, 44100, 5000, 10000, 0},
        {"speed ratio 8192, tone above the device's band", 44100, 88200, 44100, 15000, 0, 14100},
        {"44,100 Hz down to 11,025", 44100, 44100, 11025, 8000, 0, 3025},
        {"44,100 Hz down to 11,025, low tone", 44100, 44100, 11025, 2000, 2000, 0},
        {"44,100 Hz to 48,000", 44100, 44100, 48000, 12000, 12000, 48000 - (44100 - 12000)},
    };
    for (const Case& c : cases) {
        Mixer mixer(c.deviceRate);
        std::vector<float> tone = Tone(c.tone, 2.0, static_cast<int>(c.recordedRate), 1, 0.5f);
        // The samples are made at the recorded rate but labelled with the buffer's rate, which is
        // how a speed ratio reaches the mixer.
        SoundBuffer* buffer = MakeBuffer(mixer, sound::MakePcmFormat(1, c.bufferRate, 16), ToPcm16(tone));
        buffer->Play(true);
        // The first 2000 frames are left out so that the onset of the tone does not blur the
        // measurement. The shortest case lasts 22,050 output frames, more than the 18,384
        // rendered, so the loop's seam is never reached.
        const int skip = 2000, frames = 16384;
        std::vector<int16_t> out = Render(mixer, skip + frames);
        std::vector<float> left(frames);
        for (int n = 0; n < frames; ++n) left[n] = out[2 * (skip + n)] / 32768.0f;
        if (c.heard > 0) {
            double level = ToneAmplitude(left.data(), frames, 1, c.heard, c.deviceRate);
            EXPECT_NEAR(ToDecibels(level / 0.5), 0.0, 0.3) << c.name << ": the tone keeps its level";
        }
        if (c.unwanted == 0) continue;
        double unwanted = ToneAmplitude(left.data(), frames, 1, c.unwanted, c.deviceRate);
        // 80 dB below an amplitude of 0.5 is 0.00005, under two units of the 16-bit output.
        EXPECT_LT(ToDecibels(unwanted / 0.5), -80.0) << c.name << ": image or alias at " << c.unwanted << " Hz";
    }
}

}  // namespace

// The same with swept sines, window by window of the output: everything audible that is
// not the sweep itself (images of an upsampled stream, aliases of what lies above the
// device's band) must stay far below the sweep.  A converter without a proper
// anti-aliasing filter (linear interpolation, say) leaves it at −30 to −50 dB.
TEST(Mixer, SweptSinesLeaveNoAudibleImagesOrAliases) {
    struct Case {
        const char* name;
        uint32_t recordedRate;
        uint32_t bufferRate;   // the recorded rate times the speed ratio
        uint32_t deviceRate;
        double from, to;       // Hz of the sweep as recorded
    };
    const Case cases[] = {
        {"22,050 Hz stream on a 44,100 Hz device", 22050, 22050, 44100, 50, 10000},
        {"speed ratio 8192: heard from 100 Hz to 40 kHz", 44100, 88200, 44100, 50, 20000},
        {"44,100 Hz stream on an 11,025 Hz device", 44100, 44100, 11025, 50, 20000},
        {"44,100 Hz stream on a 48,000 Hz device", 44100, 44100, 48000, 50, 20000},
    };
    constexpr double kAmplitude = 0.5;
    constexpr size_t kWindow = 4096;
    constexpr double kSeconds = 2.0;         // as recorded
    constexpr double kMarginBins = 40.0;     // the window's own leakage around the sweep
    constexpr double kAudibleHz = 20000.0;
    for (const Case& c : cases) {
        Mixer mixer(c.deviceRate);
        std::vector<float> sweep = Tone(c.from, kSeconds, static_cast<int>(c.recordedRate), 1,
                                        static_cast<float>(kAmplitude), c.to);
        SoundBuffer* buffer = MakeBuffer(mixer, sound::MakePcmFormat(1, c.bufferRate, 16), ToPcm16(sweep));
        buffer->Play(false);
        const double speed = static_cast<double>(c.bufferRate) / c.recordedRate;
        // A higher speed shortens the sound: 2 s at double speed last 1 s, or 44,100 frames.
        // Rendering exactly that many makes heardAt reach the end of the sweep at the last frame.
        const size_t outFrames = static_cast<size_t>(kSeconds / speed * c.deviceRate);
        std::vector<int16_t> out = Render(mixer, static_cast<int>(outFrames));
        std::vector<float> left(outFrames);
        for (size_t n = 0; n < outFrames; ++n) left[n] = out[2 * n] / 32768.0f;

        const double binHz = static_cast<double>(c.deviceRate) / kWindow;
        // Above half the lower of the two rates the sweep cannot be carried to the output.
        const double lowerNyquist = std::min(c.bufferRate, c.deviceRate) / 2.0;
        // The top 5% of a narrow device's band is not judged: at 11,025 Hz the count stops at
        // about 5,237 Hz.
        const double errorBandHz = std::min(kAudibleHz, 0.95 * c.deviceRate / 2.0);
        // Heard frequency at output frame m.
        auto heardAt = [&](double m) {
            // The sweep is linear in time: in the double-speed case frame 22,050 of 44,100 is
            // halfway, (50 + 19950 / 2) × 2 = 20,050 Hz.
            double progress = m / outFrames;
            return (c.from + (c.to - c.from) * progress) * speed;
        };
        // The power of a sine of this amplitude under a Hann window, by Parseval: N × (A² / 2) ×
        // (3N / 8), halved to count positive frequencies only. Its scale must match that of
        // PowerSpectrum, or every level below shifts.
        const double reference = 3.0 * kWindow * kWindow * kAmplitude * kAmplitude / 32.0;
        double worst = -300.0, worstHz = 0.0;
        // Windows overlap by half, and the first and last kWindow frames are left out, so the
        // sound's start and end are not taken for errors.
        for (size_t start = kWindow; start + 2 * kWindow <= outFrames; start += kWindow / 2) {
            std::vector<double> power = PowerSpectrum(left.data() + start, kWindow, 1);
            // The excluded band spans all the sweep passes through during the window, plus the
            // margin on both sides. This relies on a rising sweep, as in every case here.
            double low = heardAt(start) - kMarginBins * binHz;
            double high = heardAt(start + kWindow) + kMarginBins * binHz;
            // On the 11,025 Hz device the sweep passes 5,512.5 Hz near frame 6037; windows
            // starting later exclude nothing, so any output there counts as an error.
            bool sweepAudible = heardAt(start) < lowerNyquist;   // above it, all of it must go
            double error = 0.0;
            // Bin 0 is skipped, so a constant offset does not count.
            for (size_t k = 1; k * binHz < errorBandHz; ++k) {
                double hz = k * binHz;
                if (sweepAudible && hz >= low && hz <= high) continue;
                error += power[k];
            }
            // The floor keeps log10 away from zero and gives -300 dB, the value worst starts from.
            double db = 10.0 * std::log10(std::fmax(error / reference, 1e-30));
            if (db > worst) {
                worst = db;
                worstHz = heardAt(start + kWindow / 2);
            }
        }
        EXPECT_LT(worst, -75.0) << c.name << ": worst window (sweep at " << worstHz << " Hz) has " << worst
                                << " dB of images or aliases";
    }
}
