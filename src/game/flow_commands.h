// game/flow_commands.h — the commands that end the story or mark it: END, END1, END2
// (fade to black, the 3-second hold, the ending roll, back to the title), SFS (a scene
// unlocked for the replay) and SED (the end of a replayed scene).
#pragma once

namespace game {

class ScriptStateNode_App;

// Registers END, END1, END2, SFS and SED in the dispatch.
void RegisterFlowCommands();

// The page-end work that SED runs during the scene replay (the page-end wait without
// marking a page read or moving CurrentPage); installed by the page commands.  While none
// is installed, SED in the replay is refused like a command of a module not built in.
using ReplayPageEnd = void (*)(ScriptStateNode_App& node);
void SetReplayPageEnd(ReplayPageEnd work);

// The ending's fade: 52 steps of opacity 0, 5, … 255, one frame each.
inline constexpr int kEndingFadeStep = 5;
// The hold after the fade, which input does not shorten.
inline constexpr unsigned kEndingHoldMs = 3000;

}  // namespace game
