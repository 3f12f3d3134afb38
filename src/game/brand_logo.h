// game/brand_logo.h — the start-up logo: the picture "brand" fades in over the black
// screen, stays up to five seconds and fades out again, once per program start.
#pragma once

namespace game {

// Opacity steps of the logo's fades, one frame each.
inline constexpr int kLogoFadeStep = 4;
// The hold between the fades, which a click or key ends early.
inline constexpr unsigned kLogoHoldMs = 5000;

// Fades in by kLogoFadeStep per frame (0, 4, … 252, then 255), holds, fades out (255,
// 251, … 3, then 0).  A left click during a fade takes it to its end at once.  The logo's
// sprite is gone when this returns or throws.
// In game::screens: game::ShowBrandLogo() (game/screen_hooks.h) is the scenario run's call
// of whichever screen is installed.
namespace screens {
void ShowBrandLogo();
}  // namespace screens

}  // namespace game
