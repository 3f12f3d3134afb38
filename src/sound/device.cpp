// sound/device.cpp — the device state, the static sounds, the channel table and its
// servicing, the sound thread (see device.h and device_internal.h).
//
// The sound thread is the port's periodic service: every 10 ms it takes the sound lock
// and runs ServiceChannels.  In the headless backend the service runs on the thread that
// advances the virtual clock, right after the audio sink has pulled that period's
// samples, so a stream ends after exactly its length of virtual time.
//
// Silence costs nothing: once no buffer has played for a second, the sound thread lets the
// output go (port::SuspendAudio) and holds itself, so a game waiting for a click or typing
// a silent page has neither the device's wake-ups nor the service's.  The next play wakes
// both before it returns; the buffer is already playing when the device opens, so the
// first block the device pulls begins with the sound's first sample.  Closing a device
// waits for its last blocks to drain (SDL: two periods, some 25 ms), so the sound thread
// does it after its pass, under the output lock alone: no sound call waits for it, only
// a play that comes in those milliseconds (it then opens the device again).
#include "sound/device.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "lib/diag.h"
#include "lib/message_box.h"
#include "lib/text.h"
#include "port/port.h"
#include "sound/device_internal.h"
#include "sound/stream.h"
#include "sound/wav_parser.h"

namespace sound {
namespace {

constexpr uint32_t kServicePeriodMs = 10;
// A second of passes without a playing buffer: long past the last block the device held
// when the last sound ended, and long enough that a game playing a sound every few
// moments does not open and close the device for each.
constexpr int kSilentPassesBeforeSuspend = 100;

// The output over a silence: running; held by the sound thread's pass, which lets the
// device go right after it; let go.
enum class OutputState { Running, LettingGo, Suspended };

struct StaticSound {
    std::unique_ptr<uint8_t[]> pImage;   // the WAV image as loaded
    size_t nBytes = 0;
    SoundBuffer* pBuffer = nullptr;
};

struct DeviceState {
    std::recursive_mutex lock;
    bool bPresent = false;
    // Taken inside the sound lock, or alone by the sound thread as it lets the device go.
    std::mutex outputLock;
    OutputState outputState = OutputState::Running;   // under the output lock
    int nSilentPasses = 0;           // sound thread passes since a buffer last played
    bool bHighPriority = false;
    int nPlayIdCounter = 0;
    int nStreamSize = 0;
    port::AudioFormat output;
    std::unique_ptr<Mixer> pMixer;
    StaticSound slots[kStaticSoundSlots];
    SoundChannel channels[kChannelCount];
};

DeviceState& Device() {
    static DeviceState state;
    return state;
}

void ShowDeviceError(const char* text) {
    lib::ShowMessageBox(u"DirectSound", lib::Utf8ToUtf16(text), port::MsgButtons::Ok, port::MsgIcon::Error);
}

void FreeStaticSlot(StaticSound& slot) {
    if (slot.pBuffer) Device().pMixer->ReleaseBuffer(slot.pBuffer);
    slot.pBuffer = nullptr;
    slot.pImage.reset();
    slot.nBytes = 0;
}

void ResetChannel(SoundChannel& channel, int number) {
    channel = SoundChannel{};
    channel.m_nChannel = number;
    channel.m_nPlayId = -1;
}

// Stops and frees a channel at once: buffer and control released, flags cleared.
void ReleaseChannel(SoundChannel& channel) {
    channel.m_pBuffer->Stop();
    ReleaseSoundBuffer(channel.m_pBuffer);
    channel.m_pBuffer = nullptr;
    SafeRelease(channel.m_pControl);
    channel.m_nFlags = 0;
    channel.m_nPlayId = -1;
}

// Moves the channel's segment end W when the play cursor has entered the next segment,
// and asks for a refill of the segment left behind.
void AdvanceSegment(SoundChannel& channel, uint32_t playCursor) {
    const uint32_t w = channel.m_nSegmentEnd;
    const uint32_t s = channel.m_nSegmentSize;
    const uint32_t b = channel.m_nBufferSize;
    if (w + 1 >= b) {
        if (playCursor >= s) return;
        channel.m_nPlayedBytes += s;
        channel.m_pfnNotify(&channel, kNotifyRefill);
        channel.m_nSegmentEnd = s - 1;
    } else if (w < playCursor && playCursor < w + s) {
        channel.m_nPlayedBytes += s;
        channel.m_pfnNotify(&channel, kNotifyRefill);
        channel.m_nSegmentEnd = (w + s) % b;
    }
}

void ServiceChannel(SoundChannel& channel) {
    if (channel.m_nFlags & kChannelStopRequested) {
        ReleaseChannel(channel);
        return;
    }
    uint32_t playCursor = 0;
    channel.m_pBuffer->GetCurrentPosition(&playCursor);
    if (playCursor < channel.m_nLastPlayCursor) ++channel.m_nWrapCount;
    channel.m_nLastPlayCursor = playCursor;
    AdvanceSegment(channel, playCursor);
    if (!channel.m_pBuffer) return;   // the refill ended the stream
    bool ended = (channel.m_nFlags & kChannelDataEnded) && !(channel.m_nFlags & kChannelLoop);
    if (ended && channel.m_nPlayedBytes >= channel.m_nTotalBytes) channel.m_pfnNotify(&channel, kNotifyEnd);
}

bool AnyBufferSounds() {
    DeviceState& device = Device();
    for (const SoundChannel& channel : device.channels) {
        if (channel.m_pBuffer) return true;
    }
    return device.pMixer->AnyPlaying();
}

// Run from the sound thread's pass, under the sound lock: true when the silence has lasted
// long enough, and the thread is then held and the output marked as let go.
bool SuspendAfterSilence() {
    DeviceState& device = Device();
    if (AnyBufferSounds()) {
        device.nSilentPasses = 0;
        return false;
    }
    if (++device.nSilentPasses < kSilentPassesBeforeSuspend) return false;
    std::lock_guard<std::mutex> output(device.outputLock);
    device.outputState = OutputState::LettingGo;
    port::PauseService();
    return true;
}

void SoundThreadPass(void*) {
    bool letGo = false;
    {
        std::lock_guard<std::recursive_mutex> lock(SoundLock());
        ServiceChannels();
        letGo = SuspendAfterSilence();
    }
    if (!letGo) return;
    // Unless a play woke the output in between, the device goes now.
    DeviceState& device = Device();
    std::lock_guard<std::mutex> output(device.outputLock);
    if (device.outputState != OutputState::LettingGo) return;
    port::SuspendAudio();
    device.outputState = OutputState::Suspended;
}

// The channel that plays `playId`, or null.
SoundChannel* FindPlay(int playId) {
    for (SoundChannel& channel : Device().channels) {
        if (channel.m_pBuffer && channel.m_nPlayId == playId) return &channel;
    }
    return nullptr;
}

// Asks a playing channel to stop and services it at once, so it is free on return.
void RequestStop(SoundChannel* channel) {
    if (!channel || !channel->m_pBuffer || !(channel->m_nFlags & kChannelPlaying)) return;
    channel->m_nFlags |= kChannelStopRequested;
    ServiceChannels();
}

bool IsChannelNumber(int channel) { return channel >= 0 && channel < kChannelCount; }
bool IsSlotNumber(int slot) { return slot >= 0 && slot < kStaticSoundSlots; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Internal interface

std::recursive_mutex& SoundLock() { return Device().lock; }

SoundChannel& Channel(int channel) { return Device().channels[channel]; }

int NextPlayId() {
    DeviceState& device = Device();
    int id = device.nPlayIdCounter;
    device.nPlayIdCounter = id == INT_MAX ? 0 : id + 1;
    return id;
}

void SetPlayIdCounter(int value) { Device().nPlayIdCounter = value; }

int StreamSize() { return Device().nStreamSize; }

uint32_t OutputRate() { return Device().bPresent ? static_cast<uint32_t>(Device().output.rate) : 0; }

int OutputBlockFrames() { return Device().bPresent ? Device().output.blockFrames : 0; }

void ServiceChannels() {
    for (SoundChannel& channel : Device().channels) {
        if (channel.m_pBuffer) ServiceChannel(channel);
    }
}

SoundBuffer* CreateStreamBuffer(const WAVEFORMATEX& format, uint32_t bytes) {
    SoundBuffer* buffer = nullptr;
    HRESULT result = Device().pMixer->CreateBuffer(format, bytes, &buffer);
    if (result != DS_OK) {
        char text[320];
        std::snprintf(text, sizeof text,
                      "CreateStreamBuffer(%X)\r\n  wFormatTag=%4X\r\n  nChannels=%d\r\n  nSamplesPerSec=%d\r\n"
                      "  nAvgBytesPerSec=%d\r\n  nBlockAlign=%d\r\n  wBitsPerSample=%d\r\n  cbSize=%d\r\n",
                      static_cast<unsigned>(result), format.wFormatTag, format.nChannels,
                      static_cast<int>(format.nSamplesPerSec), static_cast<int>(format.nAvgBytesPerSec),
                      format.nBlockAlign, format.wBitsPerSample, format.cbSize);
        ShowDeviceError(text);
        return nullptr;
    }
    return buffer;
}

void ReleaseSoundBuffer(SoundBuffer* buffer) { Device().pMixer->ReleaseBuffer(buffer); }

StaticSlotState StaticSlot(int slot) {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    const StaticSound& state = Device().slots[slot];
    return {state.nBytes, state.pBuffer != nullptr};
}

// ---------------------------------------------------------------------------------------
// Start and stop

uint32_t SoundFreqToRate(int soundFreq) {
    switch (soundFreq) {
        case 1: return 22050;
        case 2: return 11025;
        default: return 44100;
    }
}

HRESULT SoundStart(const SOUNDSTARTPARAMS& params) {
    DeviceState& device = Device();
    std::lock_guard<std::recursive_mutex> lock(device.lock);
    for (int i = 0; i < kChannelCount; ++i) ResetChannel(device.channels[i], i);
    device.bHighPriority = params.bHighPriority != 0;
    if (!params.bOn) return DS_OK;

    // The output is 16-bit stereo; the rate may be anything the buffers may have.
    bool primaryFormatOk = params.nChannels == 2 && params.nBitsPerSample == 16 &&
                           params.nSamplesPerSec >= kMinBufferFrequency &&
                           params.nSamplesPerSec <= kMaxBufferFrequency;
    if (!primaryFormatOk) {
        char text[64];
        std::snprintf(text, sizeof text, "SetPrimaryFormat(%x)", static_cast<unsigned>(DSERR_BADFORMAT));
        ShowDeviceError(text);
        return DSERR_BADFORMAT;
    }

    auto mixer = std::make_unique<Mixer>(params.nSamplesPerSec);
    port::AudioFormat obtained;
    if (!port::OpenAudio(static_cast<int>(params.nSamplesPerSec), &Mixer::AudioCallback, mixer.get(), &obtained)) {
        lib::DebugOutput("No audio output: the game runs without sound\n");
        return DS_OK;   // like a machine without a sound card: silent, not an error
    }
    if (obtained.rate > 0 && static_cast<uint32_t>(obtained.rate) != params.nSamplesPerSec) {
        port::LockAudio();
        mixer->SetDeviceRate(static_cast<uint32_t>(obtained.rate));
        port::UnlockAudio();
    }
    device.output = obtained;
    device.output.rate = static_cast<int>(mixer->DeviceRate());
    device.pMixer = std::move(mixer);
    device.bPresent = true;
    // A negative size would reach the segment arithmetic as a huge unsigned number and ask
    // for a buffer of gigabytes: it means the default, as in the settings.
    device.nStreamSize = params.nStreamSize < 0 ? kDefaultStreamSize : params.nStreamSize;
    if (!port::StartService(&SoundThreadPass, nullptr, kServicePeriodMs, device.bHighPriority)) {
        lib::DebugOutput("Could not start the sound thread: the game runs without sound\n");
        port::CloseAudio();
        device.pMixer.reset();
        device.bPresent = false;
    }
    return DS_OK;
}

namespace {

// Everything the device holds goes, after the sound thread has stopped; the caller
// holds the sound lock.
void ReleaseDevice() {
    DeviceState& device = Device();
    for (SoundChannel& channel : device.channels) {
        if (channel.m_pBuffer) ReleaseChannel(channel);
    }
    port::CloseAudio();
    for (StaticSound& slot : device.slots) FreeStaticSlot(slot);
    device.pMixer.reset();
    device.bPresent = false;
    device.outputState = OutputState::Running;
    device.nSilentPasses = 0;
}

}  // namespace

void SoundStop() {
    DeviceState& device = Device();
    if (!device.bPresent) return;
    // Not under the sound lock: a pass in progress takes it before it can end.
    port::StopService();
    std::lock_guard<std::recursive_mutex> lock(device.lock);
    ReleaseDevice();
}

bool WakeOutput() {
    DeviceState& device = Device();
    device.nSilentPasses = 0;
    std::unique_lock<std::mutex> output(device.outputLock);
    if (device.outputState == OutputState::Running) return true;
    // A device the sound thread has not let go yet is still open: it simply goes on.
    if (device.outputState == OutputState::Suspended && !port::ResumeAudio()) {
        output.unlock();
        // The device went while it slept (unplugged, the sound server gone): the game goes
        // on silent, as it starts without a device.  The held service needs neither lock
        // to end, so it is stopped here under the sound lock.
        lib::DebugOutput("The sound device could not be opened again: the game runs without sound\n");
        port::StopService();
        ReleaseDevice();
        return false;
    }
    port::ResumeService();
    device.outputState = OutputState::Running;
    return true;
}

bool OutputSuspended() {
    std::lock_guard<std::mutex> output(Device().outputLock);
    return Device().outputState == OutputState::Suspended;
}

int SoundPresent() { return Device().bPresent ? 1 : 0; }

// ---------------------------------------------------------------------------------------
// Volume

int LevelToAttenuation(int level) {
    if (level <= 0) return kSilentAttenuation;
    if (level >= 255) return 0;
    return static_cast<int>(1000.0 * std::log10(level / 255.0));   // truncated toward zero
}

void SetMasterVolume(int attenuation) {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    if (Device().bPresent) Device().pMixer->SetMasterVolume(attenuation);
}

int SetPlayVolume(int playId, int attenuation) {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    if (!Device().bPresent) return 1;
    SoundChannel* channel = FindPlay(playId);
    if (!channel) return 0;
    channel->m_pBuffer->SetVolume(std::clamp(attenuation, kSilentAttenuation, 0));
    return 1;
}

// ---------------------------------------------------------------------------------------
// Static sounds

void LoadStaticSound(int slot, const void* bytes, size_t size) {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    DeviceState& device = Device();
    if (!device.bPresent || !IsSlotNumber(slot)) return;
    StaticSound& state = device.slots[slot];
    FreeStaticSlot(state);
    if (!bytes) return;
    state.pImage.reset(new uint8_t[size]);
    std::memcpy(state.pImage.get(), bytes, size);
    state.nBytes = size;

    ParsedWave wave;
    if (!ParseWave(state.pImage.get(), size, wave)) {
        lib::DebugOutput("Could not parse wave resource!\n");
        return;
    }
    SoundBuffer* buffer = nullptr;
    void* region = nullptr;
    uint32_t length = 0;
    // A format or a size the mixer cannot take fails here, as a fill failure.
    bool filled = device.pMixer->CreateBuffer(wave.format, wave.sampleBytes, &buffer) == DS_OK &&
                  buffer->Lock(0, wave.sampleBytes, &region, &length, nullptr, nullptr) == DS_OK;
    if (filled) {
        std::memcpy(region, wave.samples, length);
        filled = buffer->Unlock(region, length, nullptr, 0) == DS_OK;
    }
    if (!filled) {
        lib::DebugOutput("Could not fill sound buffer!\n");
        device.pMixer->ReleaseBuffer(buffer);
        return;
    }
    state.pBuffer = buffer;
}

bool PlayStaticSound(int slot) {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    if (!Device().bPresent || !IsSlotNumber(slot) || !Device().slots[slot].pBuffer) return false;
    SoundBuffer* buffer = Device().slots[slot].pBuffer;
    buffer->SetCurrentPosition(0);
    buffer->Play(false);
    return WakeOutput();
}

// ---------------------------------------------------------------------------------------
// Channels

int ChannelPlayId(int channel) {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    return IsChannelNumber(channel) ? Device().channels[channel].m_nPlayId : -1;
}

void StopPlay(int playId) {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    RequestStop(FindPlay(playId));
}

void StopChannel(int channel) {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    if (IsChannelNumber(channel)) RequestStop(&Device().channels[channel]);
}

int IsPlaying(int playId) {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    SoundChannel* channel = FindPlay(playId);
    return channel && (channel->m_nFlags & kChannelPlaying) ? 1 : 0;
}

int PlayStatus(int playId) { return IsPlaying(playId); }

}  // namespace sound
