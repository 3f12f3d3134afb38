#include "ui/driver_dialog.h"

#include <imgui.h>

#include "lib/text.h"

namespace ui {

DriverDialog::DriverDialog(const std::vector<std::u16string>& names) {
    for (const std::u16string& name : names) m_names.push_back(lib::Utf16ToUtf8(name));
}

void DriverDialog::Draw() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::Begin("ドライバの選択", nullptr,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove);
    ImGui::TextUnformatted("このゲームで使用する DirectDraw のドライバを選択して下さい。");
    const char* preview = m_names.empty() ? "" : m_names[m_nSelected].c_str();
    if (ImGui::BeginCombo("##1000", preview)) {
        for (int i = 0; i < static_cast<int>(m_names.size()); ++i) {
            if (ImGui::Selectable(m_names[i].c_str(), i == m_nSelected)) m_nSelected = i;
        }
        ImGui::EndCombo();
    }
    if (ImGui::Button("OK")) {
        m_nResult = m_names.empty() ? -1 : m_nSelected;
        m_bDone = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("ｷｬﾝｾﾙ")) {
        m_nResult = -1;
        m_bDone = true;
    }
    ImGui::End();
}

}  // namespace ui
