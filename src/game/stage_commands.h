// game/stage_commands.h — the picture commands and the stage's fades.
//
// GRP, CHR and CHL compose the next picture on the stage surface and leave it pending
// (StageFlags kStagePicturePending); the next message or choice shows it with
// CommitStage's cross-fade.  The plain colours (GRP BLACK / WHITE, FLS) are shown at
// once.  Each command keeps the background and overlay stage records current for a
// save.  Effects (the fades) are on when the drawing speed is not "fast" and the game
// does not skip; otherwise a picture appears in one frame.
//
// Every fade catches a control code arriving in one of its frames, removes the sprite it
// made, leaves the stage as the fade would have left it and throws the code again.
#pragma once

#include <cstdint>

namespace game {

// Level steps of the fades: after a plain colour the picture comes in slowly.
inline constexpr int kSlowFadeStep = 2;
inline constexpr int kPictureFadeStep = 16;
inline constexpr int kFullLevel = 255;
// FLS: how long the white flash and the dark gap between two flashes last.
inline constexpr uint32_t kFlashMs = 100;

// The drawing speed is not "fast" (DisplaySpeed ≠ 1) and the game does not skip.
bool EffectsOn();

// Shows a pending picture: with effects, a sprite over the stage surface fades in over
// the stage sprite (steps of 2 after a plain colour, else of 16, the last one 255, one
// frame each); then the stage sprite shows the picture.  Nothing when no picture is
// pending.
void CommitStage();
// Fades the stage sprite out to the black beneath it (levels 255, 253 … 1, 0) and leaves
// the stage black.
void FadeToBlack();
// Fades a white stage in over the picture (levels 0, 2 … 254, 255) and leaves it white.
void FadeToWhite();

// GRP, CHR, CHL and FLS.
void RegisterStageCommands();

}  // namespace game
