#include "app/frame.h"

#include "lib/act.h"
#include "app/input.h"
#include "app/menu_bar_host.h"
#include "dxdraw/screen_display.h"
#include "game/save_paths.h"
#include "game/debug_window.h"
#include "game/hero_name.h"
#include "game/settings.h"
#include "game/sound_settings.h"
#include "game/step_back.h"
#include "game/system_settings.h"
#include "dxdraw/screen_surface.h"
#include "lib/diag.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "lib/message_box.h"
#include "lib/trace.h"
#include "ui/accelerators.h"
#include "ui/command_registry.h"
#include "ui/dialog_stack.h"
#include "ui/menu_model.h"

namespace app {

// The menu commands, the window's menu and the command registry.
using namespace ui;

namespace {

GameFrame g_frame;

// Source lines the quit and the reports name (fixed by the reports, not our lines).
constexpr int kQuitLinePump = 295;
constexpr int kQuitLineF12 = 329;

}  // namespace

GameFrame& Frame() { return g_frame; }

void GameFrame::Attach(DxDraw::DxDisplay* display, DxDraw::DxScreenSurface32* screen,
                       DxDraw::DxDrawGroup* root) {
    m_pDisplay = display;
    m_pScreen = screen;
    m_pRoot = root;
    if (m_pDisplay != nullptr) m_bMenuBarShown = m_pDisplay->IsWindowed();
    if (m_pScreen != nullptr) SetSkipFrame(SkipFrame());
}

[[noreturn]] void ThrowQuit(int line) {
    lib::TraceEvent("quit");
    throw ExceptionHandleT{kExceptionOrderlyEnd, "main", line, nullptr, u"Quit"};
}

// Accelerator table 128 works on the key events, as the message loop translated key
// messages: the command runs at once, in the same pump, also for a key's repeats.
void GameFrame::OnKeyDown(const port::Event& event) {
    AcceleratorKeys keys{};
    keys.f10 = event.key == dik::kF10;
    keys.enter = event.key == dik::kReturn || event.key == dik::kNumpadEnter;
    keys.z = event.key == dik::kZ;
    keys.alt = event.alt;
    keys.ctrl = event.ctrl;
    if (MenuCommand command = TranslateAccelerator(keys)) OnCommand(command);
}

void GameFrame::PostCommand(int id) { m_commands.push_back(id); }

// A command whose item is greyed is not carried out, as a greyed item or its accelerator
// sends nothing.
// While a modal dialog is open the window is disabled: neither its menu nor its
// accelerators send anything.
void GameFrame::OnCommand(int id) {
    if (Menu().IsGrayed(id)) {
        lib::DebugPrintf("menu command %d ignored: its item is greyed\n", id);
        return;
    }
    if (TopDialog() != nullptr) {
        lib::DebugPrintf("menu command %d ignored: a dialog is open\n", id);
        return;
    }
    lib::TraceEvent("menu").Int("id", id);
    if (m_pObserver != nullptr) m_pObserver->OnCommand(id);
    Commands().Execute(id);
}

void GameFrame::ConfirmClose() {
    port::MsgAnswer answer = lib::ShowMessageBox(u"終了", u"終了してもよろしいですか？",
                                                 port::MsgButtons::YesNo,
                                                 port::MsgIcon::Question, 1);
    if (answer == port::MsgAnswer::Yes) QuitRequested = true;
}

void GameFrame::OnActivation(bool active) {
    if (active) {
        m_bActive = true;
        if (m_pDisplay != nullptr) m_pDisplay->SetInactive(false);
        // The port keeps the picture of the window; a lost picture is repainted whole.
        if (m_bSurfaceLost && m_pScreen != nullptr) m_pScreen->InvalidateAll();
        m_bSurfaceLost = false;
    } else {
        if (m_pDisplay != nullptr) {
            m_pDisplay->SetInactive(true);
            m_bSurfaceLost = !m_pDisplay->IsWindowed();
        }
        m_bActive = false;
    }
    AppActive = active;
}

void GameFrame::OnEvent(const port::Event& event) {
    if (m_pObserver != nullptr) m_pObserver->OnEvent(event);
    switch (event.type) {
        case port::EventType::CloseRequest: ConfirmClose(); break;
        case port::EventType::Terminate: QuitRequested = true; break;
        case port::EventType::Activate: OnActivation(true); break;
        case port::EventType::Deactivate: OnActivation(false); break;
        case port::EventType::Expose:
            if (m_pDisplay != nullptr && m_pScreen != nullptr) m_pScreen->PaintNow(event.rect);
            break;
        case port::EventType::KeyDown: OnKeyDown(event); break;
        case port::EventType::Char:
            // Key data of a single press of the key: repeat count 1.
            Reader().OnChar(event.ch, 1, lib::Input());
            break;
    }
}

// Events and commands are handled one at a time, and the quit request ends the game
// right after the event that made it.  While the application is inactive the loop
// blocks in the port's event wait (the headless wait never blocks).
void GameFrame::PumpMessages() {
    for (;;) {
        port::Event event;
        bool handled = false;
        if (!m_commands.empty()) {
            int id = m_commands.front();
            m_commands.pop_front();
            OnCommand(id);
            handled = true;
        } else if (AppActive ? port::PollEvent(event) : port::WaitEvent(event)) {
            OnEvent(event);
            handled = true;
        }
        if (QuitRequested) ThrowQuit(kQuitLinePump);
        if (handled) continue;
        if (AppActive) return;
        // The headless wait never blocks: with the application inactive and no event
        // queued, nothing could ever wake the game.
        if (port::Backend() == port::BackendKind::Headless) {
            throw HarnessExit{kExitNoWait, "the game is inactive and no event is queued to wake it"};
        }
    }
}

void GameFrame::ThrowPendingRequest() {
    int request = PendingRequest;
    if (request < kRequestBackToTitle || request > kRequestStepBack) return;
    PendingRequest = kRequestNone;
    throw ScriptException{request - 1};
}

// Draws the tree; in the automatic setting a frame that was really drawn sets the skip
// count to the time its repaint took, in 16 ms steps.  The present is left out: with
// vsync it waits for the display refresh, and counting that wait would skip every other
// frame of a game that draws in a fraction of a frame.
void GameFrame::DrawTree() {
    if (m_pScreen == nullptr || m_pRoot == nullptr) return;
    const uint64_t start = port::HighResCounter();
    const uint64_t presentBefore = m_pScreen->PresentTicks();
    DxDraw::PaintContext context = m_pScreen->MakePaintContext(m_pDisplay);
    m_pRoot->Draw(context);
    if (SkipFrame() == 0 && m_pScreen->FrameSkipCounter() == m_pScreen->FrameSkipReload()) {
        uint64_t presenting = m_pScreen->PresentTicks() - presentBefore;
        uint64_t repaintMs = (port::HighResCounter() - start - presenting) * 1000 / port::HighResFrequency();
        int skip = static_cast<int>(repaintMs / 16);
        m_pScreen->SetFrameSkip(skip, skip);
    }
}

void GameFrame::Step() {
    // The mark of a frame that waits for the player ends with the frame, also when the
    // frame ends by a control code or the quit request.
    struct WaitMarkEnd {
        ~WaitMarkEnd() { lib::ClearWaitingForPlayer(); }
    };
    if (m_pObserver != nullptr) m_pObserver->BeforeFrame();
    WaitMarkEnd waitMarkEnd;
    PumpMessages();
    ThrowPendingRequest();
    port::RawInput raw{};
    port::ReadRawInput(raw);
    Reader().Read(raw, port::HighResCounter(), lib::Input());
    if (m_pObserver != nullptr) m_pObserver->OnRawInput(raw);
    if ((lib::Input().Held & lib::kInputQuit) != 0) ThrowQuit(kQuitLineF12);
    if (m_pDisplay != nullptr && !m_pDisplay->IsWindowed()) {
        TrackMenuOverlay(raw.cursorY, MenuBarInUse());
    }
    RunACTs(kActFrameStart, kActFrameStart);
    RunACTs(kActBeforeUpdate, kActBeforeUpdate);
    if (m_pRoot != nullptr) m_pRoot->Update();
    RunACTs(kActAfterUpdate, kActAfterUpdate);
    uint64_t presentedBefore = m_pScreen != nullptr ? m_pScreen->PresentedRects() : 0;
    DrawTree();
    // A frame that repainted nothing presents nothing, unless the menu bar must be drawn.
    bool barNeedsFrame = MenuBarNeedsFrame();
    if (m_pScreen != nullptr && m_pScreen->PresentedRects() == presentedBefore && barNeedsFrame) {
        m_pScreen->PresentUnchanged();
    }
    RunACTs(kActAfterDraw, kActAfterDraw);
    RunACTs(kActAfterDrawLate, kActAfterDrawLate);
    RunACTs(kActGeneralFirst, kActGeneralLast);
    RunACTs(kActFrameEnd, kActFrameEnd);
    port::WaitNextFrame();
    if (m_pObserver != nullptr) m_pObserver->AfterFrame();
}

bool GameFrame::FullScreen() const { return m_pDisplay != nullptr && !m_pDisplay->IsWindowed(); }

void GameFrame::SwitchFullScreen() {
    if (m_pDisplay == nullptr) return;
    if (m_pDisplay->IsWindowed()) {
        m_bMenuBarShown = false;
        m_pDisplay->SwitchMode(true);
        if (m_pDisplay->IsWindowed()) m_bMenuBarShown = true;
    } else {
        m_bMenuBarShown = true;
        m_pDisplay->SwitchMode(false);
    }
    Menu().Touch();
}

void GameFrame::TrackMenuOverlay(int cursorY, bool barInUse) {
    bool show = cursorY < 2 || (m_bMenuBarShown && barInUse);
    if (show == m_bMenuBarShown) return;
    m_bMenuBarShown = show;
    Menu().Touch();
}

int GameFrame::SkipFrame() const { return game::Config().skipFrame; }

void GameFrame::SetSkipFrame(int skipFrame) {
    game::Config().skipFrame = skipFrame;
    if (m_pScreen == nullptr) return;
    for (const game::DrawSpeed& speed : game::kDrawSpeeds) {
        if (speed.skipFrame == skipFrame) {
            m_pScreen->SetFrameSkip(speed.reload, speed.reload);
            return;
        }
    }
}

void GameFrame::StartSkipFrame(int skipFrame) {
    game::Config().skipFrame = skipFrame;
    int count = skipFrame == 0 ? 1 : skipFrame - 1;
    if (m_pScreen != nullptr) m_pScreen->SetFrameSkip(count, count);
}

void FrameStep() { g_frame.Step(); }
void PumpMessages() { g_frame.PumpMessages(); }

void RegisterFrameCommands() {
    CommandRegistry& commands = Commands();
    commands.Register(kCmdQuit, [](int) { Frame().ConfirmClose(); });
    commands.Register(kCmdToggleFullScreen, [](int) { Frame().SwitchFullScreen(); });
    commands.Register(kCmdBackToTitle, [](int) { Frame().PendingRequest = kRequestBackToTitle; });
    commands.Register(kCmdSave, [](int) { game::SaveFromMenu(); });
    commands.Register(kCmdLoad, [](int) {
        if (game::LoadFromMenu()) Frame().PendingRequest = kRequestLoad;
    });
    commands.RegisterRange(kCmdDrawNormal, kCmdDrawAuto, [](int id) {
        Menu().CheckRadio(kCmdDrawNormal, kCmdDrawAuto, id);
        Frame().SetSkipFrame(game::DrawSpeedOfCommand(id)->skipFrame);
    });
    // Without a page to go back to (the title, the scene replay) the step back does nothing.
    commands.Register(kCmdStepBack, [](int) {
        if (!game::CanStepBack()) return;
        port::MsgAnswer answer = lib::ShowMessageBox(
            u"確認", u"シナリオを少し戻ります。よろしいですか？", port::MsgButtons::YesNo,
            port::MsgIcon::Question);
        if (answer == port::MsgAnswer::Yes) Frame().PendingRequest = kRequestStepBack;
    });
    commands.Register(kCmdSoundSettings, [](int) { game::ShowSoundSettings(); });
    commands.Register(kCmdSystemSettings, [](int) { game::ShowSystemSettings(Frame().FullScreen()); });
    commands.Register(kCmdHeroName, [](int) { game::ShowHeroNameDialog(); });
    commands.Register(kCmdDebugWindow, [](int) { game::ShowDebugWindow(); });
    commands.RegisterRange(kCmdTextSlow, kCmdTextFastest, [](int id) {
        Menu().CheckRadio(kCmdTextSlow, kCmdTextFastest, id);
        game::Config().SetMessageWait(game::TextSpeedIndex(id));
    });
    commands.RegisterRange(kCmdAutoOff, kCmdAutoFastest, [](int id) {
        Menu().CheckRadio(kCmdAutoOff, kCmdAutoFastest, id);
        game::Config().SetMessageSkip(game::AutoSpeedIndex(id));
    });
}

}  // namespace app
