// Fuzzes the WAV parser and, for an image it accepts, the mixer playing it once through
// a rate conversion to the end: no read outside the image, a buffer made exactly for the
// formats the mixer plays, no endless playing.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sound/mixer.h"
#include "sound/wav_parser.h"

// The lowest device rate the game uses: the fewest frames to render per input.
constexpr uint32_t kDeviceRate = 11025;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sound::ParsedWave wave;
    if (!sound::ParseWave(data, size, wave)) return 0;
    if (wave.samples < data || wave.samples + wave.sampleBytes > data + size) __builtin_trap();

    sound::Mixer mixer(kDeviceRate);
    sound::SoundBuffer* buffer = nullptr;
    const bool playable = sound::IsPlayableFormat(wave.format) && wave.sampleBytes >= sound::kMinBufferBytes;
    const bool made = mixer.CreateBuffer(wave.format, wave.sampleBytes, &buffer) == sound::DS_OK;
    if (made != playable) __builtin_trap();
    if (!made) return 0;
    void* region = nullptr;
    uint32_t length = 0;
    if (buffer->Lock(0, wave.sampleBytes, &region, &length, nullptr, nullptr) != sound::DS_OK) __builtin_trap();
    std::memcpy(region, wave.samples, length);
    buffer->Unlock(region, length, nullptr, 0);
    buffer->Play(false);

    // A buffer played once ends within its length at the device rate plus the filter's
    // tail (at most 512 taps of the buffer's rate) and one render block.
    const uint64_t frames = wave.sampleBytes / wave.format.nBlockAlign;
    const uint64_t limit = (frames + 512) * kDeviceRate / wave.format.nSamplesPerSec + 2048;
    int16_t out[2 * 1024];
    uint64_t rendered = 0;
    while (buffer->IsPlaying()) {
        if (rendered > limit) __builtin_trap();
        mixer.Render(out, 1024);
        rendered += 1024;
    }
    return 0;
}
