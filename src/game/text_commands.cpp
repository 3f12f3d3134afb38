#include "game/text_commands.h"

#include <optional>

#include "game/backlog.h"
#include "game/command_dispatch.h"
#include "game/flow_commands.h"
#include "game/global_records.h"
#include "game/message_window.h"
#include "game/page_end.h"
#include "game/run_state.h"
#include "game/script_state_app.h"
#include "game/settings.h"
#include "game/settings_changed.h"
#include "game/stage_commands.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "lib/trace.h"

namespace game {
namespace {

using TextScript::NodeKind;
using TextScript::ScriptStateNode;

constexpr char16_t kNameLineMark = u'【';
constexpr std::u16string_view kNoVoice = u"00";
constexpr uint8_t kHiddenMessageKind = 255;

bool IsVoiceNode(const ScriptStateNode* node) { return node != nullptr && node->Kind() == NodeKind::VOI; }

// While the neighbouring VOI nodes run, the message's own kind is 255: a VOI next to a
// message waits for that message, and this way it sees none and plays now.
class HiddenMessageKind {
public:
    explicit HiddenMessageKind(ScriptStateNode& node) : m_node(node), m_nKind(node.m_nKind) {
        node.m_nKind = kHiddenMessageKind;
    }
    ~HiddenMessageKind() { m_node.m_nKind = m_nKind; }
    HiddenMessageKind(const HiddenMessageKind&) = delete;
    HiddenMessageKind& operator=(const HiddenMessageKind&) = delete;

private:
    ScriptStateNode& m_node;
    uint8_t m_nKind;
};

void StartNeighbouringVoices(ScriptStateNode_App& node) {
    ScriptStateNode* previous = node.Prev();
    ScriptStateNode* next = node.Next();
    if (!IsVoiceNode(previous) && !IsVoiceNode(next)) return;
    HiddenMessageKind hidden(node);
    if (IsVoiceNode(previous)) previous->Execute();
    if (IsVoiceNode(next)) next->Execute();
}

// The voice recorded with the message: the previous node's, else the next node's; none
// for "00".
std::u16string_view MessageVoice(const ScriptStateNode_App& node) {
    std::u16string_view voice;
    if (IsVoiceNode(node.Prev()))
        voice = node.Prev()->Arg(0);
    else if (IsVoiceNode(node.Next()))
        voice = node.Next()->Arg(0);
    return voice == kNoVoice ? std::u16string_view() : voice;
}

bool StartsWithNameLine(std::u16string_view text) { return !text.empty() && text.front() == kNameLineMark; }

TextScript::HeroNameParts HeroName() {
    const GlobalData& globals = Globals();
    return {globals.heroName[0], globals.heroName[1]};
}

void RemakeFont(TextScript::DxMessView2& view) {
    const int height = view.Font() != nullptr ? view.Font()->Height() : 0;
    view.SetTextFont(height, view.TextState().lineSpacing, Config().settings.fontName);
}

// The per-character hook of the typewriter: a font change restarts the message.
void RestartOnFontChange(int) {
    if ((SettingsChanged & kSettingsChangedFont) != 0) throw ScriptException{kScriptRedrawText};
}

void ArmTypewriter(TextScript::DxMessView2& view, uint32_t rgb, int delay) {
    view.SetColor(TextScript::SwapRedAndBlue(rgb));
    view.SetCharacterDelay(delay);
    view.SetHook(&RestartOnFontChange, 0);
    view.SetAnimate(true);
}

// Types the text letter by letter; a font change during it starts it again with the new
// face.  Another control code passes on.
void TypeMessage(TextScript::DxMessView2& view, std::u16string_view text, uint32_t rgb, int delay) {
    for (;;) {
        const std::vector<TextScript::TEXTCOMMAND> commands = TextScript::ConvertText(text, HeroName());
        try {
            // The empty first line is drawn with no delay; the typewriter is armed after it.
            if (!StartsWithNameLine(text)) view.DrawTextNow(rgb, 0, u"\n");
            ArmTypewriter(view, rgb, delay);
            view.RunTextCommands(commands.data());
            return;
        } catch (const ScriptException& exception) {
            if (exception.code != kScriptRedrawText) throw;
            view.ClearText(0);
            view.SetCursor(0, 0);
            RemakeFont(view);
            TakeSettingsChange(kSettingsChangedFont);
        }
    }
}

void ShowMessage(TextScript::MessageWindow& window, std::u16string_view text) {
    TextScript::DxMessView2& view = window.TextView();
    view.ClearText(0);
    lib::FrameStep();
    view.SetCursor(0, 0);
    view.SetAutoWait(Config().AutoWaitMs());
    // The view's colour is held red and blue swapped; the draws below take 0xRRGGBB, so
    // it is turned back (handing the stored word on as it is would swap the colours of
    // any text that is not white or grey).
    const uint32_t rgb = TextScript::SwapRedAndBlue(view.GetColor());
    if (TakeSettingsChange(kSettingsChangedFont)) RemakeFont(view);
    view.SetTextFlags(view.GetTextFlags() | DxDraw::TEXT_ANTIALIAS);
    if (SkipMode != kSkipOff)
        DrawMessageAtOnce(view, text, rgb);
    else
        TypeMessage(view, text, rgb, CharacterDelayMs(window.DelayBase));
}

ScriptStateNode* ExecuteMessage(ScriptStateNode_App& node) {
    const std::u16string_view text = node.Arg(0);
    std::optional<ScriptException> pending;
    CommitStage();
    OpenMessageWindow();
    StartNeighbouringVoices(node);
    const std::u16string shown = TextScript::SubstituteHeroName(text, HeroName());
    const std::u16string_view voice = MessageVoice(node);
    AddBacklogEntry(shown, voice);
    if (TextScript::MessageWindow* window = GameMessageWindow()) {
        try {
            ShowMessage(*window, text);
        } catch (const ScriptException& exception) {
            pending = exception;
        }
    }
    PageHasText = true;
    if (pending) throw *pending;
    lib::TraceEvent("text").Str("text", shown).Str("voice", voice);
    return node.Next();
}

ScriptStateNode* ExecuteTextOff(ScriptStateNode_App& node) {
    CloseMessageWindow();
    PageHasText = false;
    return node.Next();
}

}  // namespace

void DrawMessageAtOnce(TextScript::DxMessView2& view, std::u16string_view text, uint32_t rgb) {
    if (!StartsWithNameLine(text)) view.DrawTextNow(rgb, 0, u"\n");
    view.DrawTextNow(rgb, 0, text);
}

int CharacterDelayMs(int delayBase) { return delayBase * Config().MessageSpeedPercent() / 100; }

void RegisterTextCommands() {
    InstallMessageWindow();
    InstallBacklog();
    RegisterCommand(NodeKind::Message, &ExecuteMessage);
    RegisterCommand(NodeKind::TOF, &ExecuteTextOff);
    RegisterPageCommands();
}

}  // namespace game
