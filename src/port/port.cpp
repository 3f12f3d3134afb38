// port/port.cpp — the common core of the platform layer: picks the backend at Start and
// forwards every call of port.h to it, counts frames, and holds the helpers both backends
// share (the letterbox geometry, diagnostics).
//
// Calls made before Start (unit tests of the layers above do this) go to the headless
// backend, started on first use, so nothing ever touches a device by accident.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "port/port_internal.h"

namespace port {
namespace internal {
namespace {

// This state steers the whole file. A null driver means no backend is running; SetDriver replaces
// all three values together, and the forwarding functions at the end reach the driver through
// Current.
Driver* g_driver = nullptr;          // the started backend
BackendKind g_backend = BackendKind::Headless;
uint64_t g_frameCount = 0;

// Starting lazily sets only g_driver: g_backend already reads Headless, either from its initial
// value or from the reset in Stop.
Driver& Current() {
    if (!g_driver) {
        g_driver = &HeadlessDriver();
        g_driver->Start();
    }
    return *g_driver;
}

void SetDriver(Driver* driver, BackendKind kind) {
    g_driver = driver;
    g_backend = kind;
    // The count restarts with the backend, so the frame numbers in the marks are relative to the
    // latest Start.
    g_frameCount = 0;
}

}  // namespace

// Fallback for a driver that does not override it: no key or button down, cursor at 0,0, no wheel
// steps.
void Driver::ReadRawInput(RawInput& input) { input = RawInput{}; }

// Compares frames / rate with 16 ms in integers. At 44100 Hz the target is 705600: 256000 and
// 512000 fall short, 1024000 does not, so the answer is 1024. The result is never below 256.
int AudioBlockFrames(int rate) {
    int frames = 256;
    while (frames * 1000 < rate * 16) frames *= 2;  // first power of two of at least 16 ms
    return frames;
}

namespace {

// Microseconds of the wall clock.
long long WallMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void MarkFirstFrame() {
    // Only the variable's presence counts; an empty value switches the mark on too.
    if (std::getenv("TAMSEL_MARK_FIRST_FRAME") == nullptr) return;
    const long long now = WallMicroseconds();
    Report("first frame presented at %lld.%06lld", now / 1000000, now % 1000000);
}

namespace {

// The frames of TAMSEL_MARK_CPU_FRAMES (a comma-separated list).
std::vector<uint64_t> CpuMarkedFrames() {
    std::vector<uint64_t> frames;
    const char* value = std::getenv("TAMSEL_MARK_CPU_FRAMES");
    // For "10,20" strtoull stops at the comma and the step moves past it; a trailing comma ends
    // the loop on the terminator.
    for (char* next = nullptr; value != nullptr && *value != '\0'; value = *next == ',' ? next + 1 : next) {
        frames.push_back(std::strtoull(value, &next, 10));
        if (next == value) break;   // not a number: the rest is ignored
    }
    return frames;
}

}  // namespace

void MarkFrameEnd(uint64_t frame) {
    // Read once: this runs every frame.
    static const uint64_t marked = [] {
        const char* value = std::getenv("TAMSEL_MARK_FRAME");
        // 0 stands for no mark, which works because WaitNextFrame passes numbers from 1 up.
        return value == nullptr ? uint64_t{0} : std::strtoull(value, nullptr, 10);
    }();
    static const std::vector<uint64_t> cpuMarked = CpuMarkedFrames();
    if (std::find(cpuMarked.begin(), cpuMarked.end(), frame) != cpuMarked.end()) {
        // clock() is cumulative, so this is the processor time used up to this frame, not the cost
        // of the frame alone.
        Report("frame %llu ended after %.3f ms of processor time", static_cast<unsigned long long>(frame),
               1e3 * double(std::clock()) / CLOCKS_PER_SEC);
    }
    if (marked == 0 || frame != marked) return;
    const long long now = WallMicroseconds();
    Report("frame %llu ended at %lld.%06lld", static_cast<unsigned long long>(frame), now / 1000000,
           now % 1000000);
}

void Report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up args, so the writing pass needs its own copy, taken beforehand.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string line(length > 0 ? length : 0, '\0');
    // The extra 1 admits the terminator, which lands on the string's own closing null.
    if (length > 0) std::vsnprintf(line.data(), line.size() + 1, format, copy);
    va_end(copy);
    std::fprintf(stderr, "tamsel: %s\n", line.c_str());
    std::fflush(stderr);
}

// Example: a 1000 × 700 window with a 20 pixel bar and an 800 × 600 game leaves 1000 × 680. Height
// limits, so the picture is 906 × 680 at x = 47, y = 20.
Viewport FitGameArea(int windowW, int windowH, int barHeight, int gameW, int gameH) {
    int areaH = std::max(windowH - barHeight, 1);
    int areaW = std::max(windowW, 1);
    // Integer cross-multiplication picks the limiting side without rounding drift.
    Viewport viewport{};
    if (static_cast<int64_t>(areaW) * gameH <= static_cast<int64_t>(areaH) * gameW) {
        viewport.w = areaW;
        viewport.h = static_cast<int>(static_cast<int64_t>(areaW) * gameH / gameW);
    } else {
        viewport.h = areaH;
        viewport.w = static_cast<int>(static_cast<int64_t>(areaH) * gameW / gameH);
    }
    viewport.x = (areaW - viewport.w) / 2;
    viewport.y = barHeight + (areaH - viewport.h) / 2;
    return viewport;
}

// Rounds to the nearest whole multiple, halves upwards: 120 dpi gives 1, 144 gives 2. The floor of
// 1 covers an unknown density reported as 0.
int DensityScale(float dotsPerInch) {
    constexpr float kBaseDotsPerInch = 96.0f;
    return std::max(1, static_cast<int>(std::lround(dotsPerInch / kBaseDotsPerInch)));
}

// Steps down until game and bar fit. At 192 dpi an 800 × 600 game with a 20 pixel bar needs 1600 ×
// 1220, so a usable 1920 × 1080 lowers 2 to 1. At 1 it stops, fitting or not.
int DensityMultiple(float dotsPerInch, int usableW, int usableH, int gameW, int gameH, int barHeight) {
    int multiple = DensityScale(dotsPerInch);
    while (multiple > 1 && (gameW * multiple > usableW || gameH * multiple + barHeight > usableH)) --multiple;
    return multiple;
}

// Floor, not truncation, keeps positions just left of or above the picture negative: one pixel
// left of a 906 wide picture gives -0.88, hence -1, where truncation would report column 0.
void WindowToGame(const Viewport& viewport, int gameW, int gameH, int wx, int wy, int* gx,
                  int* gy) {
    *gx = static_cast<int>(std::floor(static_cast<double>(wx - viewport.x) * gameW / viewport.w));
    *gy = static_cast<int>(std::floor(static_cast<double>(wy - viewport.y) * gameH / viewport.h));
}

}  // namespace internal

using internal::Current;

bool Start(const StartOptions& options) {
    Stop();
    internal::SetLargeBlockPolicy();
    internal::SetUserFolderOverride(options.userDir);
    internal::Driver& driver = options.backend == BackendKind::Sdl ? internal::SdlDriver()
                                                                   : internal::HeadlessDriver();
    if (!driver.Start()) return false;
    // Installed only after a successful start; after a failure g_driver stays null, and later
    // calls fall to the headless backend.
    internal::SetDriver(&driver, options.backend);
    return true;
}

void Stop() {
    if (!internal::g_driver) return;
    // The service goes first, so its callback cannot run while the audio and window are being
    // closed.
    internal::g_driver->StopService();
    internal::g_driver->CloseAudio();
    internal::g_driver->CloseWindow();
    internal::g_driver->Stop();
    internal::SetDriver(nullptr, BackendKind::Headless);
    internal::ReleaseInstanceLock();
}

// Reads the variable directly, so asking does not start a backend.
BackendKind Backend() { return internal::g_backend; }

uint32_t Milliseconds() { return Current().Milliseconds(); }
uint64_t HighResCounter() { return Current().HighResCounter(); }
uint64_t HighResFrequency() { return Current().HighResFrequency(); }
void Sleep(uint32_t ms) { Current().Sleep(ms); }

bool OpenWindow(const std::u16string& caption, int width, int height, WindowSize initial) {
    return Current().OpenWindow(caption, width, height, initial);
}
WindowSize CurrentWindowSize() { return Current().CurrentWindowSize(); }
void SetWindowIcon(const PixelView& icon) { Current().SetWindowIcon(icon); }
void CloseWindow() { Current().CloseWindow(); }
bool SetFullScreen(bool fullScreen) { return Current().SetFullScreen(fullScreen); }
bool IsFullScreen() { return Current().IsFullScreen(); }

void Present(const PixelView& picture, const Rect* rects, size_t count) {
    Current().Present(picture, rects, count);
}

void WaitNextFrame() {
    // Counting follows the wait, so a frame's end mark includes its pacing time.
    Current().WaitNextFrame();
    ++internal::g_frameCount;
    internal::MarkFrameEnd(internal::g_frameCount);
}

uint64_t FrameCount() { return internal::g_frameCount; }

bool CaptureScreen(std::vector<uint8_t>& pixels, int& width, int& height) {
    return Current().CaptureScreen(pixels, width, height);
}

bool PollEvent(Event& event) { return Current().PollEvent(event); }
bool WaitEvent(Event& event) { return Current().WaitEvent(event); }
void ReadRawInput(RawInput& input) { Current().ReadRawInput(input); }

MsgAnswer MessageBox(const std::u16string& title, const std::u16string& text, MsgButtons buttons,
                     MsgIcon icon, int defaultIndex) {
    return Current().MessageBox(title, text, buttons, icon, defaultIndex);
}

bool OpenAudio(int rate, AudioCallback callback, void* user, AudioFormat* obtained) {
    return Current().OpenAudio(rate, callback, user, obtained);
}
void CloseAudio() { Current().CloseAudio(); }
void SuspendAudio() { Current().SuspendAudio(); }
bool ResumeAudio() { return Current().ResumeAudio(); }
// Each call looks up the driver anew, so keep Start and Stop out of a lock and unlock pair, or the
// unlock reaches a different backend.
void LockAudio() { Current().LockAudio(); }
void UnlockAudio() { Current().UnlockAudio(); }

bool StartService(ServiceCallback callback, void* user, uint32_t periodMs, bool highPriority) {
    return Current().StartService(callback, user, periodMs, highPriority);
}
void StopService() { Current().StopService(); }
void PauseService() { Current().PauseService(); }
void ResumeService() { Current().ResumeService(); }

}  // namespace port
