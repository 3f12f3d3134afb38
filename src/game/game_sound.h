// game/game_sound.h — music, voices and effects as the scripts and screens name them.
//
// Members of the sound archive: music "bgm/<name>.ogg" (channel 0, looping), voices
// "voice/<name>.ogg" (channel 3, once), effects "se/<name>.ogg" (channels 1 and 2, once or
// looping), streamed at their recorded rate with the level of the settings
// (game/sound_levels.h).  For each channel the game remembers the level it set last and
// the name it started last, whole (a name cut short could be taken for another one and
// the music not started).  Starts and stops made here are traced: "music" and "voice"
// with the name ("" when stopped), "effect" with the channel, the name and whether it
// loops.  A member the archive lacks is the sound layer's affair: nothing plays.
#pragma once

#include <string>
#include <string_view>

struct IArchive;

namespace game {

struct RememberedSound {
    int level = 0;          // the linear level last set, 0..255
    std::u16string name;    // the name last started ("" after a clear)
};

// What the game remembers of channel 0..3.
const RememberedSound& RememberedChannel(int channel);
// Sets channel 0..3 to `level` now (whatever it plays) and remembers the level.
void SetChannelLevel(int channel, int level);

// Channel 0 (music) or 3 (voice).  A voice plays nothing while voices are switched off,
// and — unless it is restored after a load — nothing while skipping or while a skip key
// is held; either way the voice playing before is stopped.  Music already playing under
// the same name (any case) goes on without a restart.
void PlayMusicOrVoice(IArchive* soundArchive, int channel, std::u16string_view name, bool restoring);
// Channel 3: stops the voice and starts `name` once at `level`, whatever the voice switch
// and the skip say (the sound settings' voice test).
void PlayVoiceAtLevel(IArchive* soundArchive, std::u16string_view name, int level);
// Channel 1 or 2: stops what it plays and starts the effect at the effect level.
void PlayEffect(IArchive* soundArchive, int channel, std::u16string_view name, bool looping);

// True while channel 0..3 plays (the page end's auto mode waits for the voice).
bool IsChannelPlaying(int channel);
// Stops channel 0..3 (traced when it played something).
void StopGameChannel(int channel);
// Stops the four channels; with `forgetNames` the remembered names are cleared too, so
// that the next start of any music starts it.
void StopGameChannels(bool forgetNames);

}  // namespace game
