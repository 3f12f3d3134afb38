// app/menu.h — menu 110 of the window, its accelerators (table 128) and the registry of
// command handlers.
//
// The menu is a model: items with their texts, radio ticks and grey states, changed by
// the game (grey/enable around waits, the tick of the speed in force, the text of 40003
// during a scene replay) and drawn by the menu bar view.  Every change bumps a revision
// number, so the view knows when the bar must be drawn again.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "ui/menu_description.h"

namespace app {

// Command numbers of menu 110 and accelerator table 128.
enum MenuCommand : int {
    kCmdQuit = 40000,             // "終了(&X)"
    kCmdToggleFullScreen = 40001, // Alt+Enter
    kCmdF10 = 40002,              // F10; no item carries it
    kCmdBackToTitle = 40003,      // "タイトルに戻る(&X)"
    kCmdDrawNormal = 40004,       // 40004..40009: drawing speed 通常 … 自動
    kCmdDrawAuto = 40009,
    kCmdSave = 40010,
    kCmdLoad = 40011,
    kCmdStepBack = 40012,         // Ctrl+Z
    kCmdDebugWindow = 40013,
    kCmdTextSlow = 40017,         // 40017..40020: text speed 遅い … 最速
    kCmdTextFastest = 40020,
    kCmdAutoOff = 40021,          // no item
    kCmdAutoSlow = 40022,         // 40022..40025: auto speed 遅い … 最速
    kCmdAutoFastest = 40025,
    kCmdSoundSettings = 40027,
    kCmdSystemSettings = 40028,
    kCmdHeroName = 40029,
    kCmdManual = 40030,
};

class MenuModel {
public:
    // Builds menu 110; without `withDebug` the third popup ("デバッグ") is left out.
    void Build(bool withDebug);

    const ui::MenuDescription& Description() const { return m_popups; }
    // Bumped by every change of the menu.
    uint64_t Revision() const { return m_nRevision; }

    // Enables (true) or greys (false) the item; false when no item has that command.
    bool Enable(int id, bool enabled);
    bool IsGrayed(int id) const;
    // Ticks `id` and clears the ticks of the other items first..last (radio group).  The
    // command need not have an item (40021): then only the others are cleared.
    void CheckRadio(int first, int last, int id);
    bool IsChecked(int id) const;
    bool SetText(int id, const std::u16string& text);
    std::u16string Text(int id) const;
    bool HasItem(int id) const { return Find(id) != nullptr; }
    // Asks for the bar to be drawn again without a change of the items (shown, hidden).
    void Touch() { ++m_nRevision; }

private:
    ui::MenuItem* Find(int id);
    const ui::MenuItem* Find(int id) const;

    ui::MenuDescription m_popups;
    uint64_t m_nRevision = 0;
};

// The window's menu.
MenuModel& Menu();

// Command handlers by number.  A command without handler goes to the default handling,
// which does nothing.
class CommandRegistry {
public:
    using Handler = std::function<void(int id)>;

    void Register(int id, Handler handler);
    void RegisterRange(int first, int last, const Handler& handler);
    void Unregister(int id);
    bool Has(int id) const { return m_handlers.count(id) != 0; }
    // Runs the command's handler; false when it has none.
    bool Execute(int id) const;

private:
    std::map<int, Handler> m_handlers;
};

CommandRegistry& Commands();

// Accelerator table 128 over a key that went down: returns the command of the key with
// its modifiers held (F10, Alt+Enter, Ctrl+Z), or 0.
struct AcceleratorKeys {
    bool f10, enter, z;           // the key that went down
    bool alt, ctrl;               // held with it
};
int TranslateAccelerator(const AcceleratorKeys& keys);

}  // namespace app
