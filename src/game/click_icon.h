// game/click_icon.h — the blinking click icon of a text view and the wait on it.
//
// The icon is a sprite on the system picture placed at the view's text cursor (just after
// the last character typed), in the view's parent group; its action shows the next of
// the icon's four cells every 100 ms and ends on a left click or Enter, or — when the
// view has an auto wait — once that wait has passed after a skip key was seen held.  At
// its end the icon is hidden; releasing the action removes the sprite.  The page end of
// the game draws its own wait icon; this one serves text views used on their own.
#pragma once

#include <cstdint>

#include "lib/act.h"

namespace TextScript {
class DxMessView2;
}

namespace game {

// The one icon the system picture holds: four 16 × 16 cells from (64, 16).
inline constexpr int kClickIconArrow = 1;

// The icon's action for `view` (made, not attached; its state is ACT_FINISHED once it
// has ended), or null for an icon index the system picture has no cells for.
ACT* MakeClickIconAct(TextScript::DxMessView2& view, int icon);
// Runs the action to its end (frames wait for the player) and releases it; the Pressed
// bits of the frame it ended in, 0 for a null action.
uint32_t RunClickIcon(ACT* act);

}  // namespace game
