// sound/pcm16.h — decoded samples (libvorbisfile's planes of floats, one per channel)
// to the interleaved signed 16-bit frames of a channel's buffer.
//
// A sample s becomes the integer nearest s × 32768 (ties to even), held to −32768 …
// 32767, where a NaN and a product beyond 32 bits give −32768: the very bytes ov_read
// gives for the same samples on x86-64, so a stream sounds the same whichever way it
// was decoded.  Never allocates.
#pragma once

#include <cstdint>

namespace sound {

// Writes `frames` frames of `channels` samples each to `out`, the samples of frame f taken
// from planes[0][f] … planes[channels − 1][f].
void InterleavePcm16(const float* const* planes, int channels, long frames, int16_t* out);

}  // namespace sound
