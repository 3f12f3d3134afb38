// game/screen_sprite.h — what the screens shown around the story share (the logo, the
// title and its menus, the manual, the ending roll, the album and the replay): sprites on
// top of the screen that go however the screen ends, the cells cut out of one picture,
// the blend of their fades, and the frames in which they wait for the player.
//
// A screen holds its pictures in `ScreenPicture`s declared before its `ScreenSprites`, so
// the sprites go first and no sprite ever shows a released picture.  Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "dxdraw/blt.h"
#include "dxdraw/dxsurface.h"
#include "lib/ref.h"

namespace DxDraw {
class DxSprite;
}  // namespace DxDraw

namespace game {

using ScreenPicture = lib::Ref<DxDraw::DxSurface32>;

// The picture `name` of the script archive; a missing one is the loader's fatal report.
ScreenPicture LoadScreenPicture(std::u16string_view name);

// The cell of `width` × `height` at (left, top) of a picture, hot spot 0, 0.
DxDraw::SPRITECELL PictureCell(int left, int top, int width, int height);
// The blend of the items, buttons and thumbnails cut out of a picture: drawn over what
// lies below by their own alpha, so a button with rounded corners shows the page around
// them (an opaque picture draws as a plain copy).
inline constexpr uint32_t kCellBlend = DxDraw::BLT_COPY | DxDraw::BLT_USEALPHA;

// Blend parameters of one mode word and level, the rest zero.
DxDraw::BLTPARAMS BlendOf(uint32_t mode, int level);

// The sprites of one screen, on top of the screen group (game/scene.h SceneParent), in
// the order made.  They are removed, last made first, by Clear and when the set goes.
class ScreenSprites {
public:
    ScreenSprites() = default;
    ~ScreenSprites() { Clear(); }
    ScreenSprites(const ScreenSprites&) = delete;
    ScreenSprites& operator=(const ScreenSprites&) = delete;

    // A sprite showing `cell` of `picture` (null cell: the whole picture; null picture:
    // nothing yet) at (x, y) with the blend `mode` and `level`.
    DxDraw::DxSprite* Add(DxDraw::DxSurface32* picture, const DxDraw::SPRITECELL* cell, uint32_t mode, int level,
                          int x, int y);
    void Clear();
    // Every sprite of the set with the blend `mode` and `level`.
    void SetBlend(uint32_t mode, int level);
    void ShowAll(bool shown);

    int Count() const { return static_cast<int>(m_sprites.size()); }
    DxDraw::DxSprite* operator[](int index) const { return m_sprites[index]; }

private:
    std::vector<DxDraw::DxSprite*> m_sprites;
};

// Sets the sprite's blend (repainted at the next frame).
void SetSpriteBlend(DxDraw::DxSprite& sprite, uint32_t mode, int level);

// The frames of a screen that waits for the player.  The first one draws what the screen
// has just built and is not marked; the others are marked as waits for the player, so
// the input script's `sync` stops at a screen that is on view.
class PlayerFrames {
public:
    void Next();

private:
    bool m_bShown = false;
};
// Frames until no mouse button is held.  They are not marked as waits for the player:
// the input script's `sync` after a click goes on to the screen the click opens.
void WaitMouseReleased();
// The left or the right button went down at this frame's read.
bool LeftPressed();
bool RightPressed();
// Frames until `ms` milliseconds have passed or a click or key arrives (Enter, Esc, a
// mouse button).  A timed hold, not a wait for the player.
void HoldUnlessInput(uint32_t ms);

}  // namespace game
