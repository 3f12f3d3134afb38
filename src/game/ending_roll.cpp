/*
 * Plays the roll in a blocking way: one sprite is reused for the pictures, and each fade sets its
 * opacity and then runs a frame. The music keeps its level while the pictures show and is lowered
 * in timed steps only after the last one, before its channel is stopped.
 */
#include "game/ending_roll.h"

#include <algorithm>
#include <string>

#include "dxdraw/draw_tree.h"
#include "game/game_sound.h"
#include "game/screen_sprite.h"
#include "game/settings.h"
#include "game/sound_levels.h"
#include "game/system_layout.h"
#include "game/timed_frames.h"
#include "lib/frame_input.h"
#include "sound/device.h"

namespace game {
namespace {

constexpr int kOpaque = 255;

// "ed%02d": ed01, ed02, … ed99, ed100 …
std::u16string RollPictureName(int number) {
    std::string digits = std::to_string(number);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return u"ed" + std::u16string(digits.begin(), digits.end());
}

void FadeRollIn(DxDraw::DxSprite& sprite) {
    // The clamp makes the last step land on 255 exactly (240 + 16 = 256 becomes 255); the exit
    // test compares for equality and would otherwise never hold.
    for (int level = 0;; level = std::min(level + kRollFadeStep, kOpaque)) {
        SetSpriteBlend(sprite, DxDraw::BLT_OPACITY, level);
        lib::FrameStep();
        if (level == kOpaque) return;
    }
}

void FadeRollOut(DxDraw::DxSprite& sprite) {
    for (int level = kOpaque;; level = std::max(level - kRollFadeStep, 0)) {
        SetSpriteBlend(sprite, DxDraw::BLT_OPACITY, level);
        lib::FrameStep();
        if (level == 0) return;
    }
}

bool MusicPlaying() {
    const int playId = sound::ChannelPlayId(kMusicChannel);
    return playId >= 0 && sound::IsPlaying(playId) != 0;
}

void FadeMusicOut() {
    if (!MusicPlaying()) return;
    const int level = MusicLevel(Config().settings);
    for (int step = 1; step <= kRollMusicSteps; ++step) {
        SetChannelLevel(kMusicChannel, RollMusicLevel(level, step));
        WaitMilliseconds(kRollMusicStepMs);
    }
    StopGameChannel(kMusicChannel);
}

}  // namespace

// A level of 25 gives 25 × 39 / 40 = 24 at step 1 and 0 at step 40; multiplying before dividing
// keeps the fraction from vanishing.
int RollMusicLevel(int level, int step) {
    return std::max(0, level * (kRollMusicSteps - step) / kRollMusicSteps);
}

void screens::ShowEndingRoll() {
    const int count = CurrentSystemLayout().endingCount;
    if (count <= 0) return;
    ScreenPicture picture;
    ScreenSprites sprites;
    DxDraw::DxSprite* sprite = sprites.Add(nullptr, nullptr, DxDraw::BLT_OPACITY, 0, 0, 0);
    for (int number = 1; number <= count; ++number) {
        ScreenPicture next = LoadScreenPicture(RollPictureName(number));
        // The sprite is pointed at the new picture before the assignment below lets go of the old
        // one.
        sprite->SetSurface(next.get());
        sprite->SetCell(nullptr);
        picture = std::move(next);
        FadeRollIn(*sprite);
        HoldUnlessInput(number == count ? kRollLastHoldMs : kRollHoldMs);
        FadeRollOut(*sprite);
    }
    FadeMusicOut();
}

}  // namespace game
