// game/scene.h — the scene of a scenario run: what the player sees while a script plays.
//
// Built by the outermost ScriptStateGroup_App::Run and torn down when it returns, in the
// screen's group:
//   scene group      24 layers, layer 0 at the bottom; the stage sprite is in layer 0,
//                    the message window in layer 23
//   overlay group    above the scene: two hidden full-screen sprites, one black and one
//                    white, for the screens that fade over the game (made when first
//                    asked for, in their places at the bottom of the group)
// The stage surface is where the picture commands compose the next picture; the stage
// sprite shows a copy of it once the picture is committed.  Outside a run every accessor
// answers null.  Main thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace DxDraw {
class DxDrawGroup;
class DxSurface32;
class DxSurfaceSprite32;
}  // namespace DxDraw

namespace game {

inline constexpr int kSceneLayerCount = 24;
inline constexpr int kStageLayer = 0;
inline constexpr int kMessageWindowLayer = 23;
inline constexpr int kStageWidth = 800;
inline constexpr int kStageHeight = 600;

// StageFlags bits.
inline constexpr uint32_t kStagePlainColour = 1;     // the stage was cleared to a colour
inline constexpr uint32_t kStagePicturePending = 2;  // a composed picture is not shown yet

// The message window as the scene knows it.  The message window module makes it (see
// SetMessageWindowFactory) in layer 23, hidden; the scene deletes it at the tear-down.
class SceneMessageWindow {
public:
    virtual ~SceneMessageWindow() = default;
    // Hides the window (END).
    virtual void Hide() = 0;
    // Closes the window at once, without its effect (the stop-and-clear request).
    virtual void CloseAtOnce() = 0;
};

// Makes the message window inside `layer` (layer 23) as a run's scene wants it: 800 × 200
// with margins 8, 24, 44, 16 at (0, 400), its text in the configured face at size 32 with
// line spacing 3 and text flag 0x10, a character delay base of 10, the configured base
// colour applied, hidden.  Installed by the message window module.
using MessageWindowFactory = std::unique_ptr<SceneMessageWindow> (*)(DxDraw::DxDrawGroup& layer);
void SetMessageWindowFactory(MessageWindowFactory factory);

// The group the scene is built in (the screen); set at start-up, null at shutdown.
void SetSceneParent(DxDraw::DxDrawGroup* parent);
// That group: what is added to it after the scene stands over the whole scene; the
// screens shown around the story (the title, the logo, the album) put their sprites on
// top of it.  Null outside the game.
DxDraw::DxDrawGroup* SceneParent();

// Builds the scene: the stage surface filled black, StageFlags = kStagePlainColour, the
// window from the factory (none while no factory is installed).
void BuildScene();
// Releases everything BuildScene made, in the reverse order.  Nothing when no scene.
void TearDownScene();
bool SceneBuilt();

DxDraw::DxDrawGroup* SceneLayer(int index);
DxDraw::DxDrawGroup* OverlayGroup();
// The curtains: the first call of either makes both.
DxDraw::DxSurfaceSprite32* OverlayBlackSprite();
DxDraw::DxSurfaceSprite32* OverlayWhiteSprite();
DxDraw::DxSurface32* StageSurface();
DxDraw::DxSurfaceSprite32* StageSprite();
// The message window, or null (no scene, or no window module).
SceneMessageWindow* MessageWindow();

inline uint32_t StageFlags = 0;

// Fills the stage black (0x000000) or white (0xFFFFFF), opaque, copies it to the stage
// sprite and invalidates the sprite.
void ClearStageToColour(uint32_t rgb);
// Copies the stage surface to the stage sprite (blend mode 0) and invalidates the sprite.
void ShowStage();

}  // namespace game
