// game/stage_restore.h — the stage rebuilt from its five records as a run starts (after
// a load the records hold the slot's values; otherwise every kind is 0 and the stage
// stays black).
#pragma once

namespace game {

// Starts the music again, the looping effects (effects played once are not restarted),
// and composes the background and the overlay character on the stage surface, pending
// for the first message or choice.  A plain background is filled and shown at once.
void RestoreStage();

}  // namespace game
