// game/wait_menu_items.h — the menu items that are open while the game waits for the
// player at a page end or a choice: the debug window ("変数表示") and, outside the scene
// replay, saving ("セーブする(&S)").
#pragma once

namespace game {

// Enables the items for its lifetime and greys them when it ends, however the wait ends
// (a click, a control code, the quit).  Page ends, choices and the turn screen hold one
// around their wait.
class WaitMenuItems {
public:
    WaitMenuItems();
    ~WaitMenuItems();
    WaitMenuItems(const WaitMenuItems&) = delete;
    WaitMenuItems& operator=(const WaitMenuItems&) = delete;
};

}  // namespace game
