// game/command_dispatch.h — which code runs each game node kind.
//
// The game layer's node kinds (messages, page breaks, pictures, sound, choices, the turn
// screen, the flow commands) are served by command family modules, each of which
// registers its kinds once at start-up from one function (RegisterFlowCommands, …;
// game/game_commands.cpp calls them all).  A game kind that no module has registered is
// refused with a script error naming the command, never skipped: a scenario that uses a
// command this build cannot run stops with a report instead of playing on without it.
// Every other kind is the interpreter's own (variables, jumps, tables).
#pragma once

#include "script/script_node.h"

namespace game {

class ScriptStateNode_App;

// Runs the node and returns the node to run next (null ends the script).  Errors may be
// thrown with any line: the dispatch puts the node's line in.
using CommandHandler = TextScript::ScriptStateNode* (*)(ScriptStateNode_App& node);

// True for the kinds the game layer runs: 1–4, 8, 10, 14, 21, 24, 26–30, 34, 35–41.
bool IsGameKind(TextScript::NodeKind kind);
// Makes `handler` run the game kind `kind` (replacing an earlier registration).
void RegisterCommand(TextScript::NodeKind kind, CommandHandler handler);
// The handler of `kind`, or null when none is registered.
CommandHandler FindCommand(TextScript::NodeKind kind);
// The name a report gives the command of `kind` ("GRP", "メッセージ" …).
std::u16string_view CommandName(TextScript::NodeKind kind);

// Runs the game kind of `node` through its handler; RefuseCommand when no module serves it.
TextScript::ScriptStateNode* DispatchGameCommand(ScriptStateNode_App& node);
// Throws the script error "NAME: このコマンドはこのゲームではまだ使えません。" for a command
// this build cannot run.
[[noreturn]] void RefuseCommand(TextScript::NodeKind kind);

}  // namespace game
