// port/sdl/sdl_backend.h — the SDL backend's driver, shared by the files of port/sdl/:
// window.cpp (window, presentation, pacing, events, raw input), renderer_choice.cpp (GPU or
// software renderer), x11_density.cpp (the display's density where SDL knows none), keymap.cpp (SDL scancodes to DirectInput codes), audio.cpp (device
// and periodic service), message_box.cpp and imgui_host.cpp.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "port/port_internal.h"

namespace port::internal {

// Every scancode that has a DirectInput code (port/input_keys.h), for reading the keyboard.
struct KeyMapping {
    SDL_Scancode scancode;
    int code;
};
const KeyMapping* KeyMappings(size_t* count);

// The renderer that shows the game (renderer_choice.cpp).
enum class RendererKind { Automatic, Software, Gpu };
// TAMSEL_RENDERER: "software", "gpu", or unset / "auto".
RendererKind RendererFromEnvironment();
// Whether `window` is shown by SDL's software renderer: forced, or automatically where the
// only GL would be a software rasterizer.  Loads no GL library.
bool UseSoftwareRenderer(RendererKind kind, SDL_Window* window);
// SDL's software renderer drawing into the window's own framebuffer; null when it fails.
SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window);

// The density of the X display SDL's video runs on, asked of the X server itself (for
// when SDL knows none; x11_density.cpp); 0 when not on X11 or not known there either.
float X11DotsPerInch();

// The ImGui host (imgui_host.cpp), driven by the backend.
namespace imgui {
// Starts building the menus' font atlas on a thread of its own (nothing when one is built
// or being built): called as the backend starts, long before the first frame needs it.
void StartFontBuild();
// The whole multiple the menus and dialogs are drawn at (the display's density), told
// before the window's first frame: the font is built at that size (anew when the build
// under way is of another), and a bar reserved at the old scale is reserved at this one.
void SetInterfaceScale(int scale);
// Hosts ImGui in the window; the context itself is made at the first frame.
void Init(SDL_Window* window, SDL_Renderer* renderer);
// Ends the window's ImGui context, and the atlas build of a window that never drew.
void Shutdown();
void ProcessEvent(const SDL_Event& event);
// What a laid-out ImGui frame will draw over the window.
struct OverlayFrame {
    bool laidOut = false;     // a frame was laid out (a hook is installed)
    uint64_t digest = 0;      // of its draw data: equal digests draw equal pixels
    int bottom = 0;           // the window rows it draws on are those above this one
};
// Runs one ImGui frame with the installed hook up to its draw data, drawing nothing yet;
// nothing laid out without a hook.
OverlayFrame LayOutFrame();
// The same with `draw` in place of the installed hook; false when no frame could run.
bool LayOutFrameWith(void (*draw)(void* user), void* user);
// Draws the frame laid out last into the renderer.
void DrawLaidOutFrame();
// The same with `draw` in place of the installed hook (the message box drawn in the window).
// Nothing while a frame is being drawn (a hook cannot start a frame of its own).
void RenderFrameWith(void (*draw)(void* user), void* user);
// Inside a frame of RenderFrameWith: draws the installed hook's views (the menu bar) greyed
// and deaf to input, so they stay in view behind a modal box without taking its clicks.
void DrawHookDisabled();
bool InFrame();
}  // namespace imgui

// Runs the periodic service on a thread of its own.
class ServiceThread {
public:
    bool Start(ServiceCallback callback, void* user, uint32_t periodMs, bool highPriority);
    void Stop();
    // Holds the runs (also from inside the callback) until Resume; Stop ends a held thread.
    void Pause();
    void Resume();
    ~ServiceThread() { Stop(); }

private:
    void Run(uint32_t periodMs, bool highPriority);

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_paused = false;
    ServiceCallback m_callback = nullptr;
    void* m_user = nullptr;
};

class SdlBackend final : public Driver {
public:
    bool Start() override;
    void Stop() override;

    uint32_t Milliseconds() override { return static_cast<uint32_t>(SDL_GetTicks64()); }
    uint64_t HighResCounter() override { return SDL_GetPerformanceCounter(); }
    uint64_t HighResFrequency() override { return SDL_GetPerformanceFrequency(); }
    void Sleep(uint32_t ms) override { SDL_Delay(ms); }

    bool OpenWindow(const std::u16string& caption, int width, int height, WindowSize initial) override;
    WindowSize CurrentWindowSize() override;
    void SetWindowIcon(const PixelView& icon) override;
    void CloseWindow() override;
    bool SetFullScreen(bool fullScreen) override;
    bool IsFullScreen() override;
    void Present(const PixelView& picture, const Rect* rects, size_t count) override;
    void WaitNextFrame() override;
    bool CaptureScreen(std::vector<uint8_t>& pixels, int& width, int& height) override;

    bool PollEvent(Event& event) override;
    bool WaitEvent(Event& event) override;
    void ReadRawInput(RawInput& input) override;

    MsgAnswer MessageBox(const std::u16string& title, const std::u16string& text,
                         MsgButtons buttons, MsgIcon icon, int defaultIndex) override;
    // The message box drawn with Dear ImGui inside the game window, for when the system
    // has no message boxes: runs until a button is pressed and returns its index.  Enter
    // answers `defaultIndex`, Escape `escapeIndex` (none when negative), a terminate
    // request `terminateIndex` (the request stays queued for the game).
    // Nothing (no value) without a window, or when called from inside an ImGui frame (a
    // dialog's view), where no frame of the box's own can run.
    std::optional<int> AskInWindow(const std::string& title, const std::string& text,
                                   const std::vector<std::string>& buttons, int defaultIndex,
                                   int escapeIndex, int terminateIndex);

    bool OpenAudio(int rate, AudioCallback callback, void* user, AudioFormat* obtained) override;
    void CloseAudio() override;
    void SuspendAudio() override;
    bool ResumeAudio() override;
    void LockAudio() override;
    void UnlockAudio() override;
    bool StartService(ServiceCallback callback, void* user, uint32_t periodMs,
                      bool highPriority) override;
    void StopService() override { m_service.Stop(); }
    void PauseService() override { m_service.Pause(); }
    void ResumeService() override { m_service.Resume(); }

    // Gives the window the size of the game area plus the menu bar (window mode).
    void ApplyBarHeight();
    // Fills one device block (SDL's audio thread).
    void Mix(int16_t* samples, int frameCount);

private:
    // Opens the device in m_audioWanted and starts it; false (reported) when it cannot.
    bool OpenAudioDevice(AudioFormat* obtained);
    Viewport GameViewport() const;
    void Upload(const PixelView& picture, const Rect& rect);
    // Clears the window and draws the whole game picture into it (not yet shown).
    void DrawGame();
    // Shows a frame: only its changed rectangles (and the menu bar when it changed), or
    // the whole window drawn anew.
    bool CanPresentChangesOnly(const imgui::OverlayFrame& overlay) const;
    void PresentChanges(const Rect* rects, size_t count, const imgui::OverlayFrame& overlay);
    void PresentWhole(const imgui::OverlayFrame& overlay);
    // Feeds ImGui and queues the game's events of one SDL event.
    void Translate(const SDL_Event& sdlEvent);
    void QueueForGame(const SDL_Event& sdlEvent);
    void QueueKeyDown(const SDL_KeyboardEvent& key);
    bool TakePending(Event& event);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;    // the game picture, streaming, XRGB
    int m_width = 0, m_height = 0;       // game area
    WindowSize m_windowSize;             // window mode's outer size, kept over full screen
    bool m_sizedByPlayer = false;        // resized or maximised: the bar no longer sets it
    bool m_vsync = false;
    bool m_wholeUploadDue = true;        // the texture lost or never had its contents
    bool m_drawsIntoWindow = false;      // SDL's software renderer: the window keeps its pixels
    bool m_wholePresentDue = true;       // the window's pixels are not the last frame's
    uint64_t m_overlayDigest = 0;        // of the ImGui frame drawn last (0: none)
    int m_overlayBottom = 0;             // and the window rows it drew on: those above this
    std::vector<SDL_Rect> m_changedAreas;  // window areas of one present (kept: no allocation)
    bool m_firstFramePresented = false;  // since the window opened
    uint64_t m_lastFrame = 0;            // performance counter at the end of a frame
    std::deque<Event> m_pending;         // one SDL event may give several of ours
    int m_wheel = 0;                     // wheel steps since the last raw read
    // Mouse buttons (SDL_BUTTON masks) pressed since the last raw read: a press released
    // before the read (a touchpad's tap) still shows as down in that one read.
    Uint32 m_buttonsPressed = 0;

    SDL_AudioDeviceID m_audioDevice = 0;   // 0 while closed or suspended
    SDL_AudioSpec m_audioWanted{};         // kept for the reopening of a suspended device
    AudioCallback m_audioCallback = nullptr;   // set while the audio subsystem is started
    void* m_audioUser = nullptr;
    ServiceThread m_service;
};

SdlBackend& TheSdlBackend();

}  // namespace port::internal
