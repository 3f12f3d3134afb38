// port/port_internal.h — what a backend implements, and the helpers the common core shares
// with the backends.  Not for code outside src/port/.
//
// The common core (port.cpp) owns the choice of backend, the frame counter, the user
// folder, the instance lock and the fonts; everything that differs between the real
// program and the headless runs goes through one Driver.  Every operation has a harmless
// default here, so a backend overrides only what it has and the core never checks for a
// missing entry.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "port/port.h"

namespace port::internal {

class Driver {
public:
    virtual ~Driver() = default;

    virtual bool Start() { return true; }
    virtual void Stop() {}

    // Clock.
    virtual uint32_t Milliseconds() = 0;
    virtual uint64_t HighResCounter() = 0;
    virtual uint64_t HighResFrequency() = 0;
    virtual void Sleep(uint32_t ms) = 0;

    // Window and presentation.
    virtual bool OpenWindow(const std::u16string&, int, int, WindowSize) { return false; }
    virtual WindowSize CurrentWindowSize() { return {}; }
    virtual void SetWindowIcon(const PixelView&) {}
    virtual void CloseWindow() {}
    virtual bool SetFullScreen(bool) { return false; }
    virtual bool IsFullScreen() { return false; }
    virtual void Present(const PixelView&, const Rect*, size_t) {}
    virtual void WaitNextFrame() {}
    virtual bool CaptureScreen(std::vector<uint8_t>&, int&, int&) { return false; }

    // Events and raw input.
    virtual bool PollEvent(Event&) { return false; }
    virtual bool WaitEvent(Event& event) { return PollEvent(event); }
    virtual void ReadRawInput(RawInput& input);

    // Message boxes.
    virtual MsgAnswer MessageBox(const std::u16string& title, const std::u16string& text,
                                 MsgButtons buttons, MsgIcon icon, int defaultIndex) = 0;

    // Audio output and the periodic service.
    virtual bool OpenAudio(int, AudioCallback, void*, AudioFormat*) { return false; }
    virtual void CloseAudio() {}
    virtual void SuspendAudio() {}
    virtual bool ResumeAudio() { return false; }
    virtual void LockAudio() {}
    virtual void UnlockAudio() {}
    virtual bool StartService(ServiceCallback, void*, uint32_t, bool) { return false; }
    virtual void StopService() {}
    virtual void PauseService() {}
    virtual void ResumeService() {}
};

// The two backends (each made once, on first use).
Driver& HeadlessDriver();
Driver& SdlDriver();

// The frames of one audio callback block at `rate`: the first power of two lasting at
// least 16 ms, a block a desktop sound server handles comfortably (1024 at 44100 Hz, 512
// at 22050 Hz).  The headless sink pulls these blocks; the SDL device asks for half of
// one, for a start latency well inside 50 ms.
int AudioBlockFrames(int rate);

// The user folder and the instance lock (user_folder.cpp).  An empty override keeps the
// per-user folder; UserFolder makes either when it is missing.
void SetUserFolderOverride(const std::string& folder);
void ReleaseInstanceLock();

// Gives every block of 128 KiB or more a mapping of its own (allocator.cpp).
void SetLargeBlockPolicy();

// One diagnostic line on standard error, prefixed "tamsel: " (the platform layer lies
// below lib/diag.h, so it writes directly).
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// With TAMSEL_MARK_FIRST_FRAME set, the moment the first frame was presented goes to
// standard error in seconds of the wall clock, for measuring the start-up from outside
// (bench/window_start.sh, bench/game_start_bench): the one clock a process and its
// starter share at this grain.  Each backend calls it once, after its first frame.
void MarkFirstFrame();

// With TAMSEL_MARK_FRAME=N set, the moment frame N ended goes to standard error the same
// way ("frame N ended at …"): a start measured up to a later frame than the first, such
// as the first frame of the scenario after a scripted logo (bench/game_start_bench).
// With TAMSEL_MARK_CPU_FRAMES=N,M,… set, the processor time the whole process has used
// when each of those frames ended goes there too ("frame N ended after … ms of processor
// time"): the cost of the frames between two marks, measured inside one run
// (bench/title_screens_bench).
void MarkFrameEnd(uint64_t frame);

// The game area inside a window of `windowW` × `windowH` pixels whose top `barHeight`
// pixels belong to a menu bar: the `gameW` × `gameH` picture scaled to fit with its aspect
// kept, centred, the rest letterboxed.
struct Viewport {
    int x, y, w, h;
};
Viewport FitGameArea(int windowW, int windowH, int barHeight, int gameW, int gameH);

// Window coordinates to game coordinates through `viewport` (floor, so a point left of or
// above the game area maps to a negative value, never to 0).
// The whole multiple of the usual 96 dots per inch a display's density is, rounded to the
// nearest (at least 1): what the menus and dialogs are scaled by.
int DensityScale(float dotsPerInch);
// The whole multiple of the game size a new window opens at: `dotsPerInch` / 96 rounded
// to the nearest whole number (at least 1), lowered until the window (`barHeight` added)
// fits the usable area of the display.
int DensityMultiple(float dotsPerInch, int usableW, int usableH, int gameW, int gameH, int barHeight);
void WindowToGame(const Viewport& viewport, int gameW, int gameH, int wx, int wy,
                  int* gx, int* gy);

}  // namespace port::internal
