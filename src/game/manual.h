// game/manual.h — the manual viewer: four full-screen pages "title/rm_base1" … 4 with
// previous, next and close buttons from "title/rm_parts", opened from the title and by
// the menu command "マニュアル" at any time.
#pragma once

namespace game {

inline constexpr int kManualPageCount = 4;

// The page shown after pressing previous (`forward` false) or next on page `page`
// (0 … 3): the pages wrap both ways.
int NextManualPage(int page, bool forward);

// Shows page 1 and lets the player leaf through until close or a right click.  The
// viewer's sprites are gone when this returns or throws.  Nothing while the game has no
// script archive open.
void ShowManual();

// Makes the menu command "マニュアル" open the viewer.
void RegisterManualCommand();

}  // namespace game
