// app/frame.h — the game window and the frame step.
//
// GameFrame is the window of the game as the rest of the program sees it: it takes the
// port's events (close, activation, expose, typed characters) and the menu commands,
// keeps the requests they make (PendingRequest, QuitRequested, AppActive), switches
// between window and full screen, and shows the menu bar over the game in full screen
// while the cursor is in the top two rows.  FrameStep is the single function every
// waiting loop calls once per frame; it never waits except in the frame pacing at its
// end (the port's WaitNextFrame) and, while the application is inactive, in the event
// wait of PumpMessages.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "app/exit_codes.h"
#include "port/port.h"

namespace DxDraw {
class DxDisplay;
class DxScreenSurface32;
class DxDrawGroup;
}  // namespace DxDraw

namespace app {

// Requests of the menu, consumed by the next frame step as script control codes.
enum PendingRequestKind : int {
    kRequestNone = 0,
    kRequestBackToTitle = 1,  // -> ScriptException {0}
    kRequestLoad = 2,         // -> ScriptException {1}
    kRequestStepBack = 3,     // -> ScriptException {2}
};

// Watches the frames: the input-script runner (headless) and the session recorder (SDL).
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // At the start of each frame step, before the messages are pumped.
    virtual void BeforeFrame() = 0;
    // After the devices were read (the raw state the frame's input came from).
    virtual void OnRawInput(const port::RawInput& raw) { (void)raw; }
    // An event or a command the window handled this frame.
    virtual void OnEvent(const port::Event& event) { (void)event; }
    virtual void OnCommand(int id) { (void)id; }
    // After the frame was presented and paced.
    virtual void AfterFrame() {}
};

class GameFrame {
public:
    // Hands over the display, the screen and the root of the draw tree (start-up); null
    // pointers detach them again (shutdown).
    void Attach(DxDraw::DxDisplay* display, DxDraw::DxScreenSurface32* screen,
                DxDraw::DxDrawGroup* root);
    DxDraw::DxDisplay* Display() const { return m_pDisplay; }
    DxDraw::DxScreenSurface32* Screen() const { return m_pScreen; }

    // Drains the events and the posted commands; returns only while the application is
    // active.  May throw ExceptionHandleT "Quit".
    void PumpMessages();
    // One frame, in this order: pump, pending request, input (F12 quits), acts 0 and 1,
    // the tree's update, acts 2, drawing, acts 3 to 15, frame pacing.
    void Step();

    // Queues a menu command (a choice in the menu bar, the input script's `menu`); it
    // runs at the next pump, unless its item is greyed then.  Accelerators run theirs
    // at once, from the key event.
    void PostCommand(int id);
    // The window procedure's command handling: the registry, the trace event.
    void OnCommand(int id);
    void OnEvent(const port::Event& event);

    // The close question; a yes sets QuitRequested.
    void ConfirmClose();
    // kCmdToggleFullScreen: between window and full screen, with the menu bar taken off the
    // window for full screen and put back when the result is window mode.
    void SwitchFullScreen();
    // True while the display is in full screen.
    bool FullScreen() const;
    // Full screen: the menu bar shows while the cursor is in the top two rows of the
    // client area, and stays while it is in use: the cursor on the bar or a popup, or a
    // popup open.  (A window's menu bar lies outside the client area, so the cursor on it
    // never counted as leaving the top rows.)
    void TrackMenuOverlay(int cursorY, bool barInUse);
    bool MenuBarShown() const { return m_bMenuBarShown; }

    // "SkipFrame" (1, 2, 4, 8, 16; 0 automatic) into the settings (game/settings.h), and
    // the screen's counter and reload.
    void SetSkipFrame(int skipFrame);
    // At start-up: the screen skips "SkipFrame" - 1 frames (1 in the automatic setting)
    // whatever the value, also one no menu item names.
    void StartSkipFrame(int skipFrame);
    // The drawing speed in force, as the settings hold it.
    int SkipFrame() const;

    void SetObserver(FrameObserver* observer) { m_pObserver = observer; }
    FrameObserver* Observer() const { return m_pObserver; }

    int PendingRequest = kRequestNone;
    bool QuitRequested = false;
    bool AppActive = true;

private:
    void OnActivation(bool active);
    void ThrowPendingRequest();
    void DrawTree();
    void OnKeyDown(const port::Event& event);

    DxDraw::DxDisplay* m_pDisplay = nullptr;
    DxDraw::DxScreenSurface32* m_pScreen = nullptr;
    DxDraw::DxDrawGroup* m_pRoot = nullptr;
    FrameObserver* m_pObserver = nullptr;
    std::deque<int> m_commands;       // posted, not yet handled
    bool m_bActive = true;            // the frame's own active flag
    bool m_bSurfaceLost = false;      // restore on reactivation
    bool m_bMenuBarShown = true;
};

// The game's window.
GameFrame& Frame();

// Frame step of the program (installed into lib::SetFrameStepFunction by start-up).
void FrameStep();
void PumpMessages();

// Throws the orderly end "Quit" (ExceptionHandleT type 1, source "main") after the
// trace event {"ev":"quit"}.
[[noreturn]] void ThrowQuit(int line);

// The commands of the window's menu (ui/menu_command.h): quit, full screen, back to
// title, save, load, the drawing, text and auto speeds, step back, the sound and system
// settings, the hero's name and the debug window.
void RegisterFrameCommands();

// Ends a harness run with an exit code (input script, frame limit); thrown through the
// game to the program entry.
struct HarnessExit {
    ExitCode exitCode;
    std::string message;
};

}  // namespace app
