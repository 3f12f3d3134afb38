#include "game/save_paths.h"

#include "game/game_boxes.h"
#include "game/global_records.h"
#include "game/run_state.h"
#include "game/stage_state.h"
#include "game/thumbnail.h"
#include "lib/errors.h"
#include "script/interpreter_state.h"
#include "script/variables.h"
#include "ui/dialog_stack.h"

namespace game {
namespace {

constexpr char16_t kSavedNotice[] = u"セーブしました";
constexpr uint32_t kSavedNoticeMs = 2000;
constexpr char16_t kQuickLoadQuestion[] = u"ロードしてもよろしいですか？";

// What a save stores of the scene being played: the page, the thumbnail, the stage
// records and the variables as the last page break took them.  Holds the thumbnail for
// as long as the content points into it.
struct SceneSave {
    SceneSave() : thumbnail(MakeThumbnail()) {
        content.page = TextScript::CurrentPage;
        if (thumbnail) {
            content.thumbnailHeader = ThumbnailHeader();
            content.thumbnailPixels = {thumbnail->Bits(), thumbnail->Pitch() * thumbnail->Height()};
        }
        for (int i = 0; i < kStageRecordCount; ++i) CopyResumeItem(content.resume[i], StageRecord(i));
        content.variables = &TextScript::VariableSnapshot();
    }
    lib::Ref<DxDraw::DxSurface32> thumbnail;
    SlotContent content;
};

void SaveScene(int slot, std::u16string_view comment) {
    SceneSave save;
    TheSaveDatabase().SaveSlot(slot, comment, save.content);
}

// The modal dialog: frames go on while the player or the input script works it; the
// view's clicks are carried out between frames.
int RunSaveDialog(SaveDialogMode mode) {
    SaveDialogModel model(TheSaveDatabase(), mode, Globals().lastSaveIndex, SaveScene);
    ui::SaveDialogView view(model, model.Screen());
    return ui::RunModal(model, view, view.Actions());
}

// A menu command that comes while a dialog is open (the menu bar stays usable) would
// open a second one over it: the dialog is modal, so the command is refused.
bool DialogOpen() { return ui::TopDialog() != nullptr; }

}  // namespace

int ShowSaveDialog(SaveDialogMode mode) {
    const int result = RunSaveDialog(mode);
    if (mode == kSaveDialogSave && result != -1) Globals().lastSaveIndex = result;
    return result;
}

int ChooseSlotFromTitle() { return RunSaveDialog(kSaveDialogLoad); }

void SaveFromMenu() {
    if (DialogOpen()) return;
    if (ShowSaveDialog(kSaveDialogSave) != -1) ShowNotice(kSavedNotice, kSavedNoticeMs);
}

bool LoadFromMenu() {
    if (DialogOpen()) return false;
    const int index = ShowSaveDialog(kSaveDialogLoad);
    if (index == -1) return false;
    RequestedLoadSlot = index;
    return true;
}

void QuickSave() {
    if (TextScript::ReplayMode != 0) return;
    {
        SceneSave save;
        TheSaveDatabase().QuickSave(save.content);
    }
    ShowNotice(kSavedNotice, kSavedNoticeMs);
}

void QuickLoad() {
    if (AskYesNo(kQuickLoadQuestion) != 1) return;
    const int index = TheSaveDatabase().FindNewestQuickSlot();
    if (index == -1) return;
    RequestedLoadSlot = index;
    throw ScriptException{kScriptLoadSlot};
}

}  // namespace game
