// game/title_screen.h — the title screen in front of every scenario run and the two
// menus it opens: settings (the three settings dialogs) and extras (the picture album and
// the scene replay).
//
// All their graphics are cells of one picture, "title/title": the 800 × 600 background at
// the top, below it a column per menu (main at x 0, settings at 256, extras at 512) of
// 248 × 40 items, row r normal at y 608 + 48 r and lit at y 896 + 48 r.  Items stand at
// the system layout's TitleMenuPos: main item i at (x, y + 48 i), the settings menu's at
// rows 0, 1, 2 and 5 of that grid, the extras menu's at rows 0, 1 and 5.
#pragma once

#include "dxdraw/rect.h"

namespace DxDraw {
class DxSprite;
class DxSurface32;
}  // namespace DxDraw

namespace game {

// What the title answers (RunScenario's reading of it).
inline constexpr int kTitleBackToTitle = -1;
inline constexpr int kTitleQuit = 0;
inline constexpr int kTitleNewGame = 1;
inline constexpr int kTitleLoadBase = 2;   // + the list index of the slot to load

inline constexpr int kTitleItemWidth = 248;
inline constexpr int kTitleItemHeight = 40;
inline constexpr int kTitleRowStep = 48;

// The main menu's items, in order.
enum TitleItem : int { kItemManual = 0, kItemStart, kItemLoad, kItemSettings, kItemExtras, kItemQuit, kTitleItemCount };

// The rectangle item `row` of a menu at TitleMenuPos reacts inside.
DxDraw::RECT TitleItemRect(int row);

// In game::screens: game::RunTitleScreen (game/screen_hooks.h) is the scenario run's
// call of whichever title is installed.
namespace screens {
// The title: fades in with the title music, runs the main menu until start, load or quit,
// fades out.  −1, 0, 1 or 2 + list index (see above).  A control code from the frame step
// ends it as well: code 1 (a load chosen from the window menu) answers 2 + the list index
// chosen, any other −1.  The quit request passes on after the clean-up.
int RunTitleScreen(int mode);

}  // namespace screens

// The settings menu over the title background, its items cut from `titlePicture`: system
// settings, sound settings, hero name, back.  A right click is back.
void RunSettingsMenu(DxDraw::DxSurface32& titlePicture);
// The extras menu: picture album, scene replay, back; `background` (the title's) is
// hidden while the album or the replay shows.  A right click is back.
void RunExtrasMenu(DxDraw::DxSurface32& titlePicture, DxDraw::DxSprite& background);

// Installs the title, the logo and the ending roll as the screens of the scenario runs
// and the manual as the menu command "マニュアル".
void InstallTitleScreens();

}  // namespace game
