// game/asset_names.h — what a picture or sound name of a script means, without loading
// anything: the commands act on these answers and the writer's lint checks a game by them,
// so the two never disagree about which members a name needs.
#pragma once

#include <string>
#include <string_view>

namespace game {

// GRP BLACK / WHITE (any case) fade to a plain colour instead of naming a picture.
bool NamesPlainColour(std::u16string_view grpName);
// "00" (any case) stops the channel of WAV, VOI and the effect commands instead of naming
// a sound.
bool NamesSilence(std::u16string_view soundName);
// The album entry a GRP picture unlocks: its first three characters (the base).
std::u16string_view AlbumEntryOf(std::u16string_view grpName);
// The sound archive's member of `name` on `channel`: "bgm/<name>.ogg" for the music
// channel, "voice/<name>.ogg" for the voice channel, "se/<name>.ogg" for the effects.
std::u16string SoundMember(int channel, std::u16string_view name);

}  // namespace game
