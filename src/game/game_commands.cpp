#include "game/game_commands.h"

#include "game/flow_commands.h"
#include "game/text_commands.h"

namespace game {

void RegisterGameCommands() {
    RegisterFlowCommands();
    RegisterTextCommands();
}

}  // namespace game
