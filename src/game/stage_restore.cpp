#include "game/stage_restore.h"

#include <string>

#include "dxdraw/dxsurface.h"
#include "game/character_picture.h"
#include "game/game_archives.h"
#include "game/layered_picture.h"
#include "game/scene.h"
#include "game/stage_state.h"
#include "sound/device.h"

namespace game {
namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

void RestoreBackground() {
    const RESUMEITEM& background = StageRecord(kStageBackground);
    switch (background.kind) {
        case kBackgroundBlack:
        case kBackgroundWhite:
            StageFlags |= kStagePlainColour;
            ClearStageToColour(background.kind == kBackgroundBlack ? kBlack : kWhite);
            break;
        case kBackgroundLayered:
            StageFlags |= kStagePicturePending;
            ComposeLayeredPicture(Archives().script, StageRecordName(kStageBackground), StageSurface(),
                                  kGrpErrorPrefix);
            break;
        case kBackgroundCharacter:
            StageFlags |= kStagePicturePending;
            DrawCharacterPicture(Archives().script, StageRecordName(kStageBackground), CharacterKind::Character,
                                 StageSurface());
            break;
        default: break;
    }
}

void RestoreOverlay() {
    if (StageRecord(kStageOverlay).kind == 0) return;
    StageFlags |= kStagePicturePending;
    DrawCharacterPicture(Archives().script, StageRecordName(kStageOverlay), CharacterKind::Overlay, StageSurface());
}

}  // namespace

void RestoreStage() {
    RestoreBackground();
    RestoreOverlay();
}

void StopSoundChannels() {
    for (int channel = 0; channel < sound::kChannelCount; ++channel) sound::StopChannel(channel);
}

}  // namespace game
