// game/assets/interface_pictures.h — the pictures of the game's interface: the system
// picture "SYSTEM" (message panel, buttons, icons, choice panels, back-log scroll bar),
// the brand logo, the title picture with its menu rows, the manual and its buttons, and
// the back-log faces.  The cell places are the ones the screens cut out of them.
#pragma once

#include "canvas.h"

namespace orvessa {

// The main title menu, the settings menu and the extras menu, as their rows read.
extern const char* const kTitleItems[6];
extern const char* const kSettingsItems[4];   // rows 0, 1, 2 and 5
extern const char* const kExtrasItems[3];     // rows 0, 1 and 5

void PaintSystemPicture(Canvas& canvas);      // 800 × 816
void PaintBrand(Canvas& canvas);              // 800 × 600
// 128 × 128: the program's icon (the window's and the desktop entry's), a lantern on a
// dusk-blue rounded square.
void PaintIcon(Canvas& canvas);
// 800 × 1184: the background (`square`, the harbour at dusk, with lanterns and the name)
// and the rows of the three menus in both looks.
void PaintTitle(Canvas& canvas, const Canvas& square);
// Page 1..4 (800 × 600) over `background`, a picture of the same size.
void PaintManualPage(Canvas& canvas, int page, const Canvas& background);
void PaintManualParts(Canvas& canvas);        // 106 × 162
void PaintBacklogFaces(Canvas& canvas);       // 144 × 48: Mira, Rio, Nox

// A plate with a caption, as the menus and pages draw their buttons; `lit` is the look
// under the pointer.
void PaintButton(Canvas& canvas, int x, int y, int w, int h, const char* caption, bool lit, int textSize);

}  // namespace orvessa
