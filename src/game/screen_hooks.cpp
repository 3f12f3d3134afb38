#include "game/screen_hooks.h"

#include "game/run_state.h"
#include "lib/errors.h"
#include "lib/frame_input.h"

namespace game {
namespace {

TitleScreenHooks g_hooks;

// Without a title screen the program start waits for a click or key on the black
// screen and begins a new game, and the end of the story (or a return to the title)
// ends the program, as the player choosing "start" and later "quit" would.  A control
// code during the wait ends it as it ends the title screen.
int DefaultTitleScreen(int mode) {
    if (mode != 0) return 0;
    try {
        lib::WaitClick();
    } catch (const ScriptException& exception) {
        return exception.code == kScriptLoadSlot ? 2 + RequestedLoadSlot : -1;
    }
    return 1;
}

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
