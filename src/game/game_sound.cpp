/*
 * Starts, stops and levels the game's sound channels on top of the sound layer, with one table of
 * remembered channel records behind it. Music, voices and effects all start through
 * StartOnChannel, which fills the record and then plays the stream. Stops go through
 * StopGameChannel, which clears only the started mark, so the level and the name outlive the
 * sound. PlayMusicOrVoice relies on that remembered name to decide whether a start is needed at
 * all.
 */
#include "game/game_sound.h"

#include <array>

#include "game/asset_names.h"
#include "game/run_state.h"
#include "game/settings.h"
#include "game/sound_levels.h"
#include "lib/ascii_case.h"
#include "lib/frame_input.h"
#include "lib/trace.h"
#include "sound/device.h"
#include "sound/stream.h"

namespace game {
namespace {

struct ChannelState : RememberedSound {
    bool started = false;   // the game started a sound here and has not stopped it
};

std::array<ChannelState, sound::kChannelCount>& Channels() {
    static std::array<ChannelState, sound::kChannelCount> channels;
    return channels;
}

void TraceChannel(int channel, std::u16string_view name, bool looping) {
    if (channel == kMusicChannel || channel == kVoiceChannel) {
        lib::TraceEvent(channel == kMusicChannel ? "music" : "voice").Str("name", name);
        return;
    }
    lib::TraceEvent("effect").Int("channel", channel).Str("name", name).Bool("loop", looping);
}

// Stops the channel and remembers `level` and `name` as what it plays next.
void StartOnChannel(IArchive* soundArchive, int channel, std::u16string_view name, bool looping, int level) {
    // Goes straight to the sound layer, so a sound that is merely replaced leaves no stop event in
    // the trace. A caller that wants one calls StopGameChannel first, as PlayVoiceAtLevel does.
    sound::StopChannel(channel);
    ChannelState& state = Channels()[channel];
    state.level = level;
    state.name = name;
    state.started = true;
    sound::PlayStream(soundArchive, SoundMember(channel, name), channel, looping, sound::kNormalSpeedRatio,
                      sound::LevelToAttenuation(level), 0);
    TraceChannel(channel, name, looping);
}

bool VoicesSuppressed() {
    return SkipMode != kSkipOff || (lib::Input().Held & lib::kInputSkipKeys) != 0;
}

}  // namespace

bool IsChannelPlaying(int channel) {
    const int playId = sound::ChannelPlayId(channel);
    return playId >= 0 && sound::IsPlaying(playId) != 0;
}

const RememberedSound& RememberedChannel(int channel) { return Channels()[channel]; }

void SetChannelLevel(int channel, int level) {
    // Remembered even when the channel has no play id; the next start overwrites it with its own
    // level.
    Channels()[channel].level = level;
    const int playId = sound::ChannelPlayId(channel);
    if (playId >= 0) sound::SetPlayVolume(playId, sound::LevelToAttenuation(level));
}

void PlayVoiceAtLevel(IArchive* soundArchive, std::u16string_view name, int level) {
    StopGameChannel(kVoiceChannel);
    StartOnChannel(soundArchive, kVoiceChannel, name, false, level);
}

void PlayMusicOrVoice(IArchive* soundArchive, int channel, std::u16string_view name, bool restoring) {
    const Settings& settings = Config().settings;
    if (channel == kVoiceChannel) {
        if (!settings.voiceOn) return StopGameChannel(kVoiceChannel);
        if (!restoring) {
            StopGameChannel(kVoiceChannel);
            if (VoicesSuppressed()) return;
        }
    }
    // Both halves are needed: the name stays remembered after a stop, so a match alone would leave
    // stopped music silent.
    if (IsChannelPlaying(channel) && lib::EqualsIgnoreCase(Channels()[channel].name, name)) return;
    const bool music = channel == kMusicChannel;
    StartOnChannel(soundArchive, channel, name, music, ChannelLevel(settings, channel));
}

void PlayEffect(IArchive* soundArchive, int channel, std::u16string_view name, bool looping) {
    StartOnChannel(soundArchive, channel, name, looping, EffectLevel(Config().settings));
}

void StopGameChannel(int channel) {
    sound::StopChannel(channel);
    ChannelState& state = Channels()[channel];
    // The mark is not cleared when a sound ends by itself, so the first stop afterwards is still
    // traced; a second stop in a row traces nothing.
    if (!state.started) return;
    state.started = false;
    TraceChannel(channel, u"", false);
}

void StopGameChannels(bool forgetNames) {
    for (int channel = 0; channel < sound::kChannelCount; ++channel) {
        StopGameChannel(channel);
        if (forgetNames) Channels()[channel].name.clear();
    }
}

}  // namespace game
