// port/headless/headless.cpp — the headless backend: a full backend without devices.
//
// Time is virtual: it moves only when a frame ends (16, 17, 17 ms … so 60 frames are
// exactly 1000 ms), when the game sleeps, or when a test calls headless::Advance; it never
// waits for the real clock.  As it moves, the audio sink pulls the mixing callback block
// by block, as a device would, and then the periodic service runs once for each period the
// clock passed — all on the advancing thread, so every run is repeatable.  The window is a
// picture in memory, input is whatever the input script set, and a message box takes the
// next queued answer; a box nobody answered ends the run (exit code 2) with its title and
// text, never with a silent default.
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "port/port_internal.h"
#include "port/utf8.h"

namespace port {
namespace internal {
namespace {

// The audio sink: holds one block ahead of the play position, like a device buffer.
struct AudioSink {
    bool open = false;
    int rate = 0;
    int blockFrames = 0;
    AudioCallback callback = nullptr;
    void* user = nullptr;
    uint64_t openedAtMs = 0;         // virtual time of OpenAudio
    uint64_t blocksPulled = 0;
    std::vector<int16_t> block;      // scratch for one block, made at open
};

struct Service {
    bool running = false;
    bool paused = false;             // held by PauseService: no runs until resumed
    ServiceCallback callback = nullptr;
    void* user = nullptr;
    uint32_t periodMs = 0;
    uint64_t nextRunMs = 0;          // virtual time of the next run
};

// SIGTERM and SIGINT end a headless run in order, as SDL's own handlers end a windowed
// one: the handler only sets a flag, and the next poll hands the game a Terminate.
volatile sig_atomic_t g_terminateSignal = 0;
struct sigaction g_previousTerm, g_previousInt;
bool g_handlersInstalled = false;

void OnTerminateSignal(int) { g_terminateSignal = 1; }

void InstallTerminateHandlers() {
    if (g_handlersInstalled) return;
    struct sigaction action {};
    action.sa_handler = OnTerminateSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &g_previousTerm);
    sigaction(SIGINT, &action, &g_previousInt);
    g_terminateSignal = 0;
    g_handlersInstalled = true;
}

void RestoreTerminateHandlers() {
    if (!g_handlersInstalled) return;
    sigaction(SIGTERM, &g_previousTerm, nullptr);
    sigaction(SIGINT, &g_previousInt, nullptr);
    g_handlersInstalled = false;
}

class HeadlessBackend final : public Driver {
public:
    bool Start() override {
        *this = HeadlessBackend();
        InstallTerminateHandlers();
        return true;
    }
    void Stop() override { RestoreTerminateHandlers(); }

    uint32_t Milliseconds() override { return static_cast<uint32_t>(m_nowMs); }
    uint64_t HighResCounter() override { return m_nowMs * 1000; }
    uint64_t HighResFrequency() override { return 1000000; }
    void Sleep(uint32_t ms) override { Advance(ms); }

    bool OpenWindow(const std::u16string&, int width, int height, WindowSize) override {
        if (width <= 0 || height <= 0) return false;
        m_width = width;
        m_height = height;
        m_screen.assign(static_cast<size_t>(width) * height * 4, 0);
        return true;
    }
    void CloseWindow() override {
        m_screen.clear();
        m_width = m_height = 0;
    }
    bool SetFullScreen(bool fullScreen) override {
        if (!m_screen.empty()) m_fullScreen = fullScreen;
        return m_fullScreen;
    }
    bool IsFullScreen() override { return m_fullScreen; }
    void Present(const PixelView& picture, const Rect* rects, size_t count) override;
    void WaitNextFrame() override;
    bool CaptureScreen(std::vector<uint8_t>& pixels, int& width, int& height) override;

    bool PollEvent(Event& event) override {
        if (g_terminateSignal) {
            g_terminateSignal = 0;
            event = Event{EventType::Terminate};
            return true;
        }
        if (m_events.empty()) return false;
        event = m_events.front();
        m_events.pop_front();
        return true;
    }
    void ReadRawInput(RawInput& input) override {
        input = m_input;
        m_input.wheel = 0;  // steps since the last read
    }

    MsgAnswer MessageBox(const std::u16string& title, const std::u16string& text, MsgButtons,
                         MsgIcon, int) override;

    bool OpenAudio(int rate, AudioCallback callback, void* user, AudioFormat* obtained) override;
    void CloseAudio() override { m_audio = AudioSink{}; }
    void SuspendAudio() override { m_audio.open = false; }
    bool ResumeAudio() override;
    bool StartService(ServiceCallback callback, void* user, uint32_t periodMs, bool) override;
    void StopService() override { m_service = Service{}; }
    void PauseService() override { m_service.paused = m_service.running; }
    void ResumeService() override;

    // Control by the input script and the tests.
    void Advance(uint64_t ms);
    void QueueAnswer(MsgAnswer answer) { m_answers.push_back(answer); }
    size_t QueuedAnswers() const { return m_answers.size(); }
    void PushEvent(const Event& event) { m_events.push_back(event); }
    RawInput& Input() { return m_input; }
    void SetPresentWait(uint32_t ms) { m_presentWaitMs = ms; }
    PixelView Screen() const {
        if (m_screen.empty()) return PixelView{nullptr, 0, 0, 0};
        return PixelView{m_screen.data(), m_width, m_height, static_cast<ptrdiff_t>(m_width) * 4};
    }

private:
    void PullAudioUntil(uint64_t nowMs);

    uint64_t m_nowMs = 0;            // virtual milliseconds since start (not wrapped)
    uint64_t m_frames = 0;           // frames ended, for the 16/17/17 pattern
    uint32_t m_presentWaitMs = 0;    // what each present takes of the clock
    int m_width = 0, m_height = 0;
    bool m_fullScreen = false;
    std::vector<uint8_t> m_screen;   // the window's picture, bottom-up like PixelView
    std::deque<Event> m_events;
    RawInput m_input{};
    std::deque<MsgAnswer> m_answers;
    AudioSink m_audio;
    Service m_service;
};

void HeadlessBackend::Present(const PixelView& picture, const Rect* rects, size_t count) {
    if (m_screen.empty() || !picture.bits) return;
    Advance(m_presentWaitMs);
    for (size_t i = 0; i < count; ++i) {
        int left = std::max(rects[i].left, 0), right = std::min({rects[i].right, m_width, picture.width});
        int top = std::max(rects[i].top, 0), bottom = std::min({rects[i].bottom, m_height, picture.height});
        if (left >= right || top >= bottom) continue;
        for (int y = top; y < bottom; ++y) {
            // Row y from the top lies (height - 1 - y) rows after the first row in memory.
            const uint8_t* from = picture.bits + (picture.height - 1 - y) * picture.pitch + left * 4;
            uint8_t* to = m_screen.data() + static_cast<size_t>(m_height - 1 - y) * m_width * 4 + left * 4;
            std::memcpy(to, from, static_cast<size_t>(right - left) * 4);
        }
    }
}

void HeadlessBackend::WaitNextFrame() {
    // Frame n ends at floor(n * 1000 / 60) ms: steps of 16, 17, 17, 16, 17, 17 …
    uint64_t before = m_frames * 1000 / 60;
    ++m_frames;
    Advance(m_frames * 1000 / 60 - before);
    if (m_frames == 1) MarkFirstFrame();
}

bool HeadlessBackend::CaptureScreen(std::vector<uint8_t>& pixels, int& width, int& height) {
    if (m_screen.empty()) return false;
    pixels = m_screen;
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
    width = m_width;
    height = m_height;
    return true;
}

MsgAnswer HeadlessBackend::MessageBox(const std::u16string& title, const std::u16string& text,
                                      MsgButtons, MsgIcon, int) {
    if (m_answers.empty()) {
        Report("a message box came up with no answer queued by the input script: title \"%s\", "
               "text \"%s\"", Utf16ToUtf8(title).c_str(), Utf16ToUtf8(text).c_str());
        std::exit(2);
    }
    MsgAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

bool HeadlessBackend::OpenAudio(int rate, AudioCallback callback, void* user, AudioFormat* obtained) {
    if (rate <= 0 || !callback) return false;
    m_audio = AudioSink{};
    m_audio.open = true;
    m_audio.rate = rate;
    m_audio.blockFrames = AudioBlockFrames(rate);
    m_audio.callback = callback;
    m_audio.user = user;
    m_audio.openedAtMs = m_nowMs;
    m_audio.block.resize(static_cast<size_t>(m_audio.blockFrames) * 2);
    if (obtained) *obtained = AudioFormat{rate, 2, m_audio.blockFrames};
    return true;
}

// The sink starts again as a device opened now would: its first block at the next pull.
bool HeadlessBackend::ResumeAudio() {
    if (m_audio.open) return true;
    if (!m_audio.callback) return false;
    m_audio.open = true;
    m_audio.openedAtMs = m_nowMs;
    m_audio.blocksPulled = 0;
    return true;
}

void HeadlessBackend::ResumeService() {
    if (!m_service.paused) return;
    m_service.paused = false;
    m_service.nextRunMs = m_nowMs + m_service.periodMs;
}

bool HeadlessBackend::StartService(ServiceCallback callback, void* user, uint32_t periodMs, bool) {
    if (!callback || periodMs == 0) return false;
    m_service = Service{true, false, callback, user, periodMs, m_nowMs + periodMs};
    return true;
}

// Block k is pulled when the play position reaches its start, so after t ms the sink
// has pulled floor(frames(t) / block) + 1 blocks: one ahead of what has been played.
void HeadlessBackend::PullAudioUntil(uint64_t nowMs) {
    if (!m_audio.open) return;
    uint64_t played = (nowMs - m_audio.openedAtMs) * m_audio.rate / 1000;
    uint64_t due = played / m_audio.blockFrames + 1;
    while (m_audio.open && m_audio.blocksPulled < due) {
        ++m_audio.blocksPulled;
        m_audio.callback(m_audio.user, m_audio.block.data(), m_audio.blockFrames);
    }
}

// Moves the clock to the end in steps that stop at every service run, so the sink pulls
// what is due before the service runs at the same moment, as on a real machine.
void HeadlessBackend::Advance(uint64_t ms) {
    uint64_t end = m_nowMs + ms;
    while (m_service.running && !m_service.paused && m_service.nextRunMs <= end) {
        m_nowMs = m_service.nextRunMs;
        PullAudioUntil(m_nowMs);
        m_service.nextRunMs += m_service.periodMs;
        m_service.callback(m_service.user);  // may hold or stop the service
    }
    m_nowMs = end;
    PullAudioUntil(m_nowMs);
}

HeadlessBackend& Backend() {
    static HeadlessBackend backend;
    return backend;
}

}  // namespace

Driver& HeadlessDriver() { return Backend(); }

}  // namespace internal

namespace headless {

using internal::Backend;

void QueueAnswer(MsgAnswer answer) { Backend().QueueAnswer(answer); }
size_t QueuedAnswers() { return Backend().QueuedAnswers(); }

void SetKey(int scanCode, bool down) {
    if (scanCode >= 0 && scanCode < 256) Backend().Input().keys[scanCode] = down ? 0x80 : 0;
}

void SetButton(int button, bool down) {
    if (button >= 0 && button < 3) Backend().Input().buttons[button] = down ? 0x80 : 0;
}

void SetCursor(int x, int y) {
    Backend().Input().cursorX = x;
    Backend().Input().cursorY = y;
}

void AddWheel(int steps) { Backend().Input().wheel += steps; }
void PushEvent(const Event& event) { Backend().PushEvent(event); }
void Advance(uint32_t ms) { Backend().Advance(ms); }
PixelView Screen() { return Backend().Screen(); }
void SetPresentWait(uint32_t ms) { Backend().SetPresentWait(ms); }

}  // namespace headless

}  // namespace port
