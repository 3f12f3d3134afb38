#include "game/page_end.h"

#include "game/backlog.h"
#include "game/backlog_screen.h"
#include "game/command_dispatch.h"
#include "game/debug_jump.h"
#include "game/flow_commands.h"
#include "game/game_sound.h"
#include "game/global_records.h"
#include "game/hover_tracker.h"
#include "game/interface_resources.h"
#include "game/message_window.h"
#include "game/run_state.h"
#include "game/save_paths.h"
#include "game/script_state_app.h"
#include "game/settings.h"
#include "game/settings_changed.h"
#include "game/skip_auto.h"
#include "game/sound_levels.h"
#include "game/text_commands.h"
#include "game/timed_frames.h"
#include "game/wait_menu_items.h"
#include "lib/frame_input.h"
#include "lib/trace.h"
#include "script/interpreter_state.h"
#include "script/variables.h"

namespace game {
namespace {

using TextScript::MessageButton;
using TextScript::MessageWindow;
using TextScript::NodeKind;
using TextScript::ScriptStateNode;

constexpr uint32_t kBlinkMs = 200;
constexpr uint32_t kCtrlKeys = lib::kInputSkip1 | lib::kInputSkip2;
constexpr uint32_t kAdvanceKeys = lib::kInputLeftButton | lib::kInputEnter;
constexpr uint32_t kHideKeys = lib::kInputRightButton | lib::kInputEscape;
constexpr int kSkipAndPressStops = lib::kWaitOnPress | lib::kWaitOnSkipKey | lib::kWaitTimedHold;

// The wait icon: the cell (752, 408)–(776, 432) of the system picture, at (752, 160) in
// the window (752, 560 on the screen).
constexpr DxDraw::SPRITECELL kWaitIconCell{24, 24, 0, 0, 752, 408, 776, 432, 0};
constexpr int kWaitIconX = 752, kWaitIconY = 160;

enum class PageWait { Click, Skip, Auto, None };

const char* PageWaitName(PageWait wait) {
    switch (wait) {
        case PageWait::Click: return "click";
        case PageWait::Skip: return "skip";
        case PageWait::Auto: return "auto";
        case PageWait::None: break;
    }
    return "none";
}

bool VoicePlaying() { return IsChannelPlaying(kVoiceChannel); }

// The skip button is hidden on an unread page when skipping stops there.
bool SkipButtonShown(int page) { return !(Config().settings.textSkip1 != 0 && !PageRead(page)); }

// Skipping: the 100 ms pause (by the skip button) or the frame that looks at Ctrl (while
// Ctrl is held).  True when the page is to wait for the player.
bool SkipPause(int page) {
    if (Config().settings.textSkip1 != 0 && !PageRead(page)) {
        ChangeSkipMode(kSkipOff);
        return true;
    }
    if (SkipMode == kSkipByButton) {
        if (lib::WaitInputFor(kSkipPageMs, kSkipAndPressStops) == 0) return false;
        ChangeSkipMode(kSkipOff);
        return true;
    }
    lib::FrameStep();
    if ((lib::Input().Held & kCtrlKeys) == 0) {
        ChangeSkipMode(kSkipOff);
        return true;
    }
    WaitMilliseconds(kSkipPageMs);
    return false;
}

// Auto mode: the voice plays out (a left click ends that and auto mode), then twice the
// auto wait passes.  True when the page is to wait for the player.
bool AutoPause() {
    while (VoicePlaying()) {
        lib::FrameStep();
        if ((lib::Input().Pressed & lib::kInputLeftButton) != 0) {
            ChangeAutoMode(false);
            break;
        }
    }
    const int autoWait = Config().AutoWaitMs();
    const uint32_t ms = autoWait != 0 ? 2u * static_cast<uint32_t>(autoWait) : kSkipPageMs;
    if ((lib::WaitInputFor(ms, kSkipAndPressStops) & lib::kInputLeftButton) == 0) return false;
    ChangeAutoMode(false);
    return true;
}

PageWait DecideWait(int page) {
    if (SkipMode != kSkipOff) return SkipPause(page) ? PageWait::Click : PageWait::Skip;
    if (AutoMode) return AutoPause() ? PageWait::Click : PageWait::Auto;
    return PageWait::Click;
}

void ShowModeLevels(MessageWindow& window) {
    window.SetButtonLevel(TextScript::kButtonSkip, SkipMode != kSkipOff ? TextScript::kButtonLit : TextScript::kButtonDim);
    window.SetButtonLevel(TextScript::kButtonAuto, AutoMode ? TextScript::kButtonLit : TextScript::kButtonDim);
}

void SetShown(DxDraw::ssView& view, bool shown) {
    if (shown)
        view.Show();
    else
        view.Hide();
}

// The click wait of one page: the icon, the buttons, the hidden window.
class ClickWait {
public:
    ClickWait(MessageWindow& window, int page) : m_window(window), m_nPage(page) {
        m_pIcon = new DxDraw::DxSprite(SystemPicture(), &kWaitIconCell, DxDraw::BLT_USEALPHA);
        m_pIcon->SetPosition(kWaitIconX, kWaitIconY);
        window.AddChild(m_pIcon);
    }
    ~ClickWait() { m_pIcon->Destroy(); }
    ClickWait(const ClickWait&) = delete;
    ClickWait& operator=(const ClickWait&) = delete;

    void Run();

private:
    // Frames until the player ends the page (a click, Enter, a held Ctrl, skip or auto).
    void WaitForTheChoice();
    // True when the click ends the wait.
    bool PressButton(int button);
    void Blink();
    void TrackButtons();
    void RedrawWithNewFont();
    void ShowHiddenButtons() {
        SetShown(m_window.Button(TextScript::kButtonSkip), SkipButtonShown(m_nPage));
        SetShown(m_window.Button(TextScript::kButtonSave), TextScript::ReplayMode == 0);
    }

    MessageWindow& m_window;
    int m_nPage;
    DxDraw::DxSprite* m_pIcon;
    HoverTracker m_hover;
    int m_nHovered = -1;
    int m_nPhase = 0;
    lib::MillisecondTimer m_blink;
};

void ClickWait::Run() {
    try {
        WaitForTheChoice();
    } catch (...) {
        StopGameChannel(kVoiceChannel);
        throw;
    }
    StopGameChannel(kVoiceChannel);
    lib::FrameStep();
}

void ClickWait::WaitForTheChoice() {
    ShowHiddenButtons();
    m_hover.ResetHover();
    m_blink.Start();
    for (;;) {
        lib::MarkWaitingForPlayer();
        lib::FrameStep();
        Blink();
        if (TakeSettingsChange(kSettingsChangedTextSkip1)) ShowHiddenButtons();
        TrackButtons();
        const lib::InputState& input = lib::Input();
        if ((input.Pressed & lib::kInputLeftButton) != 0 && m_nHovered != -1) {
            if (PressButton(m_nHovered)) break;
            continue;
        }
        if ((input.Pressed & kHideKeys) != 0) {
            m_window.Hide();
            lib::FrameStep();
            lib::WaitClick();
            m_window.Show();
        }
        if ((input.Held & kCtrlKeys) != 0) {
            ChangeSkipMode(kSkipWhileCtrlHeld);
            break;
        }
        if ((input.Pressed & kAdvanceKeys) != 0) break;
        if ((SettingsChanged & kSettingsChangedFont) != 0) RedrawWithNewFont();
    }
}

// The icon is visible for the first 200 ms, then blinks at that rate.
void ClickWait::Blink() {
    if (!m_blink.Elapsed(kBlinkMs)) return;
    m_blink.Start();
    SetShown(*m_pIcon, m_nPhase != 0);
    m_nPhase = 1 - m_nPhase;
}

void ClickWait::TrackButtons() {
    DxDraw::RECT rects[TextScript::kMessageButtonCount];
    for (int i = 0; i < TextScript::kMessageButtonCount; ++i) rects[i] = m_window.ButtonRect(i);
    const lib::InputState& input = lib::Input();
    const int hovered = m_hover.TrackHover(rects, TextScript::kMessageButtonCount, input.cursorX, input.cursorY, nullptr);
    if (hovered == m_nHovered) return;
    if (m_nHovered != -1) m_window.SetButtonLevel(m_nHovered, TextScript::kButtonDim);
    if (hovered != -1) m_window.SetButtonLevel(hovered, TextScript::kButtonLit);
    m_nHovered = hovered;
}

bool ClickWait::PressButton(int button) {
    switch (button) {
        case TextScript::kButtonBacklog:
            m_window.Hide();
            ShowBacklog();
            m_window.Show();
            return false;
        case TextScript::kButtonSkip:
            if (!m_window.Button(TextScript::kButtonSkip).IsVisible()) return false;
            ChangeSkipMode(kSkipByButton);
            return true;
        case TextScript::kButtonAuto:
            ChangeAutoMode(true);
            return true;
        case TextScript::kButtonSave:
            if (TextScript::ReplayMode == 0) QuickSave();
            return false;
        case TextScript::kButtonLoad:
            QuickLoad();
            return false;
        default:
            return false;
    }
}

// The page's text again at once in the new face (the newest back log entry is the page's
// message).
void ClickWait::RedrawWithNewFont() {
    TextScript::DxMessView2& view = m_window.TextView();
    const int height = view.Font() != nullptr ? view.Font()->Height() : 0;
    view.SetTextFont(height, view.TextState().lineSpacing, Config().settings.fontName);
    TakeSettingsChange(kSettingsChangedFont);
    view.ClearText(0);
    view.SetCursor(0, 0);
    if (const BacklogEntry* newest = NewestBacklogEntry())
        DrawMessageAtOnce(view, newest->text, TextScript::SwapRedAndBlue(view.GetColor()));
}

// The wait and what follows it, for a page that showed text.
PageWait WaitAtPageEnd(MessageWindow& window, int page) {
    const PageWait wait = DecideWait(page);
    ShowModeLevels(window);
    if (wait == PageWait::Click) ClickWait(window, page).Run();
    window.TextView().ClearText(0);
    lib::FrameStep();
    return wait;
}

// The work of a page end.  `pageBreak`: a page break (marks the page read and moves
// CurrentPage); otherwise SED in the replay.
void RunPageEnd(ScriptStateNode_App& node, bool pageBreak) {
    const int finished = TextScript::CurrentPage;
    const bool readBefore = PageRead(finished);
    if (pageBreak) MarkPageRead(finished);
    PageWait wait = PageWait::None;
    {
        WaitMenuItems items;
        MessageWindow* window = GameMessageWindow();
        if (PageHasText && window != nullptr) wait = WaitAtPageEnd(*window, node.m_nPage);
        PageHasText = false;
    }
    TextScript::TakeVariableSnapshot();
    if (pageBreak) TextScript::CurrentPage = node.m_nPage;
    lib::TraceEvent("page").Int("page", finished).Bool("read", readBefore).Str("wait", PageWaitName(wait));
}

ScriptStateNode* ExecutePageBreak(ScriptStateNode_App& node) {
    RunPageEnd(node, true);
    return TakeDebugJump(node.Group(), node.Next());
}

void RunReplayPageEnd(ScriptStateNode_App& node) { RunPageEnd(node, false); }

}  // namespace

void MarkPageRead(int page) {
    if (page >= 0 && page <= kLastReadFlagPage) SetFlag(Globals().readFlags, page);
}

bool PageRead(int page) { return IsFlagSet(Globals().readFlags, page); }

void RegisterPageCommands() {
    RegisterCommand(NodeKind::PageBreak, &ExecutePageBreak);
    SetReplayPageEnd(&RunReplayPageEnd);
}

}  // namespace game
