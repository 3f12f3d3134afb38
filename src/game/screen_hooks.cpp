#include "game/screen_hooks.h"

namespace game {
namespace {

TitleScreenHooks g_hooks;

// Without a title screen the program start begins a new game and the end of the story
// (or a return to the title) ends the program, as the player choosing "start" and then
// "quit" would.
int DefaultTitleScreen(int mode) { return mode == 0 ? 1 : 0; }

}  // namespace

void SetTitleScreenHooks(const TitleScreenHooks& hooks) { g_hooks = hooks; }

int RunTitleScreen(int mode) {
    return g_hooks.runTitleScreen != nullptr ? g_hooks.runTitleScreen(mode) : DefaultTitleScreen(mode);
}

void ShowBrandLogo() {
    if (g_hooks.showBrandLogo != nullptr) g_hooks.showBrandLogo();
}

void ShowEndingRoll() {
    if (g_hooks.showEndingRoll != nullptr) g_hooks.showEndingRoll();
}

}  // namespace game
