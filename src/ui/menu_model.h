// ui/menu_model.h — menu 110 of the window as a model.
//
// Items with their texts, radio ticks and grey states, changed by the game (grey/enable
// around waits, the tick of the speed in force, the text of kCmdBackToTitle during a
// scene replay) and drawn by the menu bar view (ui/menu_bar.h).  Every change bumps a
// revision number, so the view knows when the bar must be drawn again.
#pragma once

#include <cstdint>
#include <string>

#include "ui/menu_command.h"
#include "ui/menu_description.h"

namespace ui {

class MenuModel {
public:
    // Builds menu 110; without `withDebug` the third popup ("デバッグ") is left out.
    void Build(bool withDebug);

    const MenuDescription& Description() const { return m_popups; }
    // Bumped by every change of the menu.
    uint64_t Revision() const { return m_nRevision; }

    // Enables (true) or greys (false) the item; false when no item has that command.
    bool Enable(int id, bool enabled);
    bool IsGrayed(int id) const;
    // Ticks `id` and clears the ticks of the other items first..last (radio group).  The
    // command need not have an item (kCmdAutoOff): then only the others are cleared.
    void CheckRadio(int first, int last, int id);
    bool IsChecked(int id) const;
    bool SetText(int id, const std::u16string& text);
    std::u16string Text(int id) const;
    bool HasItem(int id) const { return Find(id) != nullptr; }
    // Asks for the bar to be drawn again without a change of the items (shown, hidden).
    void Touch() { ++m_nRevision; }

private:
    MenuItem* Find(int id);
    const MenuItem* Find(int id) const;

    MenuDescription m_popups;
    uint64_t m_nRevision = 0;
};

// The window's menu.
MenuModel& Menu();

}  // namespace ui
