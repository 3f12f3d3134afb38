// game/game_commands.h — every command family module registered in the dispatch.
#pragma once

namespace game {

// Registers the game commands of every module built in (once, at start-up).  A new
// command family adds its one registration call here.
void RegisterGameCommands();

}  // namespace game
