// port/sdl/audio.cpp — the SDL backend's sound output and the periodic service.
//
// The device is opened in the game's format (16-bit signed stereo at the asked rate); SDL
// converts if the hardware wants another, so the mixer never sees a second format.  The
// driver is the one SDL_AUDIODRIVER names: "disk" writes the mix to a file and "dummy"
// consumes it at the device's pace, which tests use.  SDL's audio thread wakes every
// period even for a paused device, so a suspended output closes the device and keeps the
// audio subsystem (whose start, a sound server's connection, is the slow part) and the
// wanted format for the reopening.  The service thread wakes every period on a steady
// clock; a late wake-up is not made up by running twice; a held service sleeps until it
// is resumed or stopped.
#include <chrono>

#include "port/sdl/sdl_backend.h"

namespace port::internal {
namespace {

void SDLCALL FeedDevice(void* backend, Uint8* stream, int length) {
    static_cast<SdlBackend*>(backend)->Mix(reinterpret_cast<int16_t*>(stream), length / 4);
}

}  // namespace

void SdlBackend::Mix(int16_t* samples, int frameCount) { m_audioCallback(m_audioUser, samples, frameCount); }

bool SdlBackend::OpenAudio(int rate, AudioCallback callback, void* user, AudioFormat* obtained) {
    CloseAudio();
    if (rate <= 0 || !callback) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Report("cannot start the SDL audio: %s", SDL_GetError());
        return false;
    }
    m_audioCallback = callback;
    m_audioUser = user;
    m_audioWanted = SDL_AudioSpec{};
    m_audioWanted.freq = rate;
    m_audioWanted.format = AUDIO_S16SYS;
    m_audioWanted.channels = 2;
    // Half a headless block (11.6 ms at 44100 Hz): PlayStream to the first audible
    // sample is then at most the prefill, one period and the queued block (about 30 ms).
    m_audioWanted.samples = static_cast<Uint16>(AudioBlockFrames(rate) / 2);
    m_audioWanted.callback = FeedDevice;
    m_audioWanted.userdata = this;
    if (!OpenAudioDevice(obtained)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioCallback = nullptr;
        return false;
    }
    return true;
}

// Without allowed changes SDL converts to whatever the hardware takes, so the callback
// always gets the wanted format, also at a reopening.
bool SdlBackend::OpenAudioDevice(AudioFormat* obtained) {
    SDL_AudioSpec got{};
    m_audioDevice = SDL_OpenAudioDevice(nullptr, 0, &m_audioWanted, &got, 0);
    if (m_audioDevice == 0) {
        Report("cannot open the sound device: %s", SDL_GetError());
        return false;
    }
    if (obtained) *obtained = AudioFormat{m_audioWanted.freq, 2, got.samples};
    SDL_PauseAudioDevice(m_audioDevice, 0);
    return true;
}

void SdlBackend::SuspendAudio() {
    if (m_audioDevice == 0) return;
    SDL_CloseAudioDevice(m_audioDevice);  // waits for a running callback to return
    m_audioDevice = 0;
}

bool SdlBackend::ResumeAudio() {
    if (m_audioDevice != 0) return true;
    return m_audioCallback != nullptr && OpenAudioDevice(nullptr);
}

void SdlBackend::CloseAudio() {
    SuspendAudio();
    if (m_audioCallback == nullptr) return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_audioCallback = nullptr;
}

void SdlBackend::LockAudio() {
    if (m_audioDevice) SDL_LockAudioDevice(m_audioDevice);
}

void SdlBackend::UnlockAudio() {
    if (m_audioDevice) SDL_UnlockAudioDevice(m_audioDevice);
}

bool SdlBackend::StartService(ServiceCallback callback, void* user, uint32_t periodMs, bool highPriority) {
    return m_service.Start(callback, user, periodMs, highPriority);
}

bool ServiceThread::Start(ServiceCallback callback, void* user, uint32_t periodMs, bool highPriority) {
    Stop();
    if (!callback || periodMs == 0) return false;
    m_callback = callback;
    m_user = user;
    m_stopping = false;
    m_paused = false;
    m_thread = std::thread([this, periodMs, highPriority] { Run(periodMs, highPriority); });
    return true;
}

void ServiceThread::Stop() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ServiceThread::Pause() {
    std::lock_guard lock(m_mutex);
    m_paused = true;
}

void ServiceThread::Resume() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_paused) return;
        m_paused = false;
    }
    m_wake.notify_all();
}

void ServiceThread::Run(uint32_t periodMs, bool highPriority) {
    // The two levels the game asks for, above normal and highest, are SDL's two steps
    // above normal.  SDL asks the OS (directly, or through RealtimeKit on Linux); a desktop
    // user may be refused, and the service then runs at normal priority.
    SDL_ThreadPriority priority = highPriority ? SDL_THREAD_PRIORITY_TIME_CRITICAL : SDL_THREAD_PRIORITY_HIGH;
    if (SDL_SetThreadPriority(priority) != 0) Report("the sound thread runs at normal priority: %s", SDL_GetError());
    const auto period = std::chrono::milliseconds(periodMs);
    auto next = std::chrono::steady_clock::now() + period;
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_paused) {
            m_wake.wait(lock, [this] { return m_stopping || !m_paused; });
            next = std::chrono::steady_clock::now() + period;
            continue;
        }
        // Woken early by a stop or a hold: the loop looks at which.
        if (m_wake.wait_until(lock, next, [this] { return m_stopping || m_paused; })) continue;
        lock.unlock();
        m_callback(m_user);
        lock.lock();
        next += period;
        auto now = std::chrono::steady_clock::now();
        if (next < now) next = now + period;
    }
}

}  // namespace port::internal
