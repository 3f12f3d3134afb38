/*
 * Gathers the registration calls of six command families, so that start-up fills the command
 * dispatch with a single call.
 */
#include "game/game_commands.h"

#include "game/choice.h"
#include "game/flow_commands.h"
#include "game/sound_commands.h"
#include "game/stage_commands.h"
#include "game/text_commands.h"
#include "game/turn_screen.h"

namespace game {

void RegisterGameCommands() {
    RegisterFlowCommands();
    RegisterStageCommands();
    RegisterSoundCommands();
    RegisterTurnScreenCommands();
    RegisterChoiceCommands();
    RegisterTextCommands();
}

}  // namespace game
