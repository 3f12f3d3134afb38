// ui/menu_bar.h — the window's menu bar drawn with Dear ImGui from a plain description
// (ui/menu_description.h).  Labels are converted to UTF-8 once per change of the menu,
// not per frame; the '&' of a mnemonic is left out of the label (ImGui draws no
// mnemonics).  Call Draw inside the ImGui frame hook of the port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/menu_description.h"

namespace ui {

class MenuBarView {
public:
    // Takes the menu when `revision` differs from the one last taken.
    void SetMenu(const MenuDescription& menu, uint64_t revision);
    // Draws the bar along the top of the window; returns the command chosen in this
    // frame, 0 for none.
    int Draw();
    // A popup of the bar was open during the last Draw.
    bool PopupOpen() const { return m_bPopupOpen; }
    // The bar's height in pixels (after the first Draw; 0 before).
    int Height() const { return m_nHeight; }

    // The label shown for a menu text: UTF-8 without the mnemonic's '&' ("&&" gives "&").
    static std::string Label(const std::u16string& text);

private:
    struct Entry {
        int id;
        std::string label;
        bool checked, grayed, separator;
        std::vector<Entry> children;
    };
    static Entry Convert(const MenuItem& item);
    int DrawEntries(const std::vector<Entry>& entries);

    std::vector<Entry> m_entries;
    uint64_t m_nRevision = UINT64_MAX;
    bool m_bPopupOpen = false;
    int m_nHeight = 0;
};

}  // namespace ui
