#include "ui/menu_bar.h"

#include <imgui.h>

#include "ui/caption.h"
#include "ui/dialog_stack.h"

namespace ui {

std::string MenuBarView::Label(const std::u16string& text) { return ShownCaption(text); }

MenuBarView::Entry MenuBarView::Convert(const MenuItem& item) {
    Entry entry{item.id, Label(item.text), item.checked, item.grayed, item.separator, {}};
    for (const MenuItem& child : item.children) entry.children.push_back(Convert(child));
    return entry;
}

void MenuBarView::SetMenu(const MenuDescription& menu, uint64_t revision) {
    if (revision == m_nRevision) return;
    m_nRevision = revision;
    m_entries.clear();
    for (const MenuItem& item : menu) m_entries.push_back(Convert(item));
}

int MenuBarView::DrawEntries(const std::vector<Entry>& entries) {
    int chosen = 0;
    for (const Entry& entry : entries) {
        if (entry.separator) {
            ImGui::Separator();
        } else if (!entry.children.empty()) {
            if (ImGui::BeginMenu(entry.label.c_str(), !entry.grayed)) {
                m_bPopupOpen = true;
                if (int id = DrawEntries(entry.children)) chosen = id;
                ImGui::EndMenu();
            }
        } else if (ImGui::MenuItem(entry.label.c_str(), nullptr, entry.checked, !entry.grayed)) {
            chosen = entry.id;
        }
    }
    return chosen;
}

int MenuBarView::Draw() {
    m_bPopupOpen = false;
    if (!ImGui::BeginMainMenuBar()) return 0;
    m_nHeight = static_cast<int>(ImGui::GetWindowSize().y);
    // A modal dialog disables the window, and its menu with it.
    const bool dialogOpen = TopDialog() != nullptr;
    ImGui::BeginDisabled(dialogOpen);
    int chosen = DrawEntries(m_entries);
    ImGui::EndDisabled();
    if (dialogOpen) chosen = 0;
    ImGui::EndMainMenuBar();
    return chosen;
}

}  // namespace ui
