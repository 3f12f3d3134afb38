// game/screen_hooks.h — the screens a scenario run calls around the story: the title
// screen, the start-up logo and the ending roll.  Their module installs them; until it
// does, the program start waits for one click or key and goes into the story, the end of
// the story ends the program (see DefaultTitleScreen in the .cpp), no logo is shown and no
// credits roll, so a build without the title module still plays its scenario through.
#pragma once

namespace game {

struct TitleScreenHooks {
    // The title screen: −1 back to the title, 0 quit, 1 new game, 2 + the list index of
    // a slot to load.  `mode` is the RunScenario mode (0 at program start, 1 after the
    // story ended or the player went back to the title).
    int (*runTitleScreen)(int mode) = nullptr;
    // The start-up logo, shown once before the first run.
    void (*showBrandLogo)() = nullptr;
    // The ending roll of END and END2.
    void (*showEndingRoll)() = nullptr;
};

// Installs the hooks; a null entry keeps the built-in behaviour.
void SetTitleScreenHooks(const TitleScreenHooks& hooks);

int RunTitleScreen(int mode);
void ShowBrandLogo();
void ShowEndingRoll();

}  // namespace game
