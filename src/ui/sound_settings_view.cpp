// The sound settings dialog's ImGui view (ui/sound_settings_view.h).
#include <imgui.h>

#include "lib/text.h"
#include "ui/caption.h"
#include "ui/dialog_window.h"
#include "ui/sound_settings_view.h"

namespace ui {
namespace {

using T = SoundSettingsTexts;

constexpr float kSliderWidth = 240.0f;

}  // namespace

SoundSettingsView::SoundSettingsView(DialogModel& model, const SoundSettingsScreen& screen, ActionQueue& actions)
    : m_model(model), m_screen(screen), m_actions(actions) {}

// Hands the change to the queue, since this runs inside Draw. Both strings are moved into the
// closure because it runs after this call has returned; it also captures the view itself, which
// must still exist when the queue is carried out.
void SoundSettingsView::Set(std::string name, std::string value) {
    m_actions.Push([this, name = std::move(name), value = std::move(value)] { m_model.Set(name, value); });
}

void SoundSettingsView::Press(std::string caption) {
    m_actions.Push([this, caption = std::move(caption)] { m_model.Press(caption); });
}

// Draws one frame from the screen struct and turns input into queued actions. A closed model
// returns before the window is begun, so that BeginDialogWindow and End stay paired.
void SoundSettingsView::Draw() {
    if (m_model.Closed()) return;
    bool open = true;
    BeginDialogWindow(lib::Utf16ToUtf8(T::kTitle), &open, m_bAppearing);
    m_bAppearing = false;
    const std::string on = ShownCaption(T::kOn);
    const std::string off = ShownCaption(T::kOff);
    for (int i = 0; i < 3; ++i) {
        // The three rows use the same two captions, and ImGui derives a control's id from its
        // caption. The pushed row index keeps the ids apart; without it the rows would clash.
        ImGui::PushID(i);
        ImGui::TextUnformatted(lib::Utf16ToUtf8(T::kSwitchLabels[i]).c_str());
        ImGui::SameLine(Scaled(120.0f));
        if (ImGui::RadioButton(on.c_str(), m_screen.on[i])) Set(T::kSwitchControls[i], "1");
        ImGui::SameLine();
        if (ImGui::RadioButton(off.c_str(), !m_screen.on[i])) Set(T::kSwitchControls[i], "0");
        ImGui::PopID();
    }
    ImGui::Separator();
    for (int i = 0; i < 4; ++i) {
        ImGui::TextUnformatted(lib::Utf16ToUtf8(T::kSliderLabels[i]).c_str());
        ImGui::SameLine(Scaled(120.0f));
        ImGui::SetNextItemWidth(Scaled(kSliderWidth));
        // The slider works on a copy because the screen is read-only here. A drag to 73 queues
        // "73", and the next frame starts again from what the screen then holds.
        int value = m_screen.volume[i];
        const std::string id = std::string("##") + T::kSliderControls[i];
        if (ImGui::SliderInt(id.c_str(), &value, 0, 100)) Set(T::kSliderControls[i], std::to_string(value));
        // The call names no slider, so it must stay right behind the one it reads the keys for. An
        // empty code means there is nothing to send.
        if (const char* code = HorizontalSliderKey(); *code != '\0') Set(T::kSliderControls[i], code);
    }
    ImGui::Separator();
    if (ImGui::Button(ShownCaption(T::kVoiceTest).c_str())) Press(PlainCaption(T::kVoiceTest));
    ImGui::SameLine();
    if (ImGui::Button(ShownCaption(T::kEffectTest).c_str())) Press(PlainCaption(T::kEffectTest));
    // The || stops at a clicked button, so a click and Enter in the same frame still queue a
    // single press.
    if (ImGui::Button(ShownCaption(T::kOk).c_str()) || DialogEnterPressed()) Press(PlainCaption(T::kOk));
    if (!open || DialogEscapePressed()) Press(T::kCloseBox);
    ImGui::End();
}

}  // namespace ui
