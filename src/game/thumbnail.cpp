/*
 * Picks one source picture, the background's own thumb picture if there is one or else the stage,
 * and stretches it into a new surface; the overload without arguments feeds in the running scene's
 * objects.
 */
#include "game/thumbnail.h"

#include <cstring>
#include <string>

#include "archive/archive.h"
#include "game/game_archives.h"
#include "game/scene.h"
#include "game/script_picture.h"
#include "game/stage_state.h"
#include "lib/text.h"

namespace game {
namespace {

constexpr size_t kThumbBaseBytes = 3;   // the base of a background name: "BGA" of "BGA0000"

// The thumb picture of a layered background, when the archive has one as .tif or .png.
lib::Ref<DxDraw::DxSurface32> LoadThumbPicture(const RESUMEITEM& background, IArchive* script) {
    if (background.kind != kBackgroundLayered || script == nullptr) return {};
    // strnlen stops at a terminator or after three bytes, so a shorter name is used whole:
    // "BGA0000" gives "BGA", "BG" gives "BG".
    const std::string base(background.name, strnlen(background.name, kThumbBaseBytes));
    const std::u16string name = u"thumb/" + lib::Cp932ToUtf16(base);
    // Checked first because the loader, told that the picture may not be missing, would report its
    // absence as fatal.
    if (!script->Exists(name + u".tif") && !script->Exists(name + u".png")) return {};
    return lib::Ref<DxDraw::DxSurface32>(LoadScriptPicture(script, name, /*mayBeMissing=*/false));
}

}  // namespace

lib::Ref<DxDraw::DxSurface32> MakeThumbnail(const RESUMEITEM& background, IArchive* script,
                                            DxDraw::DxSurface32* stage) {
    lib::Ref<DxDraw::DxSurface32> thumb = LoadThumbPicture(background, script);
    // The raw pointer stays valid because thumb holds its reference until the scaling is done.
    DxDraw::DxSurface32* source = thumb ? thumb.get() : stage;
    if (source == nullptr || !source->HasPicture()) return {};
    lib::Ref<DxDraw::DxSurface32> result(new DxDraw::DxSurface32());
    if (!result->Create(kThumbnailWidth, kThumbnailHeight)) return {};
    result->ScaleBlt(DxDraw::RECT{0, 0, kThumbnailWidth, kThumbnailHeight}, source,
                     DxDraw::RECT{0, 0, source->Width(), source->Height()});
    return result;
}

lib::Ref<DxDraw::DxSurface32> MakeThumbnail() {
    return MakeThumbnail(StageRecord(kStageBackground), Archives().script, StageSurface());
}

}  // namespace game
