// sound/mixer.h — our stand-in for DirectSound's secondary buffers and mixing.
//
// A SoundBuffer is a block of PCM bytes in its own format (8 or 16 bits, mono or stereo,
// any rate from 100 Hz to 200 kHz) with a play cursor, a looping flag, a volume in
// hundredths of a decibel (gain 10^(attenuation / 2000)) and a pan in the same unit.
// The Mixer owns every buffer and renders the playing ones, rate-converted (resampler.h),
// into the device's 16-bit stereo at the device rate, applies the master volume and clips.
//
// Threads and the hand-off.  The audio callback (Render) runs on the audio thread; every
// other call comes from the main thread or the sound thread.  One short mixer lock, never
// the sound lock, guards the buffer table and each buffer's play state and bytes:
//   - Render holds it for one block of mixing (microseconds) and never allocates: the mix
//     block, the converter histories and the filter banks were all made beforehand;
//   - Lock hands the writer a private staging copy of the region, so decoding into it
//     (milliseconds for a segment of Vorbis) happens outside the mixer lock; Unlock copies
//     the staging bytes into the buffer under the lock (a memcpy of at most half the
//     buffer);
//   - Play, Stop, positions and volumes take the lock only to read or write a few words.
// So the callback waits at most for one memcpy, and no byte of a buffer is ever read and
// written at the same time.
//
// Buffers live in memory and can never be lost, so there is no restore step.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "sound/resampler.h"
#include "sound/wave_format.h"

namespace sound {

class Mixer;

class SoundBuffer {
public:
    const WAVEFORMATEX& Format() const { return m_Format; }
    uint32_t Size() const { return m_nBytes; }

    // Gives write access to `bytes` bytes from `offset`, wrapping at the end of the
    // buffer: the first region and, when the range wraps, a second one from the start.
    // The regions hold the buffer's current bytes.  One lock at a time.
    HRESULT Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* length1, void** region2,
                 uint32_t* length2);
    // Stores what was written into the regions of the last Lock.
    HRESULT Unlock(void* region1, uint32_t length1, void* region2, uint32_t length2);

    // Starts playing from the play cursor, to the end or round and round.
    HRESULT Play(bool looping);
    // Stops; the cursor stays where it is.
    HRESULT Stop();
    HRESULT SetCurrentPosition(uint32_t offset);
    // The play cursor: the byte offset the mixer has read to (for a rate-converted buffer
    // half the filter, about half a millisecond, ahead of what is heard).
    HRESULT GetCurrentPosition(uint32_t* playCursor) const;
    bool IsPlaying() const;
    // Attenuation −10000 (silent) .. 0 in hundredths of a decibel.
    HRESULT SetVolume(int32_t attenuation);
    // −10000 (left only) .. 10000 (right only): the other side is attenuated by |pan|.
    HRESULT SetPan(int32_t pan);

private:
    friend class Mixer;
    SoundBuffer(Mixer& mixer, const WAVEFORMATEX& format, uint32_t bytes);
    ~SoundBuffer() = default;

    // Mixer side, under the mixer lock.
    void MixInto(float* mix, int frames);
    // Equal rates: whole runs of frames straight from the bytes; returns the frames mixed.
    int MixDirect(float* mix, int frames, const GainRamp& ramp);
    // The frame at the cursor, for the rate converter; false at the end of a buffer
    // played once.
    bool NextFrame(StereoFrame& frame);
    void UpdateGain();

    Mixer& m_Mixer;
    WAVEFORMATEX m_Format;
    uint32_t m_nBytes;
    uint32_t m_nFrames;
    std::unique_ptr<uint8_t[]> m_pData;
    std::unique_ptr<uint8_t[]> m_pStaging;   // made at the first Lock
    uint32_t m_nLockOffset = 0;
    uint32_t m_nLockBytes = 0;
    bool m_bLocked = false;
    // Shared with Render (the mixer lock):
    bool m_bPlaying = false;
    bool m_bLooping = false;
    uint32_t m_nCursorFrame = 0;
    int32_t m_nVolume = 0;
    int32_t m_nPan = 0;
    StereoFrame m_Gain{1.0f, 1.0f};          // wanted
    StereoFrame m_AppliedGain{1.0f, 1.0f};   // reached at the end of the last block
    RateConverter m_Converter;
};

class Mixer {
public:
    static constexpr size_t kMaxBuffers = 160;   // 128 static slots, 4 channels, spare

    explicit Mixer(uint32_t deviceRate);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    uint32_t DeviceRate() const { return m_nDeviceRate; }
    // Changes the device rate; only while no buffer exists (the device granted another rate).
    void SetDeviceRate(uint32_t rate);

    // Makes a silent, stopped buffer.  DSERR_BADFORMAT for a format IsPlayableFormat
    // refuses, DSERR_INVALIDPARAM for a size outside the limits or not whole frames,
    // DSERR_OUTOFMEMORY when the table is full.
    HRESULT CreateBuffer(const WAVEFORMATEX& format, uint32_t bytes, SoundBuffer** buffer);
    void ReleaseBuffer(SoundBuffer* buffer);

    // The master volume: attenuation −10000 .. 0.
    void SetMasterVolume(int32_t attenuation);
    // True while a buffer plays (Render would mix something).
    bool AnyPlaying();

    // Renders `frames` frames of 16-bit stereo (the audio callback's work).
    void Render(int16_t* samples, int frames);
    // port::AudioCallback over a Mixer.
    static void AudioCallback(void* user, int16_t* samples, int frameCount);

private:
    friend class SoundBuffer;
    static constexpr int kBlockFrames = 512;

    std::mutex m_Mutex;
    uint32_t m_nDeviceRate;
    std::array<SoundBuffer*, kMaxBuffers> m_Buffers{};
    std::array<float, 2 * kBlockFrames> m_Mix{};
    float m_fMasterGain = 1.0f;
    float m_fAppliedMasterGain = 1.0f;
};

// Gain of an attenuation in hundredths of a decibel; −10000 and below is silence.
float AttenuationToGain(int32_t attenuation);

}  // namespace sound
