// The system settings dialog's ImGui view (ui/system_settings_view.h).
#include <imgui.h>

#include "lib/text.h"
#include "ui/caption.h"
#include "ui/dialog_window.h"
#include "ui/system_settings_view.h"

namespace ui {
namespace {

using T = SystemSettingsTexts;

constexpr float kSliderWidth = 28.0f;
constexpr float kSliderHeight = 160.0f;
constexpr float kPreviewSize = 64.0f;

// A radio button, ticked or not; true when clicked.
bool Radio(const char16_t* caption, bool ticked) {
    return ImGui::RadioButton(ShownCaption(caption).c_str(), ticked);
}

}  // namespace

SystemSettingsView::SystemSettingsView(DialogModel& model, const SystemSettingsScreen& screen, ActionQueue& actions)
    : m_model(model), m_screen(screen), m_actions(actions) {}

// The plain caption is made first and copied into the closure, so the queued press holds its own
// string and not the caller's pointer.
void SystemSettingsView::Press(const char16_t* caption) {
    std::string plain = PlainCaption(caption);
    m_actions.Push([this, plain] { m_model.Press(plain); });
}

void SystemSettingsView::Set(std::string name, std::string value) {
    m_actions.Push([this, name = std::move(name), value = std::move(value)] { m_model.Set(name, value); });
}

// Two independent pairs. Each pair is drawn from one bool, so exactly one of its buttons is
// ticked, and a click moves the tick only after the model has changed the screen.
void SystemSettingsView::DrawModes() {
    if (Radio(T::kWindow, !m_screen.fullScreen)) Press(T::kWindow);
    ImGui::SameLine();
    if (Radio(T::kFullScreen, m_screen.fullScreen)) Press(T::kFullScreen);
    if (Radio(T::kNormal, !m_screen.fast)) Press(T::kNormal);
    ImGui::SameLine();
    if (Radio(T::kFast, m_screen.fast)) Press(T::kFast);
}

// The four vertical sliders (top is 255) and the colour preview beside them.
void SystemSettingsView::DrawSliders() {
    for (int i = 0; i < 4; ++i) {
        // Label and slider form one ImGui group, so SameLine puts the next column beside the whole
        // group and not just beside the slider.
        if (i > 0) ImGui::SameLine();
        const std::string label = lib::Utf16ToUtf8(T::kSliders[i]);
        ImGui::BeginGroup();
        ImGui::TextUnformatted(label.c_str());
        // The value is shown and sent without conversion, as VSliderInt has its maximum at the
        // top: 200 in the screen is drawn as 200, and a move to 201 queues "201".
        int value = m_screen.colour[i];
        const std::string id = "##" + label;
        if (ImGui::VSliderInt(id.c_str(), ImVec2(Scaled(kSliderWidth), Scaled(kSliderHeight)), &value, 0, 255))
            Set(label, std::to_string(value));
        // Asked before EndGroup, because afterwards ImGui's last item is the group and no longer
        // the slider.
        if (const char* code = VerticalSliderKey(); *code != '\0') Set(label, code);
        ImGui::EndGroup();
    }
    ImGui::SameLine();
    // ImGui takes colour parts from 0 to 1, so 255, 128, 0 becomes 1.0, about 0.5, 0.0. The fourth
    // slider, opacity, does not enter the preview, which is drawn fully opaque.
    const ImVec4 colour(m_screen.colour[0] / 255.0f, m_screen.colour[1] / 255.0f, m_screen.colour[2] / 255.0f, 1.0f);
    ImGui::ColorButton("##1045", colour, ImGuiColorEditFlags_NoTooltip | ImGuiColorEditFlags_NoAlpha,
                       ImVec2(Scaled(kPreviewSize), Scaled(kPreviewSize)));
    if (ImGui::Button(ShownCaption(T::kDefault).c_str())) Press(T::kDefault);
}

void SystemSettingsView::DrawFontAndChecks() {
    ImGui::TextUnformatted(lib::Utf16ToUtf8(T::kFontLabel).c_str());
    // With no row selected (−1) the closed box shows an empty text. Any other value must be a
    // valid index into the font list.
    const char* preview = m_screen.font >= 0 ? m_screen.fonts[m_screen.font].c_str() : "";
    // ImGui wants EndCombo only when BeginCombo returned true, hence its place inside the branch.
    if (ImGui::BeginCombo("##1037", preview)) {
        for (int i = 0; i < static_cast<int>(m_screen.fonts.size()); ++i) {
            // The choice is sent as the face's name, not as its row number.
            if (ImGui::Selectable(m_screen.fonts[i].c_str(), i == m_screen.font)) Set(T::kFontControl, m_screen.fonts[i]);
        }
        ImGui::EndCombo();
    }
    // Checkbox flips the local copy on a click, so the value sent is the new state: a ticked box
    // that is clicked queues "0".
    bool skip1 = m_screen.skip1;
    if (ImGui::Checkbox(lib::Utf16ToUtf8(T::kSkip1).c_str(), &skip1)) Set(T::kSkip1Control, skip1 ? "1" : "0");
    bool skip2 = m_screen.skip2;
    if (ImGui::Checkbox(lib::Utf16ToUtf8(T::kSkip2).c_str(), &skip2)) Set(T::kSkip2Control, skip2 ? "1" : "0");
}

void SystemSettingsView::Draw() {
    if (m_model.Closed()) return;
    bool open = true;
    BeginDialogWindow(lib::Utf16ToUtf8(T::kTitle), &open, m_bAppearing);
    m_bAppearing = false;
    DrawModes();
    ImGui::Separator();
    DrawSliders();
    ImGui::Separator();
    DrawFontAndChecks();
    // OK is queued ahead of close, so if both happen in one frame the model gets OK first.
    if (ImGui::Button(ShownCaption(T::kOk).c_str()) || DialogEnterPressed()) Press(T::kOk);
    // Pushed directly because Press takes a UTF-16 caption, while the close box's name is a plain
    // char string.
    if (!open || DialogEscapePressed()) m_actions.Push([this] { m_model.Press(T::kCloseBox); });
    ImGui::End();
}

}  // namespace ui
