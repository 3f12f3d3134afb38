// sound/wav_parser.h — reads the format and the samples of a RIFF WAVE image in memory.
//
// Layout: bytes 0–3 "RIFF", 4–7 a size (not trusted), 8–11 "WAVE", then chunks
// {4-byte identifier, 32-bit little-endian size, data padded to an even length}.  The
// first "fmt " chunk (at least 14 bytes) gives the format, the first "data" chunk the
// samples.  Nothing is copied: the result points into the image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/wave_format.h"

namespace sound {

struct ParsedWave {
    WAVEFORMATEX format;        // as the chunk gives it; cbSize is 0
    const uint8_t* samples;     // the data chunk, inside the image
    uint32_t sampleBytes;       // its size, cut to whole frames when the block align is set
};

// Parses `image` of `size` bytes.  False when the image is not RIFF WAVE, a chunk runs
// past the end of the image, or "fmt " (at least 14 bytes) or "data" is missing.  The
// format is not judged here: a buffer of a format the mixer cannot play is refused when
// it is made, which the caller reports as a fill failure.
bool ParseWave(const void* image, size_t size, ParsedWave& wave);

}  // namespace sound
