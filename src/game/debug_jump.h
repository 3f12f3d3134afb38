// game/debug_jump.h — the jump the debug window asks for (option -D): taken at the end of
// a page break's work and after a choice.
#pragma once

namespace TextScript {
class ScriptStateNode;
}

namespace game {

class ScriptStateGroup_App;

// The debug level of option -D (0 off, 1, 2 with -D2); set at start-up.
inline int DebugLevel = 0;

// True with a debug level and a jump pending in `group`.
bool DebugJumpPending(const ScriptStateGroup_App& group);

// With a debug level and a jump pending in `group`: clears the request, blacks the stage
// out (one frame) and returns the page break in front of DebugJumpLabel (null when there
// is no such label, which ends the script).  Otherwise returns `next` unchanged.
TextScript::ScriptStateNode* TakeDebugJump(ScriptStateGroup_App& group, TextScript::ScriptStateNode* next);

}  // namespace game
