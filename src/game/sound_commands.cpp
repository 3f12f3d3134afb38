/*
 * Carries out the scripts' sound commands through handlers that RegisterSoundCommands ties to node
 * kinds. A handler takes the sound name from argument 0 where it needs one, starts or stops a
 * channel, and returns the node to go on with. Music and effect handlers also update a stage
 * record in the same step, so that it matches what was last asked of the channel. The six effect
 * kinds share three handlers, which get their channel and record from TargetOf.
 */
#include "game/sound_commands.h"

#include "game/asset_names.h"
#include "game/command_dispatch.h"
#include "game/game_archives.h"
#include "game/game_sound.h"
#include "game/script_state_app.h"
#include "game/sound_levels.h"
#include "game/stage_state.h"
#include "lib/ascii_case.h"

namespace game {
namespace {

using TextScript::NodeKind;
using TextScript::ScriptStateNode;

constexpr uint8_t kMusicPlaying = 1;
constexpr uint8_t kLoopPlayedOnce = 1;

ScriptStateNode* ExecuteWav(ScriptStateNode_App& node) {
    const std::u16string_view name = node.Arg(0);
    if (NamesSilence(name)) {
        StopGameChannel(kMusicChannel);
        // State 0 with an empty name replaces the old entry, so the stopped music is not started
        // again by a load.
        SetStageRecord(kStageMusic, 0, u"");
    } else {
        PlayMusicOrVoice(Archives().sound, kMusicChannel, name, false);
        SetStageRecord(kStageMusic, kMusicPlaying, name);
    }
    return node.Next();
}

// Accepts null, so a neighbour can be passed in without a check where there is none.
bool IsMessage(const ScriptStateNode* node) { return node != nullptr && node->Kind() == NodeKind::Message; }

ScriptStateNode* ExecuteVoice(ScriptStateNode_App& node) {
    // Both neighbours are checked before the name is read, so a VOI beside a message neither plays
    // nor stops anything here.
    if (IsMessage(node.Next()) || IsMessage(node.Prev())) return node.Next();
    const std::u16string_view name = node.Arg(0);
    if (NamesSilence(name)) {
        StopGameChannel(kVoiceChannel);
    } else {
        PlayMusicOrVoice(Archives().sound, kVoiceChannel, name, false);
    }
    return node.Next();
}

// The channel and sound-loop record of an effect command.
struct EffectTarget {
    int channel;
    int record;
};

// Channel and record are chosen together so that they cannot drift apart. Every kind not listed
// falls to channel 1, so a new effect kind for another channel needs its own case.
EffectTarget TargetOf(NodeKind kind) {
    switch (kind) {
        case NodeKind::S2A:
        case NodeKind::S2B:
        case NodeKind::S2M: return {kEffectChannel2, kStageLoop2};
        default: return {kEffectChannel1, kStageLoop1};
    }
}

ScriptStateNode* PlayEffectOnce(ScriptStateNode_App& node) {
    const EffectTarget target = TargetOf(node.Kind());
    PlayEffect(Archives().sound, target.channel, node.Arg(0), false);
    // This also replaces the record of a loop that was running on the same channel, so a load does
    // not bring that loop back.
    SetStageRecord(target.record, kLoopPlayedOnce, node.Arg(0));
    return node.Next();
}

ScriptStateNode* PlayEffectLooping(ScriptStateNode_App& node) {
    const EffectTarget target = TargetOf(node.Kind());
    PlayEffect(Archives().sound, target.channel, node.Arg(0), true);
    SetStageRecord(target.record, kLoopLooping, node.Arg(0));
    return node.Next();
}

ScriptStateNode* StopEffect(ScriptStateNode_App& node) {
    const EffectTarget target = TargetOf(node.Kind());
    StopGameChannel(target.channel);
    SetStageRecord(target.record, 0, u"");
    return node.Next();
}

}  // namespace

void RegisterSoundCommands() {
    RegisterCommand(NodeKind::WAV, &ExecuteWav);
    RegisterCommand(NodeKind::VOI, &ExecuteVoice);
    RegisterCommand(NodeKind::S1A, &PlayEffectOnce);
    RegisterCommand(NodeKind::S2A, &PlayEffectOnce);
    RegisterCommand(NodeKind::S1B, &PlayEffectLooping);
    RegisterCommand(NodeKind::S2B, &PlayEffectLooping);
    RegisterCommand(NodeKind::S1M, &StopEffect);
    RegisterCommand(NodeKind::S2M, &StopEffect);
}

}  // namespace game
