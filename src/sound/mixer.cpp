// sound/mixer.cpp — buffers and the mixing of the audio callback (see mixer.h).
#include "sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sound {
namespace {

// In hundredths of a decibel like the volume, so at full pan the far side gets attenuation −10000,
// which `AttenuationToGain` turns into exactly 0.
constexpr int32_t kMaxPan = 10000;

// Little-endian signed bytes: 00 80 gives −32768 and so −1.0, FF 7F gives 32767 and so just under
// 1.0.
float Sample16(const uint8_t* p) { return static_cast<float>(static_cast<int16_t>(p[0] | p[1] << 8)) / 32768.0f; }
// 8-bit PCM is unsigned with its midpoint at 128: 0 gives −1.0, 128 gives 0.0, 255 gives about
// 0.992.
float Sample8(const uint8_t* p) { return static_cast<float>(static_cast<int>(*p) - 128) / 128.0f; }

// The limits are tested before rounding, so a sum of several loud buffers clips at full scale
// instead of wrapping round to the opposite sign.
int16_t ToSample16(float value) {
    float scaled = value * 32768.0f;
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    return static_cast<int16_t>(std::lrintf(scaled));
}

}  // namespace

// −2000 gives 0.1 and −600 about 0.5. The lower bound is cut to a true 0 because the formula alone
// would still leave 0.00001 at −10000.
float AttenuationToGain(int32_t attenuation) {
    if (attenuation <= kSilentAttenuation) return 0.0f;
    if (attenuation >= 0) return 1.0f;
    return static_cast<float>(std::pow(10.0, attenuation / 2000.0));
}

// ---------------------------------------------------------------------------------------
// SoundBuffer

SoundBuffer::SoundBuffer(Mixer& mixer, const WAVEFORMATEX& format, uint32_t bytes)
    : m_Mixer(mixer),
      m_Format(format),
      m_nBytes(bytes),
      m_nFrames(bytes / format.nBlockAlign),
      m_pData(new uint8_t[bytes]()),
      m_Converter(format.nSamplesPerSec, mixer.DeviceRate()) {}

HRESULT SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* length1, void** region2,
                          uint32_t* length2) {
    // `offset` below the size keeps the subtraction that follows from going under zero, and
    // `bytes` up to the size means the range wraps at most once.
    if (m_bLocked || offset >= m_nBytes || bytes == 0 || bytes > m_nBytes || !region1 || !length1) {
        return DSERR_INVALIDPARAM;
    }
    // In a buffer of 1000 bytes, offset 900 and 200 bytes give a first region of 100 up to the end
    // and a second of 100 from the start.
    uint32_t first = std::min(bytes, m_nBytes - offset);
    uint32_t second = bytes - first;
    if (second && (!region2 || !length2)) return DSERR_INVALIDPARAM;
    // Sized for the whole buffer, so it serves every later range without another allocation.
    if (!m_pStaging) m_pStaging.reset(new uint8_t[m_nBytes]);
    {
        // The staging copy starts out with the current bytes, both parts back to back, so bytes
        // the writer leaves alone go back unchanged at `Unlock`.
        std::lock_guard<std::mutex> lock(m_Mixer.m_Mutex);
        std::memcpy(m_pStaging.get(), m_pData.get() + offset, first);
        std::memcpy(m_pStaging.get() + first, m_pData.get(), second);
    }
    m_bLocked = true;
    m_nLockOffset = offset;
    m_nLockBytes = bytes;
    *region1 = m_pStaging.get();
    *length1 = first;
    if (region2) *region2 = second ? m_pStaging.get() + first : nullptr;
    if (length2) *length2 = second;
    return DS_OK;
}

HRESULT SoundBuffer::Unlock(void* region1, uint32_t length1, void* region2, uint32_t length2) {
    uint8_t* staging = m_pStaging.get();
    // The same split as in `Lock`, worked out again from the remembered range.
    uint32_t first = std::min(m_nLockBytes, m_nBytes - m_nLockOffset);
    // The caller may hand back less than it locked, but a second region counts only when the first
    // is complete. On a mismatch nothing is stored and the buffer stays locked.
    bool matches = m_bLocked && region1 == staging && length1 <= first &&
                   (length2 == 0 || (region2 == staging + first && length1 == first &&
                                     length2 <= m_nLockBytes - first));
    if (!matches) return DSERR_INVALIDPARAM;
    {
        std::lock_guard<std::mutex> lock(m_Mixer.m_Mutex);
        std::memcpy(m_pData.get() + m_nLockOffset, staging, length1);
        std::memcpy(m_pData.get(), staging + first, length2);
    }
    m_bLocked = false;
    return DS_OK;
}

HRESULT SoundBuffer::Play(bool looping) {
    std::lock_guard<std::mutex> lock(m_Mixer.m_Mutex);
    // On a buffer that already plays only the looping flag changes: clearing the converter's
    // history or jumping the gain in mid-sound would be heard as a click. The cursor is left
    // alone, so play resumes where `Stop` left it.
    if (!m_bPlaying) {
        m_Converter.Reset();
        m_AppliedGain = m_Gain;   // a start is sample-exact, not faded in
    }
    m_bPlaying = true;
    m_bLooping = looping;
    return DS_OK;
}

HRESULT SoundBuffer::Stop() {
    std::lock_guard<std::mutex> lock(m_Mixer.m_Mutex);
    m_bPlaying = false;
    return DS_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(uint32_t offset) {
    if (offset >= m_nBytes) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_Mixer.m_Mutex);
    // Rounds down to a whole frame: offset 10 with 4-byte frames becomes frame 2, which
    // `GetCurrentPosition` reports as 8.
    m_nCursorFrame = offset / m_Format.nBlockAlign;
    return DS_OK;
}

HRESULT SoundBuffer::GetCurrentPosition(uint32_t* playCursor) const {
    if (!playCursor) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_Mixer.m_Mutex);
    *playCursor = m_nCursorFrame * m_Format.nBlockAlign;
    return DS_OK;
}

bool SoundBuffer::IsPlaying() const {
    std::lock_guard<std::mutex> lock(m_Mixer.m_Mutex);
    return m_bPlaying;
}

HRESULT SoundBuffer::SetVolume(int32_t attenuation) {
    // Out-of-range values are refused and the old volume stays, unlike the master volume, which is
    // clamped.
    if (attenuation < kSilentAttenuation || attenuation > 0) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_Mixer.m_Mutex);
    m_nVolume = attenuation;
    UpdateGain();
    return DS_OK;
}

HRESULT SoundBuffer::SetPan(int32_t pan) {
    if (pan < -kMaxPan || pan > kMaxPan) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_Mixer.m_Mutex);
    m_nPan = pan;
    UpdateGain();
    return DS_OK;
}

// The caller holds the mixer lock. Only the wanted gain changes here; `MixInto` ramps to it over
// the next block. Volume −2000 with pan 2000 gives left 0.01 and right 0.1.
void SoundBuffer::UpdateGain() {
    float gain = AttenuationToGain(m_nVolume);
    m_Gain.left = gain * (m_nPan > 0 ? AttenuationToGain(-m_nPan) : 1.0f);
    m_Gain.right = gain * (m_nPan < 0 ? AttenuationToGain(m_nPan) : 1.0f);
}

bool SoundBuffer::NextFrame(StereoFrame& frame) {
    // The wrap is made when the next frame is asked for, so the cursor may rest at `m_nFrames`
    // between calls.
    if (m_nCursorFrame >= m_nFrames) {
        if (!m_bLooping) return false;
        m_nCursorFrame = 0;
    }
    const uint8_t* p = m_pData.get() + static_cast<size_t>(m_nCursorFrame) * m_Format.nBlockAlign;
    ++m_nCursorFrame;
    if (m_Format.wBitsPerSample == 16) {
        frame.left = Sample16(p);
        frame.right = m_Format.nChannels == 2 ? Sample16(p + 2) : frame.left;
    } else {
        frame.left = Sample8(p);
        frame.right = m_Format.nChannels == 2 ? Sample8(p + 1) : frame.left;
    }
    return true;
}

// Adds `count` frames in the format <Bits, Channels> from `p` to `mix`, frame `first` of
// the block onwards, with the block's gain ramp.
template <int Bits, int Channels>
void AddFrames(const uint8_t* p, float* mix, int first, int count, const GainRamp& ramp, float dl, float dr) {
    constexpr int kBlockAlign = Bits / 8 * Channels;
    for (int k = 0; k < count; ++k, p += kBlockAlign) {
        float left = Bits == 16 ? Sample16(p) : Sample8(p);
        float right = Channels == 1 ? left : Bits == 16 ? Sample16(p + 2) : Sample8(p + 1);
        // Counted from the start of the block, not of the run, so the gain ramp goes on unbroken
        // when a looping buffer wraps within a block.
        float n = static_cast<float>(first + k);
        mix[2 * (first + k)] += left * (ramp.from.left + dl * n);
        mix[2 * (first + k) + 1] += right * (ramp.from.right + dr * n);
    }
}

int SoundBuffer::MixDirect(float* mix, int frames, const GainRamp& ramp) {
    // The ramp stops one step short of `to` on the last frame; the next block starts exactly
    // there.
    const float dl = (ramp.to.left - ramp.from.left) / static_cast<float>(frames);
    const float dr = (ramp.to.right - ramp.from.right) / static_cast<float>(frames);
    int done = 0;
    while (done < frames) {
        if (m_nCursorFrame >= m_nFrames) {
            if (!m_bLooping) break;
            m_nCursorFrame = 0;
        }
        // The longest stretch without a wrap: with 512 frames wanted and 200 left before the end,
        // a looping buffer mixes 200, rewinds and goes on with 312.
        int run = static_cast<int>(std::min<uint32_t>(frames - done, m_nFrames - m_nCursorFrame));
        const uint8_t* p = m_pData.get() + static_cast<size_t>(m_nCursorFrame) * m_Format.nBlockAlign;
        // The frame size alone settles the format except at 2 bytes, which is either 16-bit mono
        // or 8-bit stereo. Choosing once per run keeps the test out of the sample loop.
        switch (m_Format.nBlockAlign) {
            case 1: AddFrames<8, 1>(p, mix, done, run, ramp, dl, dr); break;
            case 2:
                if (m_Format.wBitsPerSample == 16) AddFrames<16, 1>(p, mix, done, run, ramp, dl, dr);
                else AddFrames<8, 2>(p, mix, done, run, ramp, dl, dr);
                break;
            default: AddFrames<16, 2>(p, mix, done, run, ramp, dl, dr); break;
        }
        done += run;
        m_nCursorFrame += static_cast<uint32_t>(run);
    }
    return done;
}

void SoundBuffer::MixInto(float* mix, int frames) {
    // Spreads a volume or pan change over the whole block, from the gain last reached to the one
    // now wanted, so that it makes no click.
    GainRamp ramp{m_AppliedGain, m_Gain};
    int produced;
    if (m_Converter.IsPassThrough()) {
        produced = MixDirect(mix, frames, ramp);
    } else {
        auto source = [this](StereoFrame& frame) { return NextFrame(frame); };
        produced = m_Converter.Mix(source, mix, frames, ramp);
    }
    m_AppliedGain = m_Gain;
    // Falls short only when the data ran out. A one-shot ending exactly on a block's last frame
    // still counts as playing until the next block yields nothing.
    if (produced < frames) {
        // A buffer played once has reached its end: it stops and rewinds.
        m_bPlaying = false;
        m_nCursorFrame = 0;
    } else if (m_nCursorFrame >= m_nFrames && m_bLooping) {
        m_nCursorFrame = 0;   // the cursor reads as the start, not as the size
    }
}

// ---------------------------------------------------------------------------------------
// Mixer

Mixer::Mixer(uint32_t deviceRate) : m_nDeviceRate(deviceRate) {}

// Takes no lock: the audio callback must have stopped by now. Every `SoundBuffer` pointer handed
// out dies here.
Mixer::~Mixer() {
    for (SoundBuffer*& buffer : m_Buffers) {
        delete buffer;
        buffer = nullptr;
    }
}

// A buffer's converter takes the rate when it is made, so a buffer that already existed would keep
// converting to the old one.
void Mixer::SetDeviceRate(uint32_t rate) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_nDeviceRate = rate;
}

HRESULT Mixer::CreateBuffer(const WAVEFORMATEX& format, uint32_t bytes, SoundBuffer** buffer) {
    if (!buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    // Checked before the size, whose test divides by the format's `nBlockAlign`.
    if (!IsPlayableFormat(format)) return DSERR_BADFORMAT;
    if (bytes < kMinBufferBytes || bytes > kMaxBufferBytes || bytes % format.nBlockAlign != 0) {
        return DSERR_INVALIDPARAM;
    }
    auto* created = new SoundBuffer(*this, format, bytes);   // allocation outside the lock
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Released slots are null and get used again.
    auto free = std::find(m_Buffers.begin(), m_Buffers.end(), nullptr);
    if (free == m_Buffers.end()) {
        delete created;
        return DSERR_OUTOFMEMORY;
    }
    *free = created;
    *buffer = created;
    return DS_OK;
}

// Null, or a pointer the table does not hold, is ignored. The slot is cleared under the lock and
// the memory freed after it, so the callback never waits for the deallocation.
void Mixer::ReleaseBuffer(SoundBuffer* buffer) {
    if (!buffer) return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto it = std::find(m_Buffers.begin(), m_Buffers.end(), buffer);
        if (it == m_Buffers.end()) return;
        *it = nullptr;
    }
    delete buffer;   // Render can no longer reach it
}

void Mixer::SetMasterVolume(int32_t attenuation) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_fMasterGain = AttenuationToGain(std::clamp<int32_t>(attenuation, kSilentAttenuation, 0));
}

bool Mixer::AnyPlaying() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const SoundBuffer* buffer : m_Buffers) {
        if (buffer && buffer->m_bPlaying) return true;
    }
    return false;
}

// Works in blocks of at most `kBlockFrames`: 1200 frames go as 512, 512 and 176. With nothing
// playing it still writes zeros, so the output never holds stale samples.
void Mixer::Render(int16_t* samples, int frames) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    while (frames > 0) {
        int block = std::min(frames, kBlockFrames);
        std::fill(m_Mix.begin(), m_Mix.begin() + 2 * block, 0.0f);
        for (SoundBuffer* buffer : m_Buffers) {
            if (buffer && buffer->m_bPlaying) buffer->MixInto(m_Mix.data(), block);
        }
        // The master volume is ramped like the buffers' gains, and applied before clipping: a sum
        // of 1.5 at master 0.5 comes out as 0.75, undistorted.
        float from = m_fAppliedMasterGain;
        float step = (m_fMasterGain - from) / static_cast<float>(block);
        for (int n = 0; n < block; ++n) {
            float master = from + step * static_cast<float>(n);
            samples[2 * n] = ToSample16(m_Mix[2 * n] * master);
            samples[2 * n + 1] = ToSample16(m_Mix[2 * n + 1] * master);
        }
        // Set outright instead of adding up the steps, so no rounding error builds up from block
        // to block.
        m_fAppliedMasterGain = m_fMasterGain;
        samples += 2 * block;
        frames -= block;
    }
}

// `user` must be the `Mixer` itself, since it is cast back unchecked.
void Mixer::AudioCallback(void* user, int16_t* samples, int frameCount) {
    static_cast<Mixer*>(user)->Render(samples, frameCount);
}

}  // namespace sound
