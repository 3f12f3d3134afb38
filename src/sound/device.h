// sound/device.h — the sound device: start and stop, the four channels, the static sounds,
// and the queries and volume controls the game uses.
//
// Channels: 0 music, 1 and 2 effects, 3 voice.  A play on a channel is known by its
// `PlayId`.  Every call here takes the sound lock (re-entrant), which the sound thread
// holds for each 10 ms pass.  Without a device (option -S, or no audio output) every call
// quietly does nothing: `SetPlayVolume` answers 1 and starts answer −1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/wave_format.h"

namespace sound {

inline constexpr int kChannelCount = 4;
inline constexpr int kStaticSoundSlots = 128;

struct SOUNDSTARTPARAMS {
    int bOn;                  // 0: stay without a device (option -S)
    uint32_t nSamplesPerSec;  // the device rate
    int bHighPriority;        // sound thread at the highest priority, else above normal
    int nChannels;            // of the primary format (2)
    int nBitsPerSample;       // of the primary format (16)
    int nCooperativeLevel;    // kept for the callers; the mixer has no levels
    int nStreamSize;          // seconds of a streaming buffer; a segment is one eighth
};

// The stream size a negative `nStreamSize` stands for (as the "StreamSize" setting reads).
inline constexpr int kDefaultStreamSize = 4;

// The device rate of the "SoundFreq" setting: 0 → 44100, 1 → 22050, 2 → 11025, other → 44100.
uint32_t SoundFreqToRate(int soundFreq);

// Starts the device and the sound thread.  0 on success, also when the device stays
// absent; otherwise the failing result, after a message box titled "DirectSound".
HRESULT SoundStart(const SOUNDSTARTPARAMS& params);
// Stops the thread, every channel and static sound, and the device.
void SoundStop();
// 1 while the device is present, else 0.
int SoundPresent();

// Attenuation in hundredths of a decibel of a linear level 0..255.
int LevelToAttenuation(int level);
// The master volume (attenuation −10000 .. 0).
void SetMasterVolume(int attenuation);

// Loads a WAV image into static slot 0..127, replacing what the slot held.  A bad image
// leaves the slot without a buffer, with a line on the diagnostic output.
void LoadStaticSound(int slot, const void* bytes, size_t size);
// Plays static slot 0..127 once from its start.  False when the slot holds no buffer.
bool PlayStaticSound(int slot);

// The `PlayId` of what channel 0..3 plays, or −1.
int ChannelPlayId(int channel);
// Stop the play `playId` / whatever channel 0..3 plays; the channel is free on return.
void StopPlay(int playId);
void StopChannel(int channel);
// 1 while `playId` plays, else 0.  PlayStatus answers the same.
int IsPlaying(int playId);
int PlayStatus(int playId);
// Sets the attenuation of `playId`: 1 when set or without a device, 0 when no channel
// plays that id.
int SetPlayVolume(int playId, int attenuation);

}  // namespace sound
