// The ImGui views of the debug window and of its list dialog (ui/debug_window_view.h).
#include <imgui.h>

#include "lib/text.h"
#include "port/imgui_host.h"
#include "ui/caption.h"
#include "ui/debug_window_view.h"
#include "ui/dialog_window.h"

namespace ui {
namespace {

using T = DebugWindowTexts;

// Unscaled sizes; each use passes them through Scaled.
constexpr float kEditWidth = 240.0f;
constexpr float kLabelColumn = 90.0f;
constexpr float kListWidth = 420.0f;
constexpr float kListHeight = 320.0f;

void Row(const char16_t* label, const std::string& text) {
    ImGui::TextUnformatted(lib::Utf16ToUtf8(label).c_str());
    ImGui::SameLine(Scaled(kLabelColumn));
    ImGui::TextUnformatted(text.c_str());
}

}  // namespace

DebugWindowView::DebugWindowView(DialogModel& model, const DebugWindowScreen& screen, ActionQueue& actions)
    : m_model(model), m_screen(screen), m_actions(actions) {}

// The caption is converted now and captured by value, but the view is captured as a pointer, so it
// must still exist when the queue runs.
void DebugWindowView::Press(const char16_t* caption) {
    m_actions.Push([this, plain = PlainCaption(caption)] { m_model.Press(plain); });
}

void DebugWindowView::DrawEdit(int edit, const char16_t* label) {
    ImGui::TextUnformatted(lib::Utf16ToUtf8(label).c_str());
    ImGui::SameLine(Scaled(kLabelColumn));
    ImGui::SetNextItemWidth(Scaled(kEditWidth));
    const std::string id = std::string("##") + T::kEditControls[edit];
    // The buffer holds 30 × 4 + 1 = 121 bytes: 30 characters of up to four UTF-8 bytes each, and
    // the terminator.
    if (LimitedInputText(id.c_str(), m_edits[edit], sizeof m_edits[edit], T::kEditLimit)) {
        // The action carries its own copy of the text, because the buffer can change again before
        // the queue runs.
        m_actions.Push([this, edit, text = std::string(m_edits[edit])] { m_model.Set(T::kEditControls[edit], text); });
    }
}

void DebugWindowView::Draw() {
    if (m_model.Closed()) return;
    // The edits are refilled only when the revision moves, so text the player is typing survives
    // the frames between. m_nShown starts at UINT64_MAX and the revision at 0, which makes the
    // first drawn frame copy them.
    if (m_nShown != m_screen.revision) {
        for (int i = 0; i < 3; ++i) CopyToEditBuffer(m_screen.edits[i], m_edits[i], sizeof m_edits[i]);
        m_nShown = m_screen.revision;
    }
    bool open = true;
    BeginDialogWindow(lib::Utf16ToUtf8(T::kTitle), &open, m_bAppearing);
    m_bAppearing = false;
    Row(T::kLineLabel, m_screen.line);
    for (int i = 0; i < 6; ++i) Row(T::kStageLabels[i], m_screen.stage[i]);
    ImGui::Separator();
    DrawEdit(0, T::kVariableLabel);
    DrawEdit(1, T::kValueLabel);
    if (ImGui::Button(ShownCaption(T::kShow).c_str())) Press(T::kShow);
    ImGui::SameLine();
    if (ImGui::Button(ShownCaption(T::kChange).c_str())) Press(T::kChange);
    ImGui::SameLine();
    if (ImGui::Button(ShownCaption(T::kVariableList).c_str())) Press(T::kVariableList);
    DrawEdit(2, T::kLabelLabel);
    if (ImGui::Button(ShownCaption(T::kJump).c_str())) Press(T::kJump);
    ImGui::SameLine();
    if (ImGui::Button(ShownCaption(T::kSceneList).c_str())) Press(T::kSceneList);
    ImGui::Separator();
    // The button stands first in the || chain so that it is drawn every time; several triggers in
    // one frame still queue a single press.
    if (ImGui::Button(ShownCaption(T::kClose).c_str()) || !open || DialogEscapePressed()) Press(T::kClose);
    ImGui::End();
}

// The fixed-pitch face is asked for here, outside the ImGui frame: its first call loads it.
ListDialogView::ListDialogView(DialogModel& model, const ListDialogScreen& screen, ActionQueue& actions)
    : m_model(model), m_screen(screen), m_actions(actions), m_pFixedFont(port::imgui_host::FixedPitchFont()) {}

void ListDialogView::Draw() {
    if (m_model.Closed()) return;
    bool open = true;
    BeginDialogWindow(m_screen.caption, &open, m_bAppearing);
    m_bAppearing = false;
    ImFont* fixed = static_cast<ImFont*>(m_pFixedFont);
    // With a null font nothing is pushed, and the pop below repeats the test to keep ImGui's font
    // stack balanced.
    if (fixed != nullptr) ImGui::PushFont(fixed);
    // An opaque list: the debug window lies right below this dialog.
    ImVec4 listBackground = ImGui::GetStyleColorVec4(ImGuiCol_FrameBg);
    listBackground.w = 1.0f;
    ImGui::PushStyleColor(ImGuiCol_FrameBg, listBackground);
    if (ImGui::BeginListBox("##list", ImVec2(Scaled(kListWidth), Scaled(kListHeight)))) {
        for (int i = 0; i < static_cast<int>(m_screen.lines.size()); ++i) {
            // Rows with equal text would otherwise share an ImGui ID; the index keeps them apart.
            ImGui::PushID(i);
            // The highlight comes from the screen state, not from the click, which only queues
            // Select(i); with selected at -1 no row is marked.
            if (ImGui::Selectable(m_screen.lines[i].c_str(), i == m_screen.selected))
                m_actions.Push([this, i] { m_model.Select(i); });
            ImGui::PopID();
        }
        // EndListBox may follow only a BeginListBox that returned true, whereas End below is
        // called either way.
        ImGui::EndListBox();
    }
    ImGui::PopStyleColor();
    if (fixed != nullptr) ImGui::PopFont();
    auto press = [this](const char16_t* caption) {
        m_actions.Push([this, plain = PlainCaption(caption)] { m_model.Press(plain); });
    };
    if (ImGui::Button(ShownCaption(ListDialogTexts::kOk).c_str()) || DialogEnterPressed()) press(ListDialogTexts::kOk);
    ImGui::SameLine();
    if (ImGui::Button(ShownCaption(ListDialogTexts::kCancel).c_str()) || !open || DialogEscapePressed())
        press(ListDialogTexts::kCancel);
    ImGui::End();
}

}  // namespace ui
