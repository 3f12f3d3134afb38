// The hero name dialog's ImGui view (ui/hero_name_view.h).
#include <imgui.h>

#include "lib/text.h"
#include "ui/caption.h"
#include "ui/dialog_window.h"
#include "ui/hero_name_view.h"

namespace ui {
namespace {

using T = HeroNameTexts;

constexpr float kEditWidth = 200.0f;

}  // namespace

HeroNameView::HeroNameView(DialogModel& model, const HeroNameScreen& screen, ActionQueue& actions)
    : m_model(model), m_screen(screen), m_actions(actions) {}

void HeroNameView::Press(const char16_t* caption) {
    // The caption is copied into the action, which runs when the queue is carried out and not
    // during drawing; the view has to live until then.
    m_actions.Push([this, plain = PlainCaption(caption)] { m_model.Press(plain); });
}

void HeroNameView::DrawEdit(const char16_t* label, const char* control, char* buffer, bool focus) {
    ImGui::TextUnformatted(lib::Utf16ToUtf8(label).c_str());
    ImGui::SameLine();
    ImGui::SetNextItemWidth(Scaled(kEditWidth));
    // Applies to the next item submitted, so it has to stand directly before the edit.
    if (focus) ImGui::SetKeyboardFocusHere();
    const std::string id = std::string("##") + control;
    if (LimitedInputText(id.c_str(), buffer, kBufferSize, T::kEditLimit)) {
        // The text is copied because the buffer may change before the action runs. The control
        // name is kept as a bare pointer, which works because Draw passes static constants.
        m_actions.Push([this, control, text = std::string(buffer)] { m_model.Set(control, text); });
    }
}

void HeroNameView::Draw() {
    if (m_model.Closed()) return;
    // Copying only on a new revision keeps the player's typing from being overwritten each frame.
    // The shown revision starts at UINT64_MAX, so the first Draw fills the buffers from revision
    // 0.
    if (m_nShown != m_screen.revision) {
        CopyToEditBuffer(m_screen.family, m_family, sizeof m_family);
        CopyToEditBuffer(m_screen.given, m_given, sizeof m_given);
        m_nShown = m_screen.revision;
    }
    bool open = true;
    BeginDialogWindow(lib::Utf16ToUtf8(T::kTitle), &open, m_bAppearing);
    ImGui::TextUnformatted(lib::Utf16ToUtf8(T::kPrompt).c_str());
    DrawEdit(T::kFamilyLabel, T::kFamilyControl, m_family, m_bAppearing);
    ImGui::SameLine();
    DrawEdit(T::kGivenLabel, T::kGivenControl, m_given, false);
    m_bAppearing = false;
    // Enter in an edit ends the dialog as OK does (the edit takes the key, so it is read
    // here rather than through DialogEnterPressed).
    const bool enter = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
                       (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter)));
    // The edits were drawn first, so a change typed in this frame is queued ahead of this press
    // and OK acts on the newest text.
    if (ImGui::Button(ShownCaption(T::kOk).c_str()) || enter) Press(T::kOk);
    ImGui::SameLine();
    // BeginDialogWindow clears the open flag when the close box is clicked, which counts as
    // cancel.
    if (ImGui::Button(ShownCaption(T::kCancel).c_str()) || !open || DialogEscapePressed()) Press(T::kCancel);
    ImGui::End();
}

}  // namespace ui
