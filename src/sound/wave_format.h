// sound/wave_format.h — the 18-byte PCM format record that WAV images, channels and
// buffers share, the set of formats our mixer can play, and the units and result codes
// of the buffers.
#pragma once

#include <cstdint>

#include "lib/combase.h"

namespace sound {

#pragma pack(push, 1)
// PCM format: the layout of a WAV "fmt " chunk extended by `cbSize`.
struct WAVEFORMATEX {
    uint16_t wFormatTag;        // 1 = PCM
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;   // nSamplesPerSec × nBlockAlign
    uint16_t nBlockAlign;       // bytes per frame: nChannels × wBitsPerSample / 8
    uint16_t wBitsPerSample;
    uint16_t cbSize;            // extra bytes after the record (0 for PCM)
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;

// Buffer limits of the device (the same as the DirectSound ones the game was made for).
inline constexpr uint32_t kMinBufferFrequency = 100;
inline constexpr uint32_t kMaxBufferFrequency = 200000;
inline constexpr uint32_t kMinBufferBytes = 4;
inline constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;

// Attenuations are in hundredths of a decibel; this one and below is silence.
inline constexpr int32_t kSilentAttenuation = -10000;

// Result codes of buffer operations, printed in the device's message boxes.
inline constexpr HRESULT DS_OK = 0;
inline constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
inline constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

// A PCM format record with every derived field filled in.
inline WAVEFORMATEX MakePcmFormat(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = samplesPerSec;
    format.wBitsPerSample = bitsPerSample;
    format.nBlockAlign = static_cast<uint16_t>(bitsPerSample / 8 * channels);
    format.nAvgBytesPerSec = samplesPerSec * format.nBlockAlign;
    format.cbSize = 0;
    return format;
}

// True for what the mixer plays: PCM, mono or stereo, 8 or 16 bits, a block align that
// matches, and a rate inside the buffer limits.
inline bool IsPlayableFormat(const WAVEFORMATEX& format) {
    return format.wFormatTag == WAVE_FORMAT_PCM && (format.nChannels == 1 || format.nChannels == 2) &&
           (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) &&
           format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8 &&
           format.nSamplesPerSec >= kMinBufferFrequency && format.nSamplesPerSec <= kMaxBufferFrequency;
}

}  // namespace sound
