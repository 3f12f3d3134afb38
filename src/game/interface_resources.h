// game/interface_resources.h — what the game main loads once for the whole game: the
// system picture "SYSTEM" (the cells of the message window, the buttons, the choice
// panels, the back log's track) and the font list of the system settings dialog.
// Both exist from the game main's start to its end.
#pragma once

#include <string>
#include <vector>

namespace DxDraw {
class DxSurface32;
}

namespace game {

// The system picture, or null outside the game main.
DxDraw::DxSurface32* SystemPicture();
// The fixed-pitch Japanese faces installed, by name (none beginning with '@'); empty
// outside the game main.
const std::vector<std::u16string>& FontList();

// The game main's side: takes over one reference to `picture` (null releases the one
// held), and gives the way the font list is made (null forgets the list).  The list is
// made on the first FontList() call, not at the start: asking the system for its faces
// first loads the whole font configuration (some 5 ms), which the start does not need;
// only the system settings dialog shows the list.
void SetSystemPicture(DxDraw::DxSurface32* picture);
using FontLister = std::vector<std::u16string> (*)();
void SetFontList(FontLister listFonts);

}  // namespace game
