/*
 * Replaces the script's next node with the target of a pending debug jump. The request is cleared
 * before the lookup, so it is taken once even when the label is missing.
 */
#include "game/debug_jump.h"

#include "game/scene.h"
#include "game/script_state_app.h"
#include "lib/frame_input.h"

namespace game {

bool DebugJumpPending(const ScriptStateGroup_App& group) { return DebugLevel != 0 && group.DebugJumpPending != 0; }

TextScript::ScriptStateNode* TakeDebugJump(ScriptStateGroup_App& group, TextScript::ScriptStateNode* next) {
    if (!DebugJumpPending(group)) return next;
    group.DebugJumpPending = 0;
    ClearStageToColour(0x000000);
    lib::FrameStep();
    StageFlags |= kStagePlainColour;
    return group.FindLabel(group.DebugJumpLabel);
}

}  // namespace game
