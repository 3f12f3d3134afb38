/*
 * Builds the window's menu as a tree of items, changes items by command number, and runs the
 * handlers registered for those numbers. MenuModel finds an item by searching the tree, and its
 * changes raise a revision number that tells a view to redraw. Build has to come first, because
 * until then the tree is empty and lookups find nothing. CommandRegistry knows nothing of the
 * tree: a command without an item can have a handler, and Execute does not look at grey states.
 */
#include "app/menu.h"

#include <utility>

namespace app {
namespace {

ui::MenuItem Item(int id, std::u16string text) {
    ui::MenuItem item;
    item.id = id;
    item.text = std::move(text);
    return item;
}

ui::MenuItem Separator() {
    ui::MenuItem item;
    item.separator = true;
    return item;
}

// Sets no command number, as a popup only holds other items; FindIn passes over anything with
// children.
ui::MenuItem Popup(std::u16string text, std::vector<ui::MenuItem> children) {
    ui::MenuItem item;
    item.text = std::move(text);
    item.children = std::move(children);
    return item;
}

// The layout of menu 110.  Which popup holds the settings items, the manual and the
// quit item is our choice: the settings and the drawing speed under "システム", the
// scenario commands and the quit item under "シナリオ", the manual as an item of the bar
// itself.  "デバッグ" is the third popup, the one a debug level of 0 removes.
ui::MenuDescription Menu110() {
    return {
        Popup(u"シナリオ", {Item(kCmdBackToTitle, u"タイトルに戻る(&X)"),
                            Item(kCmdSave, u"セーブする(&S)"),
                            Item(kCmdLoad, u"ロードする(&L)"),
                            Separator(),
                            Item(kCmdQuit, u"終了(&X)")}),
        Popup(u"システム", {Popup(u"描画速度", {Item(40004, u"通常"), Item(40005, u"２倍速"),
                                               Item(40006, u"４倍速"), Item(40007, u"８倍速"),
                                               Item(40008, u"１６倍速"), Item(40009, u"自動")}),
                            Separator(),
                            Item(kCmdSoundSettings, u"サウンド設定"),
                            Item(kCmdSystemSettings, u"システム設定"),
                            Item(kCmdHeroName, u"名前変更")}),
        Popup(u"デバッグ", {Item(kCmdDebugWindow, u"変数表示")}),
        Popup(u"メッセージ", {Popup(u"表示", {Item(40017, u"遅い"), Item(40018, u"普通"),
                                              Item(40019, u"速い"), Item(40020, u"最速")}),
                              Popup(u"オート速度", {Item(40022, u"遅い"), Item(40023, u"普通"),
                                                    Item(40024, u"速い"), Item(40025, u"最速")})}),
        Item(kCmdManual, u"マニュアル"),
    };
}

// Counts from 0 and is tied to the order in Menu110: a popup inserted before "デバッグ" there must
// raise it, or Build removes the wrong one.
constexpr size_t kDebugPopupIndex = 2;

// Searches depth first and returns the first leaf with the number. The pointer leads into the tree
// itself, so it must not be kept across a Build.
ui::MenuItem* FindIn(std::vector<ui::MenuItem>& items, int id) {
    for (ui::MenuItem& item : items) {
        if (item.id == id && !item.separator && item.children.empty()) return &item;
        if (ui::MenuItem* found = FindIn(item.children, id)) return found;
    }
    return nullptr;
}

MenuModel g_menu;
CommandRegistry g_commands;

}  // namespace

void MenuModel::Build(bool withDebug) {
    // Replaces the whole tree, so grey states, ticks and changed texts are lost and have to be set
    // again.
    m_popups = Menu110();
    if (!withDebug) m_popups.erase(m_popups.begin() + kDebugPopupIndex);
    ++m_nRevision;
}

// 0 stands for no command, as in TranslateAccelerator, so it never matches an item.
ui::MenuItem* MenuModel::Find(int id) { return id == 0 ? nullptr : FindIn(m_popups, id); }

const ui::MenuItem* MenuModel::Find(int id) const {
    // Shares the search of the non-const version; the cast is harmless because the search changes
    // nothing and the result is const again.
    return const_cast<MenuModel*>(this)->Find(id);
}

bool MenuModel::Enable(int id, bool enabled) {
    ui::MenuItem* item = Find(id);
    if (item == nullptr) return false;
    // Reports success without raising the revision, so repeating the same state causes no redraw.
    if (item->grayed == !enabled) return true;
    item->grayed = !enabled;
    ++m_nRevision;
    return true;
}

bool MenuModel::IsGrayed(int id) const {
    const ui::MenuItem* item = Find(id);
    return item != nullptr && item->grayed;
}

// Walks every number in the range and skips those without an item. CheckRadio(40021, 40025, 40021)
// clears 40022 to 40025 and ticks nothing. The revision rises even if no tick changed.
void MenuModel::CheckRadio(int first, int last, int id) {
    for (int other = first; other <= last; ++other) {
        if (ui::MenuItem* item = Find(other)) item->checked = other == id;
    }
    ++m_nRevision;
}

bool MenuModel::IsChecked(int id) const {
    const ui::MenuItem* item = Find(id);
    return item != nullptr && item->checked;
}

bool MenuModel::SetText(int id, const std::u16string& text) {
    ui::MenuItem* item = Find(id);
    if (item == nullptr) return false;
    item->text = text;
    ++m_nRevision;
    return true;
}

// An empty result can also mean that no item has the number; HasItem tells the two apart.
std::u16string MenuModel::Text(int id) const {
    const ui::MenuItem* item = Find(id);
    return item == nullptr ? std::u16string() : item->text;
}

MenuModel& Menu() { return g_menu; }

// A second registration for the same number replaces the first.
void CommandRegistry::Register(int id, Handler handler) { m_handlers[id] = std::move(handler); }

// Both ends are included. Each number gets its own copy of the handler, which can tell the
// commands apart by the id that Execute passes.
void CommandRegistry::RegisterRange(int first, int last, const Handler& handler) {
    for (int id = first; id <= last; ++id) Register(id, handler);
}

void CommandRegistry::Unregister(int id) { m_handlers.erase(id); }

bool CommandRegistry::Execute(int id) const {
    // Uses find because operator[] would insert an empty handler for an unknown number, and Has
    // would then report it.
    auto found = m_handlers.find(id);
    if (found == m_handlers.end()) return false;
    found->second(id);
    return true;
}

CommandRegistry& Commands() { return g_commands; }

int TranslateAccelerator(const AcceleratorKeys& keys) {
    // F10 is tested first and counts with or without modifiers, while Enter and Z need theirs.
    if (keys.f10) return kCmdF10;
    if (keys.enter && keys.alt) return kCmdToggleFullScreen;
    if (keys.z && keys.ctrl) return kCmdStepBack;
    return 0;
}

}  // namespace app
