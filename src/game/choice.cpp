#include "game/choice.h"

#include <vector>

#include "dxdraw/draw_tree.h"
#include "game/choice_layout.h"
#include "game/choice_text.h"
#include "game/command_dispatch.h"
#include "game/debug_jump.h"
#include "game/hover_tracker.h"
#include "game/interface_resources.h"
#include "game/message_window.h"
#include "game/scene.h"
#include "game/scoped_view.h"
#include "game/script_state_app.h"
#include "game/settings.h"
#include "game/settings_changed.h"
#include "game/skip_for_choice.h"
#include "game/stage_commands.h"
#include "game/text_view.h"
#include "game/wait_menu_items.h"
#include "lib/frame_input.h"
#include "lib/ref.h"
#include "lib/trace.h"
#include "script/choice_run.h"
#include "script/script_errors.h"

namespace game {
namespace {

using TextScript::NodeKind;
using TextScript::ScriptStateNode;

// The panel: its cell of the system picture at level 128, in the window's layer.
ScopedView<DxDraw::DxSprite> MakePanel(int count) {
    const DxDraw::SPRITECELL cell = ChoicePanelCell(count);
    ScopedView<DxDraw::DxSprite> panel(
        new DxDraw::DxSprite(SystemPicture(), &cell, DxDraw::BLT_OPACITY | DxDraw::BLT_USEALPHA));
    DxDraw::BLTPARAMS params{};
    params.flags = DxDraw::BLT_OPACITY | DxDraw::BLT_USEALPHA;
    params.level = kChoicePanelLevel;
    panel->SetParams(params);
    panel->SetPosition(kChoicePanelX, kChoicePanelY);
    SceneLayer(kMessageWindowLayer)->AddChild(panel.get());
    return panel;
}

void SetChoiceFont(TextScript::DxMessView2& view) {
    view.SetTextFont(kChoiceFontHeight, 0, FontName(Config().settings).data());
}

lib::Ref<TextScript::DxMessView2> MakeTextView() {
    lib::Ref<TextScript::DxMessView2> view(new TextScript::DxMessView2(kChoiceTextWidth, kChoiceTextHeight));
    view->SetPosition(kChoiceTextX, kChoiceTextY);
    SetChoiceFont(*view);
    view->SetTextFlags(view->GetTextFlags() | DxDraw::TEXT_ANTIALIAS);
    SceneLayer(kMessageWindowLayer)->AddChild(view.get());
    return view;
}

// A new font face chosen while the choice waits: the lines are drawn again in it, and
// the message window is told to make its font anew when the choice is over.
class FontChangeWatch {
public:
    ~FontChangeWatch() {
        if (m_bChanged) SettingsChanged |= kSettingsChangedFont;
    }
    bool Take() {
        if (!TakeSettingsChange(kSettingsChangedFont)) return false;
        m_bChanged = true;
        return true;
    }

private:
    bool m_bChanged = false;
};

// The panel and the lines until one is clicked; the index of that line.  Both go when
// the wait ends, however it ends.
int WaitForChoice(const std::vector<ChoiceItem>& items) {
    FontChangeWatch font;
    ScopedView<DxDraw::DxSprite> panel = MakePanel(static_cast<int>(items.size()));
    lib::Ref<TextScript::DxMessView2> view = MakeTextView();
    ChoiceText lines(*view, items);
    lines.DrawAll();
    std::vector<DxDraw::RECT> rects;
    for (const ChoiceItem& item : items) rects.push_back(item.hit);
    HoverTracker tracker;
    int hovered = -1;
    for (;;) {
        lib::MarkWaitingForPlayer();
        lib::FrameStep();
        if (font.Take()) {
            SetChoiceFont(*view);
            lines.DrawAll();
            if (hovered != -1) lines.Show(hovered, true);
        }
        const lib::InputState& input = lib::Input();
        const int hit = tracker.TrackHover(rects.data(), static_cast<int>(rects.size()), input.cursorX, input.cursorY,
                                           nullptr);
        if (hit != hovered) {
            if (hovered != -1) lines.Show(hovered, false);
            if (hit != -1) lines.Show(hit, true);
            hovered = hit;
        }
        if (hovered != -1 && (input.Pressed & lib::kInputLeftButton) != 0) return hovered;
    }
}

ScriptStateNode* ExecuteChoice(ScriptStateNode_App& first) {
    TextScript::CheckChoiceRun(first);
    std::vector<ScriptStateNode*> nodes;
    for (ScriptStateNode* node = &first; node != nullptr && node->Kind() == NodeKind::SEL; node = node->Next())
        nodes.push_back(node);
    std::vector<ChoiceItem> items;
    std::vector<std::u16string> texts;
    for (size_t i = 0; i < nodes.size(); ++i) {
        items.push_back(LayoutChoiceItem(nodes[i]->Arg(1), static_cast<int>(i)));
        texts.push_back(items.back().text);
    }
    EndSkipAndAutoForChoice();
    ShowMessageWindow();
    CommitStage();
    int chosen;
    {
        WaitMenuItems menuItems;
        chosen = WaitForChoice(items);
    }
    const ScriptStateNode& node = *nodes[chosen];
    const std::u16string_view label = node.Arg(0);
    lib::TraceEvent("choice").StrArray("items", texts).Int("chosen", chosen).Str("label", label);
    ScriptStateGroup_App& group = first.Group();
    if (DebugJumpPending(group)) return TakeDebugJump(group, nullptr);
    ScriptStateNode* target = group.FindLabel(label);
    if (target == nullptr) {
        // Reported on the chosen SEL's own line, which the dispatch would replace by the
        // first one's if this went out as a script error.
        const ScriptError2 error = TextScript::LabelNotFound(node.m_nLine, label);
        TextScript::ReportScriptError("Runtime Error", group.FileName(), error.line, error.text);
    }
    return target;
}

}  // namespace

void RegisterChoiceCommands() { RegisterCommand(NodeKind::SEL, &ExecuteChoice); }

}  // namespace game
