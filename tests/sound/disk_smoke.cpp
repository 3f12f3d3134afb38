// Smoke test of the real output path: SDL's "disk" audio driver writes the mix to a file
// (SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILE=PATH, set by CTest).  A 1 kHz tone of exactly
// one second plays looping for three seconds; the written output must carry the tone at
// its frequency and level, with no gap and no jump where the loop comes round.
//
// Usage: sound_disk_smoke OUTPUT.raw WORKDIR   (exit code 0 when every check holds)
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/text.h"
#include "port/port.h"
#include "sound/device.h"
#include "sound/stream.h"
#include "sound_fixtures.h"

namespace {

using namespace sound_fixtures;

constexpr int kRate = 44100;
constexpr double kTone = 1000.0;    // 1000 whole periods in the one-second loop
constexpr float kLevel = 0.5f;

std::vector<float> ReadLeftChannel(const std::string& path) {
    const std::vector<int16_t> samples = ReadPcm16File(path);
    std::vector<float> left(samples.size() / 2);
    for (size_t n = 0; n < left.size(); ++n) left[n] = samples[2 * n] / 32768.0f;
    return left;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sound_disk_smoke OUTPUT.raw WORKDIR\n");
        return 2;
    }
    std::string ogg = std::string(argv[2]) + "/sound_disk_smoke_tone.ogg";
    WriteFile(ogg, EncodeVorbis(Tone(kTone, 1.0, kRate, 2, kLevel), 2, kRate, 0.8f));

    port::StartOptions options;
    options.backend = port::BackendKind::Sdl;
    if (!port::Start(options)) return 2;
    sound::SOUNDSTARTPARAMS params{1, kRate, 0, 2, 16, 0, 4};
    if (sound::SoundStart(params) != sound::DS_OK || !sound::SoundPresent()) {
        std::fprintf(stderr, "no sound device\n");
        return 2;
    }
    int id = sound::PlayStream(nullptr, lib::Utf8ToUtf16(ogg), 0, true,
                                         sound::kNormalSpeedRatio, 0, 0);
    if (id < 0) return 2;
    port::Sleep(3500);
    bool stillPlaying = sound::IsPlaying(id) == 1;
    sound::SoundStop();
    port::Stop();

    std::vector<float> left = ReadLeftChannel(argv[1]);
    // The tone starts when the stream started; everything from its first loud sample on
    // (three loop seams within 3.4 s) must be the unbroken tone.
    size_t start = 0;
    while (start < left.size() && std::fabs(left[start]) < 0.05f) ++start;
    start += 2048;   // past the encoder's own fade-in of the first block
    size_t length = std::min<size_t>(left.size() - std::min(left.size(), start), 3 * kRate);
    bool ok = Check(stillPlaying, "looping stream still playing after 3.5 s", stillPlaying);
    ok &= Check(length >= 2 * kRate + kRate / 2, "seconds of tone written", double(length) / kRate);
    if (length < static_cast<size_t>(kRate)) return 1;
    const float* tone = left.data() + start;

    double level = ToneAmplitude(tone, length, 1, kTone, kRate);
    ok &= Check(std::fabs(ToDecibels(level / kLevel)) < 0.5, "tone level (dB against 0.5 of full scale)",
                ToDecibels(level / kLevel));
    double off = std::max(ToneAmplitude(tone, length, 1, kTone * 0.98, kRate),
                          ToneAmplitude(tone, length, 1, kTone * 1.02, kRate));
    ok &= Check(ToDecibels(off / level) < -40.0, "energy 2% off the tone frequency (dB)", ToDecibels(off / level));

    // A gap shows as several samples near zero in a row; a jump as a step far larger than
    // the steepest slope of the sine (2 pi f / rate of the amplitude per sample).
    const double slope = 2.0 * kPi * kTone / kRate * kLevel;
    int quiet = 0, longestQuiet = 0;
    double largestStep = 0.0;
    for (size_t n = 1; n < length; ++n) {
        quiet = std::fabs(tone[n]) < 0.02f ? quiet + 1 : 0;
        longestQuiet = std::max(longestQuiet, quiet);
        largestStep = std::max(largestStep, static_cast<double>(std::fabs(tone[n] - tone[n - 1])));
    }
    ok &= Check(longestQuiet <= 2, "longest run of near-silent samples", longestQuiet);
    ok &= Check(largestStep < 1.3 * slope, "largest step between samples (of the sine's steepest)",
                largestStep / slope);
    return ok ? 0 : 1;
}
