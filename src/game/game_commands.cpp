#include "game/game_commands.h"

#include "game/flow_commands.h"

namespace game {

void RegisterGameCommands() {
    RegisterFlowCommands();
}

}  // namespace game
