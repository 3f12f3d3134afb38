/*
 * Turns volume settings into levels and hands them to the device. The overloads taking Settings
 * put the on/off switches on top of the plain formulas, and ChannelLevel picks the one for a
 * channel.
 */
#include "game/sound_levels.h"

#include "game/game_sound.h"
#include "sound/device.h"

namespace game {

// Multiplying first keeps the precision: 50 gives 12750 / 100 = 127, while 50 / 100 would already
// be 0.
int MasterLevel(int mainVolume) { return mainVolume * 255 / 100; }
int VoiceLevel(int voiceVolume) { return voiceVolume * 255 / 100; }
// Both divisions round down, so 50 gives 127 and then 12, and volumes 1 to 3 give level 0.
int MusicLevel(int musicVolume) { return musicVolume * 255 / 100 / 10; }
int EffectLevel(int effectVolume) { return effectVolume * 255 / 100 / 10; }

// The master level has no switch of its own.
int MasterLevel(const Settings& settings) { return MasterLevel(settings.mainVolume); }
int VoiceLevel(const Settings& settings) { return settings.voiceOn ? VoiceLevel(settings.voiceVolume) : 0; }
int MusicLevel(const Settings& settings) { return settings.musicOn ? MusicLevel(settings.musicVolume) : 0; }
int EffectLevel(const Settings& settings) { return settings.effectsOn ? EffectLevel(settings.effectVolume) : 0; }

int ChannelLevel(const Settings& settings, int channel) {
    switch (channel) {
        case kMusicChannel: return MusicLevel(settings);
        case kVoiceChannel: return VoiceLevel(settings);
        // Serves both effect channels, and any other number too.
        default: return EffectLevel(settings);
    }
}

void SetMasterLevel(int level) { sound::SetMasterVolume(sound::LevelToAttenuation(level)); }

void ApplyMasterVolume(const Settings& settings) { SetMasterLevel(MasterLevel(settings)); }

void ApplySoundSettings(const Settings& settings) {
    ApplyMasterVolume(settings);
    for (int channel = 0; channel < sound::kChannelCount; ++channel)
        SetChannelLevel(channel, ChannelLevel(settings, channel));
}

}  // namespace game
