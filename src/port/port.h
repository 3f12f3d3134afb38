// port/port.h — the platform layer: the one interface through which the game reaches the
// window, the clock, input, sound output, message boxes, fonts and the user folder.
//
// Two backends implement it, chosen at start-up:
//   sdl       the real program (SDL2 window and audio, fontconfig);
//   headless  tests and CI: no window and no device; a virtual clock that advances only by
//             frames and timed waits (it never sleeps), input set by the input script, an
//             audio sink that pulls the mixer in virtual time, message boxes answered from
//             a queue.
// Nothing outside src/port/ includes SDL, fontconfig or OS headers.  All functions are for
// the main thread unless they say otherwise.  Calls made before Start go to a headless
// backend started on first use, so unit tests of the layers above need no set-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace port {

// ---------------------------------------------------------------------------------------
// [SECTION] Start and stop

enum class BackendKind { Sdl, Headless };

struct StartOptions {
    BackendKind backend = BackendKind::Sdl;
    std::string userDir;            // replaces the per-user folder when not empty
};

// Selects and starts the backend (stopping the one running).  False (with a diagnostic
// line) when it cannot start.  The headless
// backend starts fresh each time: clock at 0, no window, nothing queued.  SDL starts its
// video only with OpenWindow and its audio only with OpenAudio.
bool Start(const StartOptions& options);
// Closes the window and the audio device, and stops the backend.
void Stop();
BackendKind Backend();

// ---------------------------------------------------------------------------------------
// [SECTION] Clock

// Milliseconds since start-up; 32 bits, so it wraps after about 49.7 days.
uint32_t Milliseconds();
// A high-resolution counter and its ticks per second.
uint64_t HighResCounter();
uint64_t HighResFrequency();
// Waits `ms` milliseconds.  Headless: advances the virtual clock by `ms` at once.
void Sleep(uint32_t ms);

// ---------------------------------------------------------------------------------------
// [SECTION] Window and presentation

// A rectangle in game coordinates: left/top inclusive, right/bottom exclusive.
struct Rect {
    int left, top, right, bottom;
};

// A 32-bit picture: bytes blue, green, red, T (T = 255 - alpha), rows stored bottom-up:
// the row at the top of the picture (y = 0) is the last in memory.  `bits` points at the
// first byte in memory (the bottom row); `pitch` is the byte distance between rows.
struct PixelView {
    const uint8_t* bits;
    int width;
    int height;
    ptrdiff_t pitch;
};

// The outer size of a window in window mode: the game area with the menu bar.
struct WindowSize {
    int width = 0;
    int height = 0;
};

// Opens the window for a game area of width × height with the caption; headless keeps a
// 'window' in memory only.  The window can be resized and maximised: the picture is scaled
// into it with its aspect kept (letterboxed) below the menu bar.  It opens at `initial`
// (the size the player left it at), or with 0 × 0 at the game's size times the display's
// density multiple (2 on a display scaled for twice the density), never larger than the
// display's usable area.
bool OpenWindow(const std::u16string& caption, int width, int height, WindowSize initial = {});
// The window mode's size the window has now, or had when it went full screen (0 × 0
// without a window).
WindowSize CurrentWindowSize();
// Sets the window's icon: a picture laid out as Present takes it, with alpha in the
// fourth byte.  Headless keeps nothing.
void SetWindowIcon(const PixelView& icon);
void CloseWindow();
// Switches between window and desktop full screen (the picture scaled to fit, aspect
// kept, letterboxed).  Returns the mode in force afterwards.
bool SetFullScreen(bool fullScreen);
bool IsFullScreen();

// Uploads the given rectangles of `picture` and shows the frame.  Only those rectangles
// are copied; the rest of the previous frame stays.  The first Present after OpenWindow
// (and after the graphics device lost the frame) copies the whole picture instead.
void Present(const PixelView& picture, const Rect* rects, size_t count);

// Frame pacing, called once per frame after presenting.  SDL: waits for the next display
// refresh (vsync, else a sleep to the next 1/60 s).  Headless: advances the virtual clock
// by 16, 17, 17, 16, 17, 17 … ms, so 60 frames are exactly 1000 ms.
void WaitNextFrame();
// Frames completed by WaitNextFrame since start.
uint64_t FrameCount();

// Reads back the game area of the frame as the window shows it now: BGRT bytes, rows
// bottom-up like PixelView, `width` × `height` as displayed (800 × 600 in window mode;
// scaled in full screen).  The T bytes read back as 0.  False when there is no window.
bool CaptureScreen(std::vector<uint8_t>& pixels, int& width, int& height);

// ---------------------------------------------------------------------------------------
// [SECTION] Events

enum class EventType {
    CloseRequest,  // the close box, Alt+F4: the game asks before it ends
    Terminate,     // the session or a signal (SIGTERM, SIGINT) ends the program: the game
                   // ends in order at once, without asking, so its files are written back
                   // and the instance lock is released
    Activate,      // the application became active
    Deactivate,    // the application became inactive
    Expose,        // part of the window must be repainted: `rect`
    Char,          // a typed character: one UTF-16 unit in `ch`
    KeyDown,       // a key went down, or repeats while held: its DirectInput code in `key`,
                   // with whether Alt and Ctrl were held (the menu's accelerators)
};

struct Event {
    EventType type;
    Rect rect{};          // Expose
    char16_t ch = 0;      // Char
    int key = 0;          // KeyDown
    bool alt = false;     // KeyDown
    bool ctrl = false;    // KeyDown
};

// Takes the next waiting event; false when there is none.
bool PollEvent(Event& event);
// Blocks until an event arrives (SDL; used while the application is inactive so the game
// does not spin), but at most a quarter of a second, so the caller can look at its own
// state: false when nothing came.  Headless: same as PollEvent, it never blocks.
bool WaitEvent(Event& event);

// ---------------------------------------------------------------------------------------
// [SECTION] Raw input

// Keys are DirectInput scan codes (port/input_keys.h names them).
struct RawInput {
    uint8_t keys[256];     // bit 7 set: key down, indexed by DirectInput scan code
    uint8_t buttons[3];    // bit 7 set: left, right, middle mouse button down
    int cursorX, cursorY;  // cursor in game coordinates (through the scaling); may lie
                           // outside 0..799 × 0..599
    int wheel;             // wheel steps since the last read (positive: away from the user)
};

// Reads the current state of keyboard and mouse.
void ReadRawInput(RawInput& input);

// ---------------------------------------------------------------------------------------
// [SECTION] Message boxes

enum class MsgButtons { Ok, OkCancel, YesNo, AbortRetryIgnore };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

// Shows a modal message box and returns the answer.  `defaultIndex` picks the default
// button (0 the first).  SDL: buttons "OK", "ｷｬﾝｾﾙ", "はい", "いいえ", "中止", "再試行",
// "無視"; while the window is open the box is drawn inside it (Enter: the default button,
// Escape: the cancelling one of OK and OK/Cancel boxes; a Terminate answers the
// cancelling one and stays queued for the game); before that the system's
// box, and where it cannot be shown, the default button (with a diagnostic line).
// Headless: takes the next answer queued by the input script; with none queued the run
// ends: a line naming the box's title and text on standard error, then exit code 2.
MsgAnswer MessageBox(const std::u16string& title, const std::u16string& text,
                     MsgButtons buttons, MsgIcon icon, int defaultIndex = 0);

// ---------------------------------------------------------------------------------------
// [SECTION] Fonts

struct FontFile {
    std::string path;   // empty when nothing was found
    int index = 0;      // face index inside the file (font collections)
};

// Maps a face name to a font file: "ＭＳ 明朝" to an installed Japanese Mincho face,
// "ＭＳ ゴシック" and "ＭＳ Ｐゴシック" to a Japanese Gothic face, any installed family
// by its name, anything else to a Japanese fallback.  Each name is resolved once; the
// first call of all loads fontconfig's configuration (milliseconds).
FontFile FindFont(const std::u16string& faceName);
// The installed families that cover Japanese, sorted, without duplicates; with
// `fixedPitchOnly`, those of fixed pitch (the Japanese fixed faces, whose characters are
// one or two cells wide).  The MS system faces FindFont maps ("ＭＳ 明朝", "ＭＳ ゴシック",
// and in the whole list "ＭＳ Ｐ明朝", "ＭＳ Ｐゴシック") are among them where a face they
// map to is installed.
std::vector<std::u16string> JapaneseFontFamilies(bool fixedPitchOnly = false);

// ---------------------------------------------------------------------------------------
// [SECTION] User folder and single instance

// The per-user folder (ending in '/') holding tamsel.ini and save.dat, or the folder of
// StartOptions::userDir; made if missing.  Empty (with a diagnostic line) when it can
// neither be found nor made.
std::string UserFolder();
// The folder of the running executable (ending in '/'): the game looks for its data
// from there, as it did from the program's folder.  Empty when the system cannot tell.
std::string ProgramFolder();
// Takes the advisory one-instance lock in the user folder; false when another running
// instance holds it.  The lock lasts until Stop or the end of the process.
bool AcquireInstanceLock();

// ---------------------------------------------------------------------------------------
// [SECTION] Audio output

// Fills `frameCount` frames of interleaved 16-bit stereo.  Runs on the audio thread (SDL)
// or on the thread that advances the virtual clock (headless).
using AudioCallback = void (*)(void* user, int16_t* samples, int frameCount);

struct AudioFormat {
    int rate = 0;            // frames per second
    int channels = 2;
    int blockFrames = 0;     // frames per callback
};

// Opens the output device at `rate` Hz, 2 channels, 16-bit signed, and starts pulling the
// callback.  SDL: the audio driver of SDL_AUDIODRIVER (disk and dummy work too).
// Headless: a sink that pulls the callback block by block as virtual time passes, one
// block ahead of the play position like a device buffer: after t ms it has pulled
// floor(t × rate / 1000 / blockFrames) + 1 blocks (the first at the first advance).
// Headless blocks are the first power of two lasting at least 16 ms; SDL asks for half
// that (512 frames at 44100 Hz), so a sound started between two callbacks is heard
// within about two blocks, well inside 50 ms.
bool OpenAudio(int rate, AudioCallback callback, void* user, AudioFormat* obtained);
void CloseAudio();
// Stops pulling the callback and lets the device go (SDL closes it, and its thread with
// it, but keeps the audio subsystem), remembering the callback and the format, so that a
// program with nothing to play costs no wake-ups.  Nothing when the output is not open.
void SuspendAudio();
// Opens the suspended output again in the format it had and starts pulling at once: the
// first block is pulled right away (headless: at the next advance, as after OpenAudio;
// SDL opens a device paused, and its thread may write one period of silence before the
// start reaches it, so a sound may begin up to a period late, as after OpenAudio).
// True when the output runs (also when it was not suspended); false when the device
// cannot be opened again, and the output then stays suspended until CloseAudio.
bool ResumeAudio();
// Keeps the callback from running between the two calls.
void LockAudio();
void UnlockAudio();

// ---------------------------------------------------------------------------------------
// [SECTION] Periodic service (the sound thread)

using ServiceCallback = void (*)(void* user);

// Runs `callback` every `periodMs`.  SDL: on a thread of its own, above normal priority
// (the highest when `highPriority`) as far as the OS allows.  Headless: on the thread that
// advances the virtual clock, each time the clock passes a period (after the audio sink
// has pulled its blocks), so runs are repeatable.
// The callback must not call StopService itself.
bool StartService(ServiceCallback callback, void* user, uint32_t periodMs, bool highPriority);
// Stops the service; when it returns, the callback is not running and will not run again.
void StopService();
// Holds the service: after the run in progress (the callback may call this itself) it
// does not run, nor wake, until ResumeService.  StopService ends a held service too.
void PauseService();
// Lets a held service run again, a whole period from now.  Nothing when it is not held.
void ResumeService();

// ---------------------------------------------------------------------------------------
// [SECTION] Debugger

// True when a debugger is attached to the process (a tracer on Linux).
bool DebuggerAttached();
// Stops in the attached debugger (a breakpoint trap); nothing without one.
void BreakIntoDebugger();

// ---------------------------------------------------------------------------------------
// [SECTION] Headless control (the input script and the tests drive the headless backend)

namespace headless {

void QueueAnswer(MsgAnswer answer);
size_t QueuedAnswers();
void SetKey(int scanCode, bool down);
void SetButton(int button, bool down);     // 0 left, 1 right, 2 middle
void SetCursor(int x, int y);
void AddWheel(int steps);
void PushEvent(const Event& event);
// Advances the virtual clock (and with it the audio sink and the periodic service).
void Advance(uint32_t ms);
// The picture as the window shows it now (the last presented rectangles applied).
PixelView Screen();
// Makes every present take `ms` of the virtual clock, as a present that waits for the
// display refresh does (0, the default, presents at once).
void SetPresentWait(uint32_t ms);

}  // namespace headless

}  // namespace port
