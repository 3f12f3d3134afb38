// ui/menu_bar.h — the window's menu bar drawn with Dear ImGui from a plain description
// (ui/menu_description.h).  Labels are converted to UTF-8 once per change of the menu,
// not per frame; the '&' of a mnemonic is left out of the label (ImGui draws no
// mnemonics).  Call Draw inside the ImGui frame hook of the port.
//
// Each Draw also notes where it put every row a pointer can hit (the bar's titles and
// the rows of the open popups), so a test driving the real window through the X server
// aims at the rows the player sees instead of at guessed pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/menu_description.h"

namespace ui {

// A row of the bar or of one of its open popups as the last Draw placed it, in window
// coordinates.
struct MenuRow {
    int id = 0;              // the command; 0 for a popup's own row
    std::string label;       // as shown
    int level = 0;           // 0 the bar, 1 a popup of the bar, 2 a popup inside that one
    int x = 0, y = 0, width = 0, height = 0;
    bool grayed = false, checked = false;
    bool open = false;       // a popup's row whose popup is open
    bool operator==(const MenuRow&) const = default;
};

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
    // The rows of the last Draw, the bar's first, each popup's rows before its own row.
    const std::vector<MenuRow>& Rows() const { return m_rows; }
    // The last two Draws placed the same rows and no popup was still appearing (ImGui
    // sizes a new popup in its first frames): the rows stay where they are until the
    // pointer or the menu changes.
    bool RowsSettled() const { return m_bRowsSettled; }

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
    int DrawEntries(const std::vector<Entry>& entries, int level);
    void NoteRow(const Entry& entry, int level, bool open);

    std::vector<Entry> m_entries;
    uint64_t m_nRevision = UINT64_MAX;
    bool m_bPopupOpen = false;
    int m_nHeight = 0;
    std::vector<MenuRow> m_rows, m_previousRows;
    bool m_bPopupAppearing = false;   // a popup drawn in this Draw had just opened
    bool m_bRowsSettled = false;
};

}  // namespace ui
