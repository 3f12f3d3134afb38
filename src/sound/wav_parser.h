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
    WAVEFORMATEX format;        // cbSize is 0; derived fields recomputed from the chunk
    const uint8_t* samples;     // the data chunk, inside the image
    uint32_t sampleBytes;       // its size, a whole number of frames
};

// Parses `image` of `size` bytes.  False when the image is not RIFF WAVE, a chunk runs
// past the end of the image, "fmt " or "data" is missing, the format is not one the
// mixer plays (IsPlayableFormat) or the data holds less than one frame.  The samples
// are cut to whole frames.
bool ParseWave(const void* image, size_t size, ParsedWave& wave);

}  // namespace sound
