// game/ending_roll.h — the credits that END and END2 roll: the pictures ed01 … edNN
// (NN = the system layout's EndingCount), each faded in, held and faded out, then the
// music faded away.
#pragma once

namespace game {

// The pictures' fades: opacity 0, 16, … 240, 255 in and 255, 239, … 15, 0 out.
inline constexpr int kRollFadeStep = 16;
// How long a picture stays; the last one stays longer.  A click or key ends a hold.
inline constexpr unsigned kRollHoldMs = 5000;
inline constexpr unsigned kRollLastHoldMs = 20000;
// The music's fade after the last picture: this many steps of kRollMusicStepMs.
inline constexpr int kRollMusicSteps = 40;
inline constexpr unsigned kRollMusicStepMs = 100;

// The level of step k (1 … kRollMusicSteps) of the music fade from `level`:
// level × (40 − k) / 40.  Taking a fortieth of the level away per step would take
// nothing at all in whole numbers, the music levels being at most 25.
int RollMusicLevel(int level, int step);

// Shows the roll; nothing at all (the music plays on) when EndingCount is 0.  The roll's
// sprite is gone when this returns or throws.
// In game::screens: game::ShowEndingRoll() (game/screen_hooks.h) is the scenario run's call
// of whichever screen is installed.
namespace screens {
void ShowEndingRoll();
}  // namespace screens

}  // namespace game
