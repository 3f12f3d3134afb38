/*
 * Turns a menu description into UTF-8 entries and draws them as ImGui's main menu bar. SetMenu
 * rebuilds the entries when the revision changes; Draw walks them recursively, returns the chosen
 * command and records where the rows landed. Two row lists trade places on each Draw, so that the
 * new layout can be compared with the one before.
 */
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
    // The stored revision starts at UINT64_MAX, so a first menu with revision 0 is still taken.
    if (revision == m_nRevision) return;
    m_nRevision = revision;
    m_entries.clear();
    for (const MenuItem& item : menu) m_entries.push_back(Convert(item));
}

// The last item drawn is the entry's row (ImGui gives a popup's own row back as the last
// item once its popup has ended).
void MenuBarView::NoteRow(const Entry& entry, int level, bool open) {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    MenuRow& row = m_rows.emplace_back();
    row.id = entry.id;
    row.label = entry.label;
    row.level = level;
    row.x = static_cast<int>(min.x);
    row.y = static_cast<int>(min.y);
    row.width = static_cast<int>(max.x - min.x);
    row.height = static_cast<int>(max.y - min.y);
    row.grayed = entry.grayed;
    row.checked = entry.checked;
    row.open = open;
}

// Returns the command chosen at this level or deeper, 0 for none. Separators leave no row, and an
// open popup's children are noted before the popup itself: with "システム" open, "描画速度" at level 1
// comes before "システム" at level 0.
int MenuBarView::DrawEntries(const std::vector<Entry>& entries, int level) {
    int chosen = 0;
    for (const Entry& entry : entries) {
        if (entry.separator) {
            ImGui::Separator();
            continue;
        }
        bool open = false;
        if (!entry.children.empty()) {
            open = ImGui::BeginMenu(entry.label.c_str(), !entry.grayed);
            if (open) {
                m_bPopupOpen = true;
                // Has to be asked between BeginMenu and EndMenu, while the popup is the current
                // window.
                m_bPopupAppearing |= ImGui::IsWindowAppearing();
                if (int id = DrawEntries(entry.children, level + 1)) chosen = id;
                ImGui::EndMenu();
            }
        } else if (ImGui::MenuItem(entry.label.c_str(), nullptr, entry.checked, !entry.grayed)) {
            chosen = entry.id;
        }
        NoteRow(entry, level, open);
    }
    return chosen;
}

int MenuBarView::Draw() {
    m_bPopupOpen = false;
    m_bPopupAppearing = false;
    // Swapping keeps the last rows for the comparison at the end and lets the older list's storage
    // be reused.
    m_previousRows.swap(m_rows);
    m_rows.clear();
    if (!ImGui::BeginMainMenuBar()) {
        m_bRowsSettled = false;
        return 0;
    }
    m_nHeight = static_cast<int>(ImGui::GetWindowSize().y);
    // A modal dialog disables the window, and its menu with it.
    const bool dialogOpen = TopDialog() != nullptr;
    ImGui::BeginDisabled(dialogOpen);
    int chosen = DrawEntries(m_entries, 0);
    ImGui::EndDisabled();
    if (dialogOpen) chosen = 0;
    ImGui::EndMainMenuBar();
    // Equal rows alone are not enough, since a popup that has just appeared may still change its
    // size.
    m_bRowsSettled = !m_bPopupAppearing && m_rows == m_previousRows;
    return chosen;
}

}  // namespace ui
