/*
 * Builds the tree of menu 110 and lets callers change single items by command number. Changes go
 * through Find, which searches the tree for a selectable item, and then raise the revision so that
 * a view can tell its copy is out of date. Until Build has run the one shared model is empty, and
 * lookups find nothing.
 */
#include "ui/menu_model.h"

#include <utility>

namespace ui {
namespace {

MenuItem Item(MenuCommand id, std::u16string text) {
    MenuItem item;
    item.id = id;
    item.text = std::move(text);
    return item;
}

MenuItem Separator() {
    MenuItem item;
    item.separator = true;
    return item;
}

MenuItem Popup(std::u16string text, std::vector<MenuItem> children) {
    MenuItem item;
    item.text = std::move(text);
    item.children = std::move(children);
    return item;
}

// The layout of menu 110.  Which popup holds the settings items, the manual and the
// quit item is our choice: the settings and the drawing speed under "システム", the
// scenario commands and the quit item under "シナリオ", the manual as an item of the bar
// itself.  "デバッグ" is the third popup, the one a debug level of 0 removes.
MenuDescription Menu110() {
    return {
        Popup(u"シナリオ", {Item(kCmdBackToTitle, u"タイトルに戻る(&X)"),
                            Item(kCmdSave, u"セーブする(&S)"),
                            Item(kCmdLoad, u"ロードする(&L)"),
                            Separator(),
                            Item(kCmdQuit, u"終了(&X)")}),
        Popup(u"システム", {Popup(u"描画速度", {Item(kCmdDrawNormal, u"通常"), Item(kCmdDrawDouble, u"２倍速"),
                                               Item(kCmdDrawQuadruple, u"４倍速"), Item(kCmdDrawEightfold, u"８倍速"),
                                               Item(kCmdDrawSixteenfold, u"１６倍速"), Item(kCmdDrawAuto, u"自動")}),
                            Separator(),
                            Item(kCmdSoundSettings, u"サウンド設定"),
                            Item(kCmdSystemSettings, u"システム設定"),
                            Item(kCmdHeroName, u"名前変更")}),
        Popup(u"デバッグ", {Item(kCmdDebugWindow, u"変数表示")}),
        Popup(u"メッセージ", {Popup(u"表示", {Item(kCmdTextSlow, u"遅い"), Item(kCmdTextNormal, u"普通"),
                                              Item(kCmdTextFast, u"速い"), Item(kCmdTextFastest, u"最速")}),
                              Popup(u"オート速度", {Item(kCmdAutoSlow, u"遅い"), Item(kCmdAutoNormal, u"普通"),
                                                    Item(kCmdAutoFast, u"速い"), Item(kCmdAutoFastest, u"最速")})}),
        Item(kCmdManual, u"マニュアル"),
    };
}

// Counts from 0 in the order of Menu110 (0 "シナリオ", 1 "システム", 2 "デバッグ"), so moving a popup there
// means changing this too.
constexpr size_t kDebugPopupIndex = 2;

// Searches depth first and returns only leaves, so a popup cannot be reached by its number. The
// pointer goes into the tree itself and is good only until Build replaces it.
MenuItem* FindIn(std::vector<MenuItem>& items, int id) {
    for (MenuItem& item : items) {
        if (item.id == id && !item.separator && item.children.empty()) return &item;
        if (MenuItem* found = FindIn(item.children, id)) return found;
    }
    return nullptr;
}

MenuModel g_menu;

}  // namespace

// Starts from a fresh layout, so earlier ticks, grey states and changed texts are lost and must be
// set again. The revision keeps counting up instead of restarting, so a view sees the rebuild as a
// change.
void MenuModel::Build(bool withDebug) {
    m_popups = Menu110();
    if (!withDebug) m_popups.erase(m_popups.begin() + kDebugPopupIndex);
    ++m_nRevision;
}

// 0 is the number of popups and separators, not of a command.
MenuItem* MenuModel::Find(int id) { return id == 0 ? nullptr : FindIn(m_popups, id); }

const MenuItem* MenuModel::Find(int id) const {
    return const_cast<MenuModel*>(this)->Find(id);
}

bool MenuModel::Enable(int id, bool enabled) {
    MenuItem* item = Find(id);
    if (item == nullptr) return false;
    // An unchanged state still counts as success but leaves the revision alone, sparing the view a
    // rebuild.
    if (item->grayed == !enabled) return true;
    item->grayed = !enabled;
    ++m_nRevision;
    return true;
}

// An unknown command also gives false, so false does not prove that the item exists.
bool MenuModel::IsGrayed(int id) const {
    const MenuItem* item = Find(id);
    return item != nullptr && item->grayed;
}

// Numbers in the range without an item are skipped. CheckRadio(40021, 40025, 40021) finds no item
// for 40021 and clears 40022 to 40025, leaving the group without a tick. The revision rises even
// when no tick changed.
void MenuModel::CheckRadio(int first, int last, int id) {
    for (int other = first; other <= last; ++other) {
        if (MenuItem* item = Find(other)) item->checked = other == id;
    }
    ++m_nRevision;
}

bool MenuModel::IsChecked(int id) const {
    const MenuItem* item = Find(id);
    return item != nullptr && item->checked;
}

bool MenuModel::SetText(int id, const std::u16string& text) {
    MenuItem* item = Find(id);
    if (item == nullptr) return false;
    item->text = text;
    ++m_nRevision;
    return true;
}

// Returns a copy, so it stays valid after a later SetText or Build; an unknown command gives an
// empty string.
std::u16string MenuModel::Text(int id) const {
    const MenuItem* item = Find(id);
    return item == nullptr ? std::u16string() : item->text;
}

MenuModel& Menu() { return g_menu; }

}  // namespace ui
