#include "game/stage_commands.h"

#include <algorithm>
#include <optional>
#include <string>

#include "dxdraw/draw_tree.h"
#include "game/asset_names.h"
#include "game/character_picture.h"
#include "game/command_dispatch.h"
#include "game/game_archives.h"
#include "game/global_records.h"
#include "game/layered_picture.h"
#include "game/run_state.h"
#include "game/scene.h"
#include "game/scoped_view.h"
#include "game/script_state_app.h"
#include "game/settings.h"
#include "game/stage_state.h"
#include "game/timed_frames.h"
#include "lib/ascii_case.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "lib/ref.h"
#include "lib/trace.h"
#include "script/variables.h"

namespace game {
namespace {

using TextScript::NodeKind;
using TextScript::ScriptStateNode;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kOpaque = 255;
constexpr uint8_t kDrawSpeedFast = 1;
// The album keeps a picture by the first three characters of its name.

DxDraw::BLTPARAMS OpacityParams(int level) {
    DxDraw::BLTPARAMS params{};
    params.flags = DxDraw::BLT_OPACITY;
    params.level = static_cast<int16_t>(level);
    return params;
}

// The stage sprite shows the stage surface as it is, opaque.
void ShowStageOpaque() {
    StageSprite()->SetParams(DxDraw::BLTPARAMS{});
    ShowStage();
}

void ClearStageOpaque(uint32_t rgb) {
    StageSprite()->SetParams(DxDraw::BLTPARAMS{});
    ClearStageToColour(rgb);
}

// A sprite over the whole stage surface at level 0, on top of the stage sprite.
ScopedView<DxDraw::DxSprite> MakeFadeSprite() {
    ScopedView<DxDraw::DxSprite> sprite(new DxDraw::DxSprite(StageSurface(), nullptr, DxDraw::BLT_OPACITY));
    sprite->SetParams(OpacityParams(0));
    SceneLayer(kStageLayer)->AddChild(sprite.get());
    return sprite;
}

// Raises `sprite` from level 0 by `step` to 255 (the last step clamped), one frame per
// level.  A control code ends the fade; it is kept in `code`.  Returns the frames run.
int RaiseToFullLevel(DxDraw::DxSprite& sprite, int step, std::optional<ScriptException>& code) {
    int frames = 0;
    for (int level = 0;; level = std::min(level + step, kFullLevel)) {
        sprite.SetParams(OpacityParams(level));
        ++frames;
        try {
            lib::FrameStep();
        } catch (const ScriptException& exception) {
            code = exception;
            return frames;
        }
        if (level == kFullLevel) return frames;
    }
}

// The album entry of a picture name, added unless the album holds it in any letter case.
void AddAlbumEntry(std::u16string_view name) {
    const std::u16string_view entry = AlbumEntryOf(name);
    std::vector<std::u16string>& album = Globals().albumList;
    for (const std::u16string& held : album) {
        if (lib::EqualsIgnoreCase(held, entry)) return;
    }
    album.emplace_back(entry);
    lib::TraceEvent("album").Str("name", entry);
}

void TracePicture(std::string_view command, std::u16string_view name) {
    lib::TraceEvent("picture").Str("cmd", command).Str("name", name);
}

// GRP BLACK / WHITE: the fade, or the colour in one frame without effects.
void ShowPlainColour(bool white) {
    if (EffectsOn()) {
        if (white) {
            FadeToWhite();
        } else {
            FadeToBlack();
        }
        return;
    }
    ClearStageOpaque(white ? kWhite : kBlack);
    StageFlags |= kStagePlainColour;
    lib::FrameStep();
}

ScriptStateNode* ExecuteGrp(ScriptStateNode_App& node) {
    const std::u16string_view name = node.Arg(0);
    SetStageRecord(kStageOverlay, 0, u"");
    if (NamesPlainColour(name)) {
        // The record first: a fade cut short by a control code still leaves the colour.
        const bool white = lib::EqualsIgnoreCase(name, u"WHITE");
        SetStageRecord(kStageBackground, white ? kBackgroundWhite : kBackgroundBlack, u"");
        ShowPlainColour(white);
    } else {
        SetStageRecord(kStageBackground, kBackgroundLayered, name);
        AddAlbumEntry(name);
        ComposeLayeredPicture(Archives().script, name, StageSurface(), kGrpErrorPrefix);
        StageFlags |= kStagePicturePending;
    }
    TracePicture("GRP", name);
    return node.Next();
}

ScriptStateNode* ExecuteChr(ScriptStateNode_App& node) {
    const std::u16string_view name = node.Arg(0);
    SetStageRecord(kStageBackground, kBackgroundCharacter, name);
    SetStageRecord(kStageOverlay, 0, u"");
    DrawCharacterPicture(Archives().script, name, CharacterKind::Character, StageSurface());
    StageFlags |= kStagePicturePending;
    TracePicture("CHR", name);
    return node.Next();
}

ScriptStateNode* ExecuteChl(ScriptStateNode_App& node) {
    const std::u16string_view name = node.Arg(0);
    SetStageRecord(kStageOverlay, 1, name);
    DrawCharacterPicture(Archives().script, name, CharacterKind::Overlay, StageSurface());
    StageFlags |= kStagePicturePending;
    TracePicture("CHL", name);
    return node.Next();
}

// FLS n: n white flashes of 100 ms with 100 ms gaps, then a white stage.  The flash
// sprite is released however the command ends.
ScriptStateNode* ExecuteFlash(ScriptStateNode_App& node) {
    const int32_t count = TextScript::VariableStore().ValueOf(node.Arg(0), 0);
    lib::Ref<DxDraw::DxSurfaceSprite32> flash(new DxDraw::DxSurfaceSprite32(kStageWidth, kStageHeight));
    flash->Hide();
    flash->Fill(nullptr, kWhite, kOpaque);
    OverlayGroup()->AddChild(flash.get());
    for (int32_t i = 0; i < count; ++i) {
        flash->Show();
        WaitMilliseconds(kFlashMs);
        if (i == count - 1) break;
        flash->Hide();
        WaitMilliseconds(kFlashMs);
    }
    StageFlags |= kStagePlainColour;
    ClearStageOpaque(kWhite);
    flash.Reset();
    lib::FrameStep();
    TracePicture("FLS", node.Arg(0));
    return node.Next();
}

}  // namespace

bool EffectsOn() { return Config().settings.displaySpeed != kDrawSpeedFast && SkipMode == kSkipOff; }

void CommitStage() {
    if ((StageFlags & kStagePicturePending) == 0) return;
    std::optional<ScriptException> code;
    int frames = 0;
    if (EffectsOn()) {
        ScopedView<DxDraw::DxSprite> fade = MakeFadeSprite();
        const int step = (StageFlags & kStagePlainColour) != 0 ? kSlowFadeStep : kPictureFadeStep;
        frames = RaiseToFullLevel(*fade, step, code);
    }
    ShowStageOpaque();
    StageSprite()->Show();
    // Cleared before the last frame: the picture is on the stage sprite now, whatever
    // that frame raises.
    StageFlags = 0;
    lib::TraceEvent("show").Int("frames", frames);
    lib::FrameStep();
    if (code) throw *code;
}

// A control code passes on at once, with the stage left black (as the fade would have
// left it) rather than half faded.
void FadeToBlack() {
    StageFlags |= kStagePlainColour;
    DxDraw::DxSurfaceSprite32* stage = StageSprite();
    try {
        for (int level = kFullLevel;; level = std::max(level - kSlowFadeStep, 0)) {
            stage->SetParams(OpacityParams(level));
            lib::FrameStep();
            if (level == 0) break;
        }
    } catch (const ScriptException&) {
        ClearStageOpaque(kBlack);
        throw;
    }
    ClearStageOpaque(kBlack);
    lib::FrameStep();
}

// A control code ends the fade; the white stage is put on the stage sprite before the
// code passes on, so the stage never shows the picture under a white record.
void FadeToWhite() {
    StageFlags |= kStagePlainColour;
    StageSurface()->Fill(nullptr, kWhite, kOpaque);
    std::optional<ScriptException> code;
    {
        ScopedView<DxDraw::DxSprite> fade = MakeFadeSprite();
        RaiseToFullLevel(*fade, kSlowFadeStep, code);
    }
    ShowStageOpaque();
    if (code) throw *code;
    lib::FrameStep();
}

void RegisterStageCommands() {
    RegisterCommand(NodeKind::GRP, &ExecuteGrp);
    RegisterCommand(NodeKind::CHR, &ExecuteChr);
    RegisterCommand(NodeKind::CHL, &ExecuteChl);
    RegisterCommand(NodeKind::FLS, &ExecuteFlash);
}

}  // namespace game
