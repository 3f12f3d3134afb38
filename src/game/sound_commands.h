// game/sound_commands.h — the sound commands of the scripts: WAV (music), VOI (a voice),
// S1A/S1B/S1M and S2A/S2B/S2M (effects on channels 1 and 2, once, looping, stopped).
//
// WAV and the effect commands keep the music and sound-loop stage records current, so a
// load starts the music and the looping effects again (an effect played once is not
// restarted).  A voice changes no record.  A VOI written right before or right after a
// message is the message's own: the message plays it as it starts (setting its own kind
// to 255 meanwhile, so this command then sees no message beside it and plays).
#pragma once

namespace game {

// WAV, VOI, S1A, S1B, S1M, S2A, S2B, S2M.
void RegisterSoundCommands();

}  // namespace game
