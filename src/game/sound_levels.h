// game/sound_levels.h — the one place where the volume settings become sound levels:
// a linear level 0..255 from a volume 0..100, for the whole device and for each kind of
// channel.  Start-up, the sound settings dialog, the sound commands and the ending roll
// all take their levels from here, and the device attenuation of a level from
// sound::LevelToAttenuation.
//
//   master = MainVolume × 255 / 100        voice   = VoiceVolume × 255 / 100
//   music  = BgmVolume × 255 / 100 / 10    effects = SeVolume × 255 / 100 / 10
// (integer divisions in that order), so music and effects reach at most level 25, about
// −10 dB, and voices 255.  With the settings, a level is 0 while its switch is off.
#pragma once

#include "game/settings.h"

namespace game {

// Channels of the sound device by what they play.
inline constexpr int kMusicChannel = 0;
inline constexpr int kEffectChannel1 = 1;
inline constexpr int kEffectChannel2 = 2;
inline constexpr int kVoiceChannel = 3;

// Levels of a volume 0..100, whatever the switches say (the dialog's sliders).
int MasterLevel(int mainVolume);
int VoiceLevel(int voiceVolume);
int MusicLevel(int musicVolume);
int EffectLevel(int effectVolume);

// Levels of the settings, 0 for a kind that is switched off.
int MasterLevel(const Settings& settings);
int VoiceLevel(const Settings& settings);
int MusicLevel(const Settings& settings);
int EffectLevel(const Settings& settings);
// The level the settings give channel 0..3.
int ChannelLevel(const Settings& settings, int channel);

// Sets the device's master volume to `level` 0..255.
void SetMasterLevel(int level);
// Sets the device's master volume to the settings' master level.
void ApplyMasterVolume(const Settings& settings);
// Sets every channel (what it plays now and what it plays next) to the level of the
// settings: the master volume, music, both effect channels and the voice.
void ApplySoundSettings(const Settings& settings);

}  // namespace game
