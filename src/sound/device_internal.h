// sound/device_internal.h — what the streams (stream.cpp) and the tests reach inside the
// device: the channel records, the sound lock, the PlayId counter and the making of
// streaming buffers.
#pragma once

#include <cstdint>
#include <mutex>

#include "sound/device.h"
#include "sound/mixer.h"
#include "sound/wave_format.h"

namespace sound {

struct IStreamControl;
struct SoundChannel;

// Refill (code 0) and end (code 1) handler of a channel; runs under the sound lock.
using SoundNotifyFn = void (*)(SoundChannel* channel, int code);

inline constexpr int kNotifyRefill = 0;
inline constexpr int kNotifyEnd = 1;

// Channel flags.
inline constexpr int kChannelPlaying = 1;
inline constexpr int kChannelDataEnded = 2;
inline constexpr int kChannelLoop = 4;
inline constexpr int kChannelStopRequested = 8;

// One of the four streaming channels.  The buffer is a looping ring of 8 segments; the
// writer stays ahead of the play cursor one segment per refill.
struct SoundChannel {
    int m_nChannel;               // 0..3, set at start
    int m_nUnused0;
    int m_nStartPos;              // reader position when the stream started
    uint32_t m_nTotalBytes;       // length of the decoded PCM data
    int m_nReaderPos;             // reader position after the last read
    int m_nRemaining;             // PCM bytes not yet read in the current pass
    uint32_t m_nWriteOffset;      // where the next segment is written
    uint32_t m_nSegmentEnd;       // last byte of the segment the play cursor was last in (W)
    uint64_t m_nPlayedBytes;      // grows by one segment per refill
    uint32_t m_nLastPlayCursor;
    int m_nWrapCount;             // times the play cursor went back to the start
    uint32_t m_nSegmentSize;      // bytes per refill
    uint32_t m_nBufferSize;       // 8 × segment size
    int m_nFlags;                 // kChannel… bits
    WAVEFORMATEX m_Format;
    SoundBuffer* m_pBuffer;       // null while the channel is free
    SoundNotifyFn m_pfnNotify;
    int m_nReserved;              // 0
    IStreamControl* m_pControl;   // owned reference while playing
    int m_nUnused1[3];
    int m_nPlayId;                // −1 when idle
};

// The sound lock: guards the channel table and every buffer operation.
std::recursive_mutex& SoundLock();
// Channel 0..3.
SoundChannel& Channel(int channel);
// The next PlayId: the counter's value, which then grows by one (2^31 − 1 wraps to 0).
int NextPlayId();
// Sets the counter (tests reach the wrap with it).
void SetPlayIdCounter(int value);
// The "StreamSize" given to SoundStart.
int StreamSize();
// One pass over the channels (the sound thread's work); the caller holds the sound lock.
void ServiceChannels();

// Called by every play once its buffer is playing: counts the silence anew and, when the
// output was let go after a silence, opens it and starts the sound thread again.  False
// when the device cannot be opened again: the sound is then stopped as at SoundStop.
// The caller holds the sound lock.
bool WakeOutput();
// True while the output is let go after a silence (the sound thread held).
bool OutputSuspended();

// The rate and the frames per callback the audio output granted (0 without a device).
uint32_t OutputRate();
int OutputBlockFrames();

// A streaming buffer of `format` and `bytes`; null after the "CreateStreamBuffer" box.
SoundBuffer* CreateStreamBuffer(const WAVEFORMATEX& format, uint32_t bytes);
void ReleaseSoundBuffer(SoundBuffer* buffer);

// What static slot 0..127 holds: its WAV image size and whether it has a buffer.
struct StaticSlotState {
    size_t imageBytes;
    bool hasBuffer;
};
StaticSlotState StaticSlot(int slot);

}  // namespace sound
