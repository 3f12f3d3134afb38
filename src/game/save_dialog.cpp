#include "game/save_dialog.h"

#include <cstdio>
#include <utility>

#include "lib/message_box.h"
#include "lib/text.h"
#include "ui/caption.h"

namespace game {
namespace {

using Texts = ui::SaveDialogTexts;

constexpr size_t kCommentColumn = 30;                  // the comment is padded to 30 bytes
constexpr uint32_t kPreviewGrey = 0xFF808080;          // RGB(128,128,128), opaque
// A slot whose header is not a whole slot record: listed so that the player can delete
// it, never loaded.
constexpr char16_t kDamagedComment[] = u"（壊れたデータ）";

std::u16string SlotQuestion(int slot, std::u16string_view rest) {
    std::u16string text = lib::Utf8ToUtf16(std::to_string(slot));
    text += rest;
    return text;
}

bool AskYes(std::u16string_view caption, const std::u16string& text) {
    return lib::ShowMessageBox(std::u16string(caption), text, port::MsgButtons::YesNo, port::MsgIcon::Question) ==
           port::MsgAnswer::Yes;
}

// The stored thumbnail rows (bottom-up, bytes blue, green, red, T) as the preview's rows
// (top-down, red, green, blue, alpha).  The preview is opaque: the picture control shows
// the colours only.
void CopyThumbnail(const std::vector<uint8_t>& rows, std::vector<uint32_t>& preview) {
    constexpr int width = ui::SaveDialogScreen::kPreviewWidth;
    constexpr int height = ui::SaveDialogScreen::kPreviewHeight;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rows.data() + static_cast<size_t>(height - 1 - y) * kThumbnailStride;
        uint32_t* out = preview.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = row + 4 * x;
            out[x] = 0xFF000000u | uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2];
        }
    }
}

// At most `limit` UTF-16 units, never half of a surrogate pair: what the edit keeps.
std::u16string LimitChars(std::u16string text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t cut = limit;
    if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
    text.resize(cut);
    return text;
}

}  // namespace

std::string SlotListLine(bool marked, int slot, const SlotSummary& summary) {
    const char marker = marked ? '>' : ' ';
    char head[64];
    if (summary.state != SlotState::Saved) {
        std::snprintf(head, sizeof head, "%c%02d ----/--/-- --:--:-- ", marker, slot);
        if (summary.state == SlotState::Damaged) return head + lib::Utf16ToCp932(kDamagedComment);
        return std::string(head) + std::string(32, '-');
    }
    const SYSTEMTIME& t = summary.saveTime;
    std::snprintf(head, sizeof head, "%c%02d %04d/%02d/%02d %02d:%02d:%02d ", marker, slot, t.wYear, t.wMonth,
                  t.wDay, t.wHour, t.wMinute, t.wSecond);
    std::string line = head;
    line += summary.comment;
    if (summary.comment.size() < kCommentColumn) line.append(kCommentColumn - summary.comment.size(), ' ');
    line += ' ';
    return line;
}

SaveDialogModel::SaveDialogModel(SaveDatabase& db, SaveDialogMode mode, int lastIndex, SaveAction save)
    : m_db(db), m_mode(mode), m_nLastIndex(lastIndex), m_save(std::move(save)) {
    m_screen.loadMode = mode == kSaveDialogLoad;
    m_screen.fixEnabled = m_screen.loadMode;
    m_screen.preview.assign(ui::SaveDialogScreen::kPreviewWidth * ui::SaveDialogScreen::kPreviewHeight, kPreviewGrey);
    FillList();
    if (lastIndex >= 0 && lastIndex < kCount) {
        m_screen.selected = lastIndex;
        SelectionChanged();
    }
    SetFocus(false);
}

void SaveDialogModel::FillList() {
    const std::array<SlotSummary, kSlotCount> summaries = m_db.ReadSlotSummaries();
    m_screen.lines.resize(kCount);
    for (int row = 0; row < kCount; ++row) {
        m_states[row] = summaries[row].state;
        m_lines[row] = SlotListLine(row == m_nLastIndex, row + 1, summaries[row]);
        m_screen.lines[row] = lib::Utf16ToUtf8(lib::Cp932ToUtf16(m_lines[row]));
    }
    m_screen.selected = -1;
}

// The buttons, the edit and the preview follow the selected slot as the file has it now.
void SaveDialogModel::SelectionChanged() {
    const int row = m_screen.selected;
    if (row < 0) return;
    const int slot = row + 1;
    const SlotSummary summary = m_db.ReadSlotSummary(slot);
    const bool saved = summary.state == SlotState::Saved;
    if (m_mode == kSaveDialogLoad) {
        // A damaged slot cannot be loaded nor have its comment rewritten, but it can go.
        m_screen.okEnabled = saved;
        m_screen.fixEnabled = saved;
        m_screen.deleteEnabled = summary.state != SlotState::Empty;
    }
    SetComment(saved ? lib::Cp932ToUtf16(summary.comment) : std::u16string());
    ShowPreview(summary.state == SlotState::Empty ? 0 : slot);
}

void SaveDialogModel::ShowPreview(int slot) {
    std::optional<std::vector<uint8_t>> rows;
    if (slot != 0) rows = m_db.ReadSlotThumbnail(slot);
    if (rows && rows->size() >= static_cast<size_t>(kThumbnailStride) * kThumbnailHeight) {
        CopyThumbnail(*rows, m_screen.preview);
    } else {
        std::fill(m_screen.preview.begin(), m_screen.preview.end(), kPreviewGrey);
    }
    ++m_screen.previewRevision;
}

void SaveDialogModel::SetComment(std::u16string comment) {
    m_comment = LimitChars(std::move(comment), kCommentChars);
    m_screen.comment = lib::Utf16ToUtf8(m_comment);
    ++m_screen.commentRevision;
}

// Only the load mode follows the edit's focus: there OK stores the comment while the
// edit has it.
void SaveDialogModel::SetFocus(bool comment) { m_bCommentFocus = comment && m_mode == kSaveDialogLoad; }

bool SaveDialogModel::SelectedSlotIs(SlotState state) {
    return m_screen.selected >= 0 && m_db.ReadSlotSummary(m_screen.selected + 1).state == state;
}

ui::DialogInput SaveDialogModel::OnSelect(int row) {
    if (row < 0 || row >= kCount) return ui::DialogInput::BadValue;
    m_screen.selected = row;
    SelectionChanged();
    SetFocus(false);
    return ui::DialogInput::Done;
}

ui::DialogInput SaveDialogModel::OnSet(std::string_view name, std::string_view utf8Value) {
    if (name == Texts::kCommentControl) {
        SetComment(lib::Utf8ToUtf16(utf8Value));
        return ui::DialogInput::Done;
    }
    if (name == Texts::kFocusControl) {
        if (utf8Value != Texts::kFocusComment && utf8Value != Texts::kFocusList) return ui::DialogInput::BadValue;
        SetFocus(utf8Value == Texts::kFocusComment);
        return ui::DialogInput::Done;
    }
    return ui::DialogInput::NoSuchControl;
}

ui::DialogInput SaveDialogModel::OnPress(std::string_view caption) {
    const bool load = m_mode == kSaveDialogLoad;
    if (caption == ui::PlainCaption(Texts::kOk) || (!load && caption == ui::PlainCaption(Texts::kSaveOk))) {
        return PressOk();
    }
    if (caption == ui::PlainCaption(Texts::kCancel)) {
        Close(-1);
        return ui::DialogInput::Done;
    }
    if (caption == ui::PlainCaption(Texts::kFixComment) && load) {
        if (!m_screen.fixEnabled) return ui::DialogInput::BadValue;
        FixComment();
        SetFocus(false);
        return ui::DialogInput::Done;
    }
    if (caption == ui::PlainCaption(Texts::kDelete)) return DeleteSelected();
    if (caption == Texts::kDoubleClick) {
        DoubleClick();
        return ui::DialogInput::Done;
    }
    return ui::DialogInput::NoSuchControl;
}

ui::DialogInput SaveDialogModel::PressOk() {
    if (!m_screen.okEnabled) return ui::DialogInput::BadValue;
    if (m_mode == kSaveDialogSave) {
        SaveSelected();
        return ui::DialogInput::Done;
    }
    if (m_bCommentFocus) {
        // Enter in the comment edit: the comment is stored and the focus goes back to the
        // list, the dialog stays open.
        FixComment();
        SetFocus(false);
    } else if (SelectedSlotIs(SlotState::Saved)) {
        Close(m_screen.selected);
    }
    return ui::DialogInput::Done;
}

void SaveDialogModel::SaveSelected() {
    const int row = m_screen.selected;
    if (row < 0) return;
    const int slot = row + 1;
    if (m_db.SlotExists(slot) && !AskYes(u"上書き", SlotQuestion(slot, u"番のデータに上書きしてもよろしいですか？")))
        return;
    m_save(slot, m_comment);
    Close(row);
}

void SaveDialogModel::FixComment() {
    const int row = m_screen.selected;
    if (row < 0) return;
    m_db.UpdateComment(row + 1, m_comment);
    FillList();
    m_screen.selected = row;
    SelectionChanged();
}

ui::DialogInput SaveDialogModel::DeleteSelected() {
    if (!m_screen.deleteEnabled) return ui::DialogInput::BadValue;
    const int row = m_screen.selected;
    if (row < 0 || !m_db.SlotExists(row + 1)) return ui::DialogInput::Done;
    if (!AskYes(u"削除", SlotQuestion(row + 1, u"番のデータを削除してもよろしいですか？"))) return ui::DialogInput::Done;
    m_db.DeleteSlot(row + 1);
    FillList();
    // Nothing is selected now, so nothing may still show the deleted slot: the edit is
    // emptied and the preview is grey.
    SetComment({});
    ShowPreview(0);
    SetFocus(false);
    return ui::DialogInput::Done;
}

void SaveDialogModel::DoubleClick() {
    if (m_mode == kSaveDialogLoad && SelectedSlotIs(SlotState::Saved)) Close(m_screen.selected);
}

}  // namespace game
