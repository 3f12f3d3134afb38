// game/thumbnail.h — the small picture a save stores of the scene being played.
//
// A full-screen background (a layered picture) whose base name has a picture of its own
// under "thumb/" (a .tif or a .png member) gives that picture; anything else gives the
// stage as the picture commands composed it (background and characters, without the
// message window).  Either is scaled to 140 × 105.
#pragma once

#include "dxdraw/dxsurface.h"
#include "game/save_records.h"
#include "lib/ref.h"

struct IArchive;

namespace game {

// The thumbnail of `stage` or of the thumb picture of `background` found in `script`;
// empty when there is no source at all (no stage, no thumb picture).  The script
// picture loader's failures are its fatal reports.
lib::Ref<DxDraw::DxSurface32> MakeThumbnail(const RESUMEITEM& background, IArchive* script,
                                            DxDraw::DxSurface32* stage);
// The thumbnail of the running scene: its background record, the game's script archive
// and the stage surface.
lib::Ref<DxDraw::DxSurface32> MakeThumbnail();

}  // namespace game
