/*
 * Turns the stage records back into sound and pixels. Background and overlay are drawn onto the
 * same stage surface, so the overlay has to come second or the background would cover it. The
 * pictures are only flagged in StageFlags here; CommitStage later reads the flags, shows the
 * picture and clears them.
 */
#include "game/stage_restore.h"

#include <string>

#include "dxdraw/dxsurface.h"
#include "game/character_picture.h"
#include "game/game_archives.h"
#include "game/game_sound.h"
#include "game/layered_picture.h"
#include "game/scene.h"
#include "game/sound_levels.h"
#include "game/stage_state.h"

namespace game {
namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// The music starts again and the looping effects with it; an effect that was played once
// has ended and is not repeated.
void RestoreSound() {
    IArchive* sound = Archives().sound;
    if (StageRecord(kStageMusic).kind != 0)
        PlayMusicOrVoice(sound, kMusicChannel, StageRecordName(kStageMusic), true);
    if (StageRecord(kStageLoop1).kind == kLoopLooping)
        PlayEffect(sound, kEffectChannel1, StageRecordName(kStageLoop1), true);
    if (StageRecord(kStageLoop2).kind == kLoopLooping)
        PlayEffect(sound, kEffectChannel2, StageRecordName(kStageLoop2), true);
}

void RestoreBackground() {
    const RESUMEITEM& background = StageRecord(kStageBackground);
    switch (background.kind) {
        case kBackgroundBlack:
        case kBackgroundWhite:
            // Makes CommitStage bring the next picture in by steps of 2 instead of 16. Cleared
            // records also come this way, since kind 0 is black.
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
        // An unknown kind leaves the surface and the flags as they were.
        default: break;
    }
}

void RestoreOverlay() {
    if (StageRecord(kStageOverlay).kind == 0) return;
    // Needed even after a plain background, which sets no pending flag itself: without it
    // CommitStage would return at once and the overlay would stay unseen.
    StageFlags |= kStagePicturePending;
    DrawCharacterPicture(Archives().script, StageRecordName(kStageOverlay), CharacterKind::Overlay, StageSurface());
}

}  // namespace

void RestoreStage() {
    RestoreSound();
    RestoreBackground();
    RestoreOverlay();
}

}  // namespace game
