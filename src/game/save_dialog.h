// game/save_dialog.h — the model of the save and load dialog: the list of slots 1..99
// with their save time and comment, the selected slot's thumbnail, the comment edit and
// the buttons, in its two modes.
//
// Its contract with the input script (ui/dialog_model.h), trace name "save":
//   dialog select N              row N (slot N + 1), also gives the list the focus
//   dialog set comment TEXT      the comment edit's text (at most 32 characters kept)
//   dialog set focus comment     the comment edit has the keyboard focus (load mode:
//                                OK then stores the comment, as Enter in the edit does)
//   dialog set focus list        the focus is back on the list
//   dialog press OK              the default button, whatever it reads ("セーブ" in save
//                                mode, which is accepted as well)
//   dialog press ｷｬﾝｾﾙ | 修正 | 削除 | double-click
// A disabled button cannot be pressed (BadValue); save mode has no "修正".  The overwrite
// and delete questions are message boxes, answered with `answer yes|no`.
//
// Every action that reads or writes a slot is one unit of work of the save database;
// its errors leave the action as ExceptionHandleT, and the dialog's loop passes them on.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "game/save_database.h"
#include "ui/dialog_model.h"
#include "ui/save_dialog_view.h"

namespace game {

enum SaveDialogMode : int {
    kSaveDialogSave = 0,
    kSaveDialogLoad = 1,
};

// The list line of slot `slot` (1..99): the marker, the slot number, the save time and
// the comment padded to 30 bytes; an empty slot gives dashes.  Code page 932.
std::string SlotListLine(bool marked, int slot, const SlotSummary& summary);

class SaveDialogModel final : public ui::DialogModel {
public:
    static constexpr int kCount = kSlotCount;    // slots listed: 1..99, never the quick slot 100
    static constexpr size_t kCommentChars = 32;  // what the comment edit takes
    // Writes slot `slot` with `comment` (the save mode's OK): the game's save of the
    // scene being played, or a test's.
    using SaveAction = std::function<void(int slot, std::u16string_view comment)>;

    // `lastIndex` is the row to select first and to mark with ">" (−1: none).
    SaveDialogModel(SaveDatabase& db, SaveDialogMode mode, int lastIndex, SaveAction save);
    const char* Name() const override { return "save"; }

    const ui::SaveDialogScreen& Screen() const { return m_screen; }
    SaveDialogMode Mode() const { return m_mode; }
    // The narrow (code page 932) list lines, row = slot − 1.
    const std::array<std::string, kCount>& Lines() const { return m_lines; }
    int Selected() const { return m_screen.selected; }
    const std::u16string& Comment() const { return m_comment; }
    bool CommentHasFocus() const { return m_bCommentFocus; }

protected:
    ui::DialogInput OnSelect(int row) override;
    ui::DialogInput OnSet(std::string_view name, std::string_view utf8Value) override;
    ui::DialogInput OnPress(std::string_view utf8Caption) override;

private:
    void FillList();
    void SelectionChanged();
    void ShowPreview(int slot);
    void SetComment(std::u16string comment);
    void SetFocus(bool comment);
    bool SelectedSlotIs(SlotState state);
    ui::DialogInput PressOk();
    void SaveSelected();
    void FixComment();
    ui::DialogInput DeleteSelected();
    void DoubleClick();

    SaveDatabase& m_db;
    SaveDialogMode m_mode;
    int m_nLastIndex;
    SaveAction m_save;
    std::array<std::string, kCount> m_lines;
    std::array<SlotState, kCount> m_states{};
    std::u16string m_comment;
    bool m_bCommentFocus = false;
    ui::SaveDialogScreen m_screen;
};

}  // namespace game
