// ui/save_dialog_view.h — what the save and load dialog shows (SaveDialogScreen, kept
// current by its model in the game) and its Dear ImGui view.
//
// The view draws a modal window in the middle of the game window: the slot list in the
// fixed-pitch face so that the columns of its lines stay aligned, the thumbnail preview
// as a texture, the comment edit and the buttons.  It never calls the model while ImGui
// draws: a click only queues the action (ui/action_queue.h), and the modal loop hands the
// queue to the model after the frame, so that a question box or an error of the save
// database never runs inside the ImGui frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/action_queue.h"
#include "ui/dialog_model.h"
#include "ui/view_stack.h"

namespace ui {

// The dialog's texts and the names of its controls for the input script.
struct SaveDialogTexts {
    static constexpr char16_t kLoadCaption[] = u"ロード";
    static constexpr char16_t kSaveCaption[] = u"セーブ";
    static constexpr char16_t kOk[] = u"&OK";
    static constexpr char16_t kSaveOk[] = u"セーブ";   // the OK button in save mode
    static constexpr char16_t kCancel[] = u"ｷｬﾝｾﾙ";
    static constexpr char16_t kFixComment[] = u"修正";
    static constexpr char16_t kDelete[] = u"削除(&D)";
    static constexpr char16_t kSlotHeading[] = u"スロット";
    static constexpr char16_t kTimeHeading[] = u"更新日時";
    static constexpr char16_t kCommentHeading[] = u"コメント";
    static constexpr char16_t kCommentLabel[] = u"コメント入力";
    // `dialog press double-click`: a double click on the selected list row.
    static constexpr char kDoubleClick[] = "double-click";
    // `dialog set comment TEXT`: the comment edit's text.
    static constexpr char kCommentControl[] = "comment";
    // `dialog set focus comment|list`: which of the two has the keyboard focus (Enter in
    // the comment edit presses OK with the focus on the edit).
    static constexpr char kFocusControl[] = "focus";
    static constexpr char kFocusComment[] = "comment";
    static constexpr char kFocusList[] = "list";
};

// The state the view draws, written by the model only.
struct SaveDialogScreen {
    static constexpr int kPreviewWidth = 140;
    static constexpr int kPreviewHeight = 105;

    bool loadMode = false;
    std::vector<std::string> lines;   // UTF-8, one per slot
    int selected = -1;                // list row, −1 none
    bool okEnabled = true;
    bool fixEnabled = true;           // "修正" (load mode only; there is none in save mode)
    bool deleteEnabled = true;
    std::string comment;              // UTF-8 text of the comment edit
    uint64_t commentRevision = 0;     // changes whenever the model replaced `comment`
    // The preview: rows top-down, one 32-bit word per pixel, bytes red, green, blue, alpha.
    std::vector<uint32_t> preview;
    uint64_t previewRevision = 0;     // changes whenever `preview` changed
};

class SaveDialogView final : public View {
public:
    SaveDialogView(DialogModel& model, const SaveDialogScreen& screen);
    ~SaveDialogView() override;
    SaveDialogView(const SaveDialogView&) = delete;
    SaveDialogView& operator=(const SaveDialogView&) = delete;

    void Draw() override;
    // The player's actions of the last frame, for the modal loop to carry out.
    ActionQueue& Actions() { return m_actions; }

private:
    void DrawList();
    void DrawPreview();
    void DrawCommentEdit();
    void DrawButtons();
    void DrawDialogKeys();
    void Queue(std::function<void()> action) { m_actions.Push(std::move(action)); }

    DialogModel& m_model;
    const SaveDialogScreen& m_screen;
    ActionQueue m_actions;
    void* m_pTexture = nullptr;          // the preview, once made
    uint64_t m_nShownPreview = UINT64_MAX;
    uint64_t m_nShownComment = UINT64_MAX;
    char m_comment[32 * 4 + 1] = {};     // the edit's UTF-8 buffer: 32 characters
    bool m_bCommentActive = false;       // the edit had the keyboard focus last frame
    bool m_bFocusList = true;            // give the list the focus in the next frame
    bool m_bEditTookEnter = false;       // Enter of this frame was the comment edit's
};

}  // namespace ui
