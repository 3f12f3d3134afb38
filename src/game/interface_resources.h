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
// The fixed-pitch Japanese faces installed, by name (none beginning with '@').
const std::vector<std::u16string>& FontList();

// The game main's side: takes over one reference to `picture` (null releases the one
// held) and sets the font list.
void SetSystemPicture(DxDraw::DxSurface32* picture);
void SetFontList(std::vector<std::u16string> fonts);

}  // namespace game
