/*
 * Puts pictures from the script archive on the screen as sprites and paces the frames in which a
 * screen waits. Add turns a picture, or a cell cut from it, into a sprite under SceneParent and
 * remembers it, so that blend and visibility can change for the whole set until Clear destroys it.
 * The waits step frames themselves and then look at the input again.
 */
#include "game/screen_sprite.h"

#include "dxdraw/draw_tree.h"
#include "game/game_archives.h"
#include "game/scene.h"
#include "game/script_picture.h"
#include "lib/assert.h"
#include "lib/frame_input.h"

namespace game {

ScreenPicture LoadScreenPicture(std::u16string_view name) {
    return ScreenPicture(LoadScriptPicture(Archives().script, name, false));
}

DxDraw::SPRITECELL PictureCell(int left, int top, int width, int height) {
    DxDraw::SPRITECELL cell{};
    // Sizes are narrowed to 16 bits, so neither may exceed 32767.
    cell.width = static_cast<int16_t>(width);
    cell.height = static_cast<int16_t>(height);
    cell.left = left;
    cell.top = top;
    // The far edges lie one past the cell: left 100 and width 50 give right 150, the last column
    // being 149.
    cell.right = left + width;
    cell.bottom = top + height;
    return cell;
}

DxDraw::BLTPARAMS BlendOf(uint32_t mode, int level) {
    DxDraw::BLTPARAMS params{};
    params.flags = mode;
    params.level = static_cast<int16_t>(level);
    return params;
}

DxDraw::DxSprite* ScreenSprites::Add(DxDraw::DxSurface32* picture, const DxDraw::SPRITECELL* cell, uint32_t mode,
                                     int level, int x, int y) {
    DxDraw::DxDrawGroup* screen = SceneParent();
    TAMSEL_ASSERT(screen != nullptr, "script/scr_gui", 0);
    auto* sprite = new DxDraw::DxSprite(picture, cell, mode);
    sprite->SetParams(BlendOf(mode, level));
    sprite->SetPosition(x, y);
    // The set destroys this sprite in Clear, so a caller must not destroy the returned pointer
    // itself.
    m_sprites.push_back(sprite);
    if (screen != nullptr) screen->AddChild(sprite);
    return sprite;
}

void ScreenSprites::Clear() {
    while (!m_sprites.empty()) {
        m_sprites.back()->Destroy();
        m_sprites.pop_back();
    }
}

void ScreenSprites::SetBlend(uint32_t mode, int level) {
    for (DxDraw::DxSprite* sprite : m_sprites) SetSpriteBlend(*sprite, mode, level);
}

void ScreenSprites::ShowAll(bool shown) {
    for (DxDraw::DxSprite* sprite : m_sprites) shown ? sprite->Show() : sprite->Hide();
}

void SetSpriteBlend(DxDraw::DxSprite& sprite, uint32_t mode, int level) { sprite.SetParams(BlendOf(mode, level)); }

void PlayerFrames::Next() {
    // The flag is never reset, so a newly built screen needs a fresh PlayerFrames for its unmarked
    // first frame.
    if (m_bShown) lib::MarkWaitingForPlayer();
    m_bShown = true;
    lib::FrameStep();
}

void WaitMouseReleased() {
    while ((lib::Input().Held & lib::kInputMouseButtons) != 0) lib::FrameStep();
}

bool LeftPressed() { return (lib::Input().Pressed & lib::kInputLeftButton) != 0; }
bool RightPressed() { return (lib::Input().Pressed & lib::kInputRightButton) != 0; }

void HoldUnlessInput(uint32_t ms) {
    lib::MillisecondTimer timer;
    timer.Start();
    while (!timer.Elapsed(ms)) {
        lib::FrameStep();
        // Tested only after a step, so the press that led here does not end the hold.
        if ((lib::Input().Pressed & lib::kInputClickOrKey) != 0) return;
    }
}

}  // namespace game
