#include "game/brand_logo.h"

#include <algorithm>

#include "dxdraw/draw_tree.h"
#include "game/screen_sprite.h"
#include "lib/frame_input.h"

namespace game {
namespace {

constexpr int kOpaque = 255;

// Runs the fade from `from` towards `to` one step a frame; a left click ends it at `to`.
void FadeLogo(DxDraw::DxSprite& logo, int from, int to) {
    const int step = to > from ? kLogoFadeStep : -kLogoFadeStep;
    for (int level = from;;) {
        SetSpriteBlend(logo, DxDraw::BLT_OPACITY, level);
        lib::FrameStep();
        if (level == to) return;
        level = LeftPressed() ? to : (step > 0 ? std::min(level + step, to) : std::max(level + step, to));
    }
}

}  // namespace

void screens::ShowBrandLogo() {
    ScreenPicture brand = LoadScreenPicture(u"brand");
    ScreenSprites sprites;
    DxDraw::DxSprite* logo = sprites.Add(brand.get(), nullptr, DxDraw::BLT_OPACITY, 0, 0, 0);
    FadeLogo(*logo, 0, kOpaque);
    HoldUnlessInput(kLogoHoldMs);
    FadeLogo(*logo, kOpaque, 0);
}

}  // namespace game
