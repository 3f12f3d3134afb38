// The driver dialog's ImGui view (ui/driver_dialog.h): every click goes to the model's
// actions, so the view holds no state of the dialog.
#include <imgui.h>

#include "lib/text.h"
#include "ui/caption.h"
#include "ui/driver_dialog.h"

namespace ui {

DriverDialogView::DriverDialogView(DriverDialogModel& model)
    : m_model(model),
      m_title(lib::Utf16ToUtf8(DriverDialogModel::kTitle)),
      m_prompt(lib::Utf16ToUtf8(DriverDialogModel::kPrompt)),
      m_ok(ShownCaption(DriverDialogModel::kOkCaption)),
      m_cancel(ShownCaption(DriverDialogModel::kCancelCaption)) {
    // Converted once, in the model's order, so a model position also indexes this list; the model
    // has no way to change its names later.
    for (const std::u16string& name : model.Names()) m_names.push_back(lib::Utf16ToUtf8(name));
}

void DriverDialogView::Draw() {
    if (m_model.Closed()) return;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::Begin(m_title.c_str(), nullptr,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove);
    ImGui::TextUnformatted(m_prompt.c_str());
    // Read once before the combo, so a click in the loop below does not move the highlight until
    // the next frame.
    const int selected = m_model.Selected();
    // The selected position is 0 with no displays, so the empty list must be caught before
    // indexing.
    const char* preview = m_names.empty() ? "" : m_names[selected].c_str();
    if (ImGui::BeginCombo("##1000", preview)) {
        for (int i = 0; i < static_cast<int>(m_names.size()); ++i) {
            if (ImGui::Selectable(m_names[i].c_str(), i == selected)) m_model.Select(i);
        }
        ImGui::EndCombo();
    }
    // The button shows ShownCaption's text, but the model compares with PlainCaption's, so that is
    // the form passed on.
    if (ImGui::Button(m_ok.c_str())) m_model.Press(PlainCaption(DriverDialogModel::kOkCaption));
    ImGui::SameLine();
    if (ImGui::Button(m_cancel.c_str())) m_model.Press(PlainCaption(DriverDialogModel::kCancelCaption));
    ImGui::End();
}

}  // namespace ui
