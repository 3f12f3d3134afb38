/*
 * Stops skip or auto mode for a choice and dims the matching message button.
 */
#include "game/skip_for_choice.h"

#include "game/message_window.h"
#include "game/run_state.h"
#include "game/settings.h"
#include "game/skip_auto.h"

namespace game {

void EndSkipAndAutoForChoice() {
    if (Config().settings.textSkip2 == 0) return;
    if (SkipMode != kSkipOff) {
        ChangeSkipMode(kSkipOff);
        SetMessageButtonLevel(TextScript::kButtonSkip, TextScript::kButtonDim);
    } else if (AutoMode) {
        // Reached only with skip off: when both modes are on, one call ends skip and leaves auto
        // running.
        ChangeAutoMode(false);
        SetMessageButtonLevel(TextScript::kButtonAuto, TextScript::kButtonDim);
    }
}

}  // namespace game
