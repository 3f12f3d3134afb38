// Smoke test of the real output over a silence: SDL's "disk" audio driver writes the mix
// to a file (SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILE=PATH, set by CTest) and starts the
// file afresh each time the device opens.  With nothing playing the output must be let
// go (not at once: the end of a sound must still be heard); a static sound played then
// must open the device again, and the file must hold every sample of the sound, from its
// first, starting within a period of the file's start, and silence around it; the next
// silence lets it go again, and the sound stops cleanly from there.  Prints what the
// wake-up took on this driver.
//
// Usage: sound_disk_wake_smoke OUTPUT.raw   (exit code 0 when every check holds)
#include <cstdio>
#include <string>
#include <vector>

#include "port/port.h"
#include "sound/device.h"
#include "sound/device_internal.h"
#include "sound_fixtures.h"

namespace {

using namespace sound_fixtures;

constexpr int kRate = 44100;

double MillisecondsSince(uint64_t start) {
    return double(port::HighResCounter() - start) * 1000.0 / double(port::HighResFrequency());
}

// Waits up to `ms` for the output to be let go; the milliseconds it took, or -1.
double AwaitSuspended(uint32_t ms) {
    const uint64_t start = port::HighResCounter();
    while (MillisecondsSince(start) < ms) {
        if (sound::OutputSuspended()) return MillisecondsSince(start);
        port::Sleep(10);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_disk_wake_smoke OUTPUT.raw\n");
        return 2;
    }
    port::StartOptions options;
    options.backend = port::BackendKind::Sdl;
    if (!port::Start(options)) return 2;
    sound::SOUNDSTARTPARAMS params{1, kRate, 0, 2, 16, 0, 4};
    if (sound::SoundStart(params) != sound::DS_OK || !sound::SoundPresent()) {
        std::fprintf(stderr, "no sound device\n");
        return 2;
    }
    // A quarter of a second of a tone: its samples are what the file must begin with.
    const std::vector<uint8_t> pcm = ToPcm16(Tone(441.0, 0.25, kRate, 2, 0.5f));
    const std::vector<uint8_t> wav = MakeWav(2, kRate, 16, pcm);
    sound::LoadStaticSound(0, wav.data(), wav.size());

    port::Sleep(500);
    bool ok = Check(!sound::OutputSuspended(), "output still open half a second into the silence", 0.5);
    const double suspendedAfter = AwaitSuspended(5000);
    ok &= Check(suspendedAfter >= 0, "output let go within 5.5 s of silence (s)", (500 + suspendedAfter) / 1000);

    const uint64_t wakeStart = port::HighResCounter();
    const bool played = sound::PlayStaticSound(0);
    const double wakeMs = MillisecondsSince(wakeStart);
    ok &= Check(played && !sound::OutputSuspended(), "the play opened the output again", played);
    std::printf("info the play that opened the device took %.2f ms\n", wakeMs);
    // After the sound, the next silence lets the output go again, and the held sound
    // thread must still stop (a hang here ends the test by its time limit).
    const double suspendedAgainAfter = AwaitSuspended(5000);
    ok &= Check(suspendedAgainAfter >= 1000, "output let go again a second or more after the play (s)",
                suspendedAgainAfter / 1000);
    sound::SoundStop();
    port::Stop();

    const std::vector<int16_t> written = ReadPcm16File(argv[1]);
    const size_t count = pcm.size() / 2;   // samples of the sound
    ok &= Check(written.size() >= count, "frames written since the device opened again", double(written.size()) / 2);
    if (written.size() < count) return 1;
    // SDL starts a device paused: when its thread gets round before the start, the first
    // period it writes is silence, so the sound may begin one period (512 frames) late;
    // from there every sample must be the sound's, from its first, and silence after it.
    constexpr size_t kPeriodSamples = 2 * 512;
    size_t start = 0;
    while (start <= kPeriodSamples && start + count <= written.size() &&
           std::memcmp(&written[start], pcm.data(), pcm.size()) != 0) {
        start += 2;
    }
    const bool found = start <= kPeriodSamples && start + count <= written.size();
    ok &= Check(found, "the whole sound, every sample, within a period of the file's start (frames late)",
                double(start) / 2);
    if (!found) return 1;
    size_t loud = 0;
    for (size_t n = 0; n < written.size(); ++n) loud += (n < start || n >= start + count) && written[n] != 0;
    ok &= Check(loud == 0, "samples not silent before or after the sound", double(loud));
    return ok ? 0 : 1;
}
