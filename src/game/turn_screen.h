// game/turn_screen.h — the turn screen (SSL): the stage fades to black, the banner
// "ターン n" fades in over "turnbg" and out again, then up to four route buttons stand on
// "select/selbg"; the button clicked gives its value to the judge table of iv.txt, which
// picks the label the story goes on at.
//
// Which buttons stand depends on the variables A010, B010, C010 and D010: a route whose
// pair of variables is 0 splits into its two single buttons, otherwise one wide button
// (AB or CD) stands for both.  Everything the screen makes is removed when it ends,
// however it ends; afterwards the message window is hidden and the stage black.
#pragma once

#include <string>
#include <vector>

#include "dxdraw/rect.h"

namespace game {

// Where the buttons stand: every button's top and height.
inline constexpr int kRouteButtonTop = 197;
inline constexpr int kRouteButtonHeight = 300;
// The banner: its text height (a width unit is half of it), its top, and its fade.
inline constexpr int kBannerHeight = 32;
inline constexpr int kBannerTop = 284;
inline constexpr int kBannerFadeStep = 15;
inline constexpr uint32_t kBannerHoldMs = 2000;
inline constexpr uint32_t kBannerAfterMs = 500;

// One button of a layout: its pictures' key ("A" … "CD"), its left and right edge and
// the value it gives.
struct RouteButton {
    std::u16string key;
    int left;
    int right;
    int value;
};

// The buttons for the values of A010, B010, C010 and D010, left to right.
std::vector<RouteButton> RouteLayout(int a010, int b010, int c010, int d010);
// The hit rectangle of a button: (left, 197)–(right, 497).
DxDraw::RECT RouteButtonRect(const RouteButton& button);
// "select/SEL_<key>_0" (shown normally) or "select/SEL_<key>_1" (under the pointer).
std::u16string RouteButtonPicture(const RouteButton& button, bool lit);
// "ターン%2d" of `number`: "ターン 5", "ターン12".
std::u16string TurnCaption(int number);

// SSL.
void RegisterTurnScreenCommands();

}  // namespace game
