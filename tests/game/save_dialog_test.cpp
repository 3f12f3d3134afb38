// The save and load dialog's model over a real save database: the list lines, the first
// selection and its marker, the buttons of the load mode, the overwrite and delete
// questions, the comment edit with Enter, and the preview.
#include <gtest/gtest.h>

#include <vector>

#include "../common/headless_fixture.h"
#include "game/save_dialog.h"
#include "save_fixture.h"

namespace {

using namespace save_test;
using game::SaveDialogModel;
using ui::DialogInput;

// Drives the save dialog's model by control name against a real database file, with no window.
// Save writes a slot straight to the database to set the scene, while Open builds the model with a
// save callback that logs each request in m_saves and then really writes the slot. Message box
// answers have to be queued before the press that raises the question. Rows, selections and
// results count from 0 and database slots from 1, so row 3 is slot 4.
class SaveDialogTest : public HeadlessTest {
protected:
    SaveDialogTest() : m_folder("tamsel_savedlg"), m_db((m_folder.Path() / "save.dat").string()) {
        // The fixed clock gives each save made through m_db the time 2026/12/25 07:30:15, which
        // the list lines are compared with.
        m_db.SetClock(FixedTime);
        game::GlobalData globals;
        m_db.LoadGlobals(globals);
    }
    void Save(int slot, std::u16string_view comment, int seed = 1) {
        SlotFixture fixture(seed);
        m_db.SaveSlot(slot, comment, fixture.content);
    }
    // The callback receives the slot number, not the row. It captures this, so the model must not
    // outlive the fixture. Seed 7 makes content written through the dialog differ from what Save
    // writes by default.
    SaveDialogModel Open(game::SaveDialogMode mode, int lastIndex) {
        return SaveDialogModel(m_db, mode, lastIndex, [this](int slot, std::u16string_view comment) {
            m_saves.push_back({slot, std::u16string(comment)});
            Save(slot, comment, 7);
        });
    }
    static std::string Cp932(std::u16string_view text) { return lib::Utf16ToCp932(text); }

    // Declared before m_db because the database path is built from it; destruction runs in
    // reverse, so the database object is gone before the folder is removed.
    TempFolder m_folder;
    game::SaveDatabase m_db;
    std::vector<std::pair<int, std::u16string>> m_saves;
};

TEST(SlotListLineTest, LinesOfSavedAndEmptySlots) {
    game::SlotSummary saved;
    saved.state = game::SlotState::Saved;
    // The third field is the day of the week, so this reads as March 4, not March 1.
    saved.saveTime = {2026, 3, 1, 4, 5, 6, 7, 0};
    saved.comment = lib::Utf16ToCp932(u"春の章");
    game::SlotSummary empty;
    game::SlotSummary full = saved;
    full.comment = std::string(32, 'c');
    // A saved comment is padded to 30 bytes and followed by one space: the three characters take 6
    // bytes in CP932, hence 24 spaces. A 32-byte comment exceeds the padding and is kept whole.
    struct Case {
        bool marked;
        int slot;
        const game::SlotSummary& summary;
        std::string line;
    } cases[] = {
        {false, 1, saved, " 01 2026/03/04 05:06:07 " + lib::Utf16ToCp932(u"春の章") + std::string(24, ' ') + " "},
        {true, 5, saved, ">05 2026/03/04 05:06:07 " + lib::Utf16ToCp932(u"春の章") + std::string(24, ' ') + " "},
        {false, 99, full, " 99 2026/03/04 05:06:07 " + std::string(32, 'c') + " "},
        {false, 7, empty, " 07 ----/--/-- --:--:-- --------------------------------"},
        {true, 10, empty, ">10 ----/--/-- --:--:-- --------------------------------"},
    };
    for (const Case& c : cases) EXPECT_EQ(game::SlotListLine(c.marked, c.slot, c.summary), c.line) << c.slot;
}

TEST_F(SaveDialogTest, TheListShowsSlots01To99AndMarksTheLastSaved) {
    Save(1, u"最初");
    m_db.QuickSave(SlotFixture(2).content);   // slot 91, through the scratch slot 100
    SaveDialogModel dialog = Open(game::kSaveDialogLoad, 0);
    ASSERT_EQ(dialog.Lines().size(), 99u);
    EXPECT_EQ(dialog.Lines()[0].substr(0, 24), ">01 2026/12/25 07:30:15 ");
    EXPECT_EQ(dialog.Lines()[90].substr(0, 4), " 91 ");
    EXPECT_EQ(dialog.Lines()[98].substr(0, 4), " 99 ");
    // The screen's lines are UTF-8, unlike the CP932 of Lines(): 24 bytes of marker, number and
    // time plus two characters of 3 bytes each make 30.
    EXPECT_EQ(dialog.Screen().lines[0].substr(0, 30), ">01 2026/12/25 07:30:15 最初");
    // Row 90 holds the later quick save and still has no marker, because the marker follows the
    // index given to Open.
    for (int row = 1; row < 99; ++row) EXPECT_EQ(dialog.Lines()[row][0], ' ') << row;
    EXPECT_EQ(dialog.Selected(), 0);
    EXPECT_EQ(dialog.Comment(), u"最初");
}

TEST_F(SaveDialogTest, WithNoLastSaveNothingIsSelectedOrMarked) {
    Save(3, u"x");
    SaveDialogModel dialog = Open(game::kSaveDialogLoad, -1);
    EXPECT_EQ(dialog.Selected(), -1);
    for (const std::string& line : dialog.Lines()) EXPECT_EQ(line[0], ' ') << line;
    // With nothing selected OK is accepted and does nothing, whereas on a selected empty slot it
    // is refused as BadValue.
    EXPECT_EQ(dialog.Press("OK"), DialogInput::Done);
    EXPECT_FALSE(dialog.Closed());
}

TEST_F(SaveDialogTest, LoadModeOnAnEmptySlotDisablesItsButtons) {
    Save(1, u"ある");
    SaveDialogModel dialog = Open(game::kSaveDialogLoad, 0);
    ASSERT_TRUE(dialog.Screen().okEnabled);
    ASSERT_EQ(dialog.Select(1), DialogInput::Done);
    EXPECT_FALSE(dialog.Screen().okEnabled);
    EXPECT_FALSE(dialog.Screen().fixEnabled);
    EXPECT_FALSE(dialog.Screen().deleteEnabled);
    EXPECT_EQ(dialog.Comment(), u"");
    // A double click on an empty slot is accepted without effect; only the disabled buttons answer
    // BadValue.
    EXPECT_EQ(dialog.Press("double-click"), DialogInput::Done);
    EXPECT_EQ(dialog.Press("OK"), DialogInput::BadValue);
    EXPECT_EQ(dialog.Press("修正"), DialogInput::BadValue);
    EXPECT_EQ(dialog.Press("削除"), DialogInput::BadValue);
    EXPECT_FALSE(dialog.Closed());
    // Back on the saved slot, a double click loads it.
    dialog.Select(0);
    EXPECT_TRUE(dialog.Screen().okEnabled);
    dialog.Press("double-click");
    ASSERT_TRUE(dialog.Closed());
    EXPECT_EQ(dialog.Result(), 0);
}

TEST_F(SaveDialogTest, OverwritingAsksAndNoKeepsTheDialogOpen) {
    Save(4, u"古い");
    SaveDialogModel dialog = Open(game::kSaveDialogSave, 3);
    EXPECT_EQ(dialog.Comment(), u"古い");
    EXPECT_EQ(dialog.Press("修正"), DialogInput::NoSuchControl);
    dialog.Set("comment", "新しい");
    port::headless::QueueAnswer(port::MsgAnswer::No);
    EXPECT_EQ(dialog.Press("OK"), DialogInput::Done);
    // An empty queue proves that the question was asked and took the No.
    EXPECT_EQ(port::headless::QueuedAnswers(), 0u);
    EXPECT_FALSE(dialog.Closed());
    EXPECT_TRUE(m_saves.empty());
    EXPECT_EQ(m_db.ReadSlotSummary(4).comment, Cp932(u"古い"));

    // The comment is not typed again: the save below must still carry the new text, so the edit
    // has to survive the refusal.
    port::headless::QueueAnswer(port::MsgAnswer::Yes);
    EXPECT_EQ(dialog.Press("セーブ"), DialogInput::Done);
    ASSERT_TRUE(dialog.Closed());
    EXPECT_EQ(dialog.Result(), 3);
    ASSERT_EQ(m_saves.size(), 1u);
    EXPECT_EQ(m_saves[0], (std::pair<int, std::u16string>{4, u"新しい"}));
}

TEST_F(SaveDialogTest, AnEmptySlotIsSavedWithoutAQuestion) {
    SaveDialogModel dialog = Open(game::kSaveDialogSave, -1);
    EXPECT_EQ(dialog.Press("OK"), DialogInput::Done);   // no selection: nothing
    EXPECT_TRUE(m_saves.empty());
    dialog.Select(8);
    dialog.Set("comment", "九");
    port::headless::QueueAnswer(port::MsgAnswer::No);   // would keep the dialog open if asked
    dialog.Press("OK");
    // The No is still queued, so no question was asked.
    EXPECT_EQ(port::headless::QueuedAnswers(), 1u);
    ASSERT_TRUE(dialog.Closed());
    EXPECT_EQ(dialog.Result(), 8);
    EXPECT_EQ(m_db.ReadSlotSummary(9).comment, Cp932(u"九"));
}

TEST_F(SaveDialogTest, EnterInTheCommentStoresItInsteadOfLoading) {
    Save(2, u"前");
    SaveDialogModel dialog = Open(game::kSaveDialogLoad, 1);
    dialog.Set("focus", "comment");
    EXPECT_TRUE(dialog.CommentHasFocus());
    dialog.Set("comment", "後の32文字までのコメント");
    // OK stands for Enter here. It stores the comment and takes the focus off the edit, which is
    // why the next OK loads.
    EXPECT_EQ(dialog.Press("OK"), DialogInput::Done);
    EXPECT_FALSE(dialog.Closed());
    EXPECT_FALSE(dialog.CommentHasFocus());
    EXPECT_EQ(m_db.ReadSlotSummary(2).comment, Cp932(u"後の32文字までのコメント"));
    // The comment starts at byte 24, and its first two characters take 2 bytes each in CP932.
    EXPECT_EQ(dialog.Lines()[1].substr(24, 4), "\x8C\xE3\x82\xCC");   // "後の", refilled
    EXPECT_EQ(dialog.Selected(), 1);
    // With the focus on the list OK loads.
    dialog.Press("OK");
    ASSERT_TRUE(dialog.Closed());
    EXPECT_EQ(dialog.Result(), 1);
}

TEST_F(SaveDialogTest, TheSaveModeIgnoresTheCommentFocus) {
    SaveDialogModel dialog = Open(game::kSaveDialogSave, 0);
    dialog.Set("focus", "comment");
    EXPECT_FALSE(dialog.CommentHasFocus());
    // A known control with an unknown value gives BadValue; an unknown control gives
    // NoSuchControl.
    EXPECT_EQ(dialog.Set("focus", "elsewhere"), DialogInput::BadValue);
    EXPECT_EQ(dialog.Set("title", "x"), DialogInput::NoSuchControl);
}

TEST_F(SaveDialogTest, TheCommentEditKeeps32Characters) {
    SaveDialogModel dialog = Open(game::kSaveDialogSave, 0);
    dialog.Set("comment", std::string(40, 'a'));
    EXPECT_EQ(dialog.Comment(), std::u16string(32, u'a'));
    // The limit counts characters, not bytes: 33 of these are 99 bytes in UTF-8 and still only the
    // last one is cut.
    dialog.Set("comment", lib::Utf16ToUtf8(std::u16string(33, u'漢')));
    EXPECT_EQ(dialog.Comment(), std::u16string(32, u'漢'));
}

TEST_F(SaveDialogTest, DeletingAsksThenRefillsTheListUnselected) {
    Save(6, u"消す");
    SaveDialogModel dialog = Open(game::kSaveDialogLoad, 5);
    port::headless::QueueAnswer(port::MsgAnswer::No);
    dialog.Press("削除");
    EXPECT_TRUE(m_db.SlotExists(6));
    EXPECT_EQ(dialog.Selected(), 5);

    port::headless::QueueAnswer(port::MsgAnswer::Yes);
    dialog.Press("削除");
    EXPECT_FALSE(m_db.SlotExists(6));
    EXPECT_EQ(dialog.Selected(), -1);
    // The marker stays on row 5 although the selection is now -1; the two are separate states.
    EXPECT_EQ(dialog.Lines()[5], ">06 ----/--/-- --:--:-- --------------------------------");
    EXPECT_EQ(dialog.Comment(), u"");
    for (uint32_t pixel : dialog.Screen().preview) ASSERT_EQ(pixel, 0xFF808080u);
    EXPECT_FALSE(dialog.Closed());
}

TEST_F(SaveDialogTest, ThePreviewShowsTheStoredThumbnailElseGrey) {
    SlotFixture withThumbnail(3);
    m_db.SaveSlot(1, u"絵", withThumbnail.content);
    SlotFixture without(4);
    // Dropping the header alone makes the slot count as having no thumbnail; the pixels are still
    // set.
    without.content.thumbnailHeader.reset();
    m_db.SaveSlot(2, u"無", without.content);
    SaveDialogModel dialog = Open(game::kSaveDialogLoad, 0);
    // Held by reference on purpose: the grey check at the end reads the same vector after Select
    // has refilled it.
    const std::vector<uint32_t>& preview = dialog.Screen().preview;
    ASSERT_EQ(preview.size(), 140u * 105u);
    // Top-left pixel of the preview: the last stored row (rows are bottom-up), blue
    // green red at bytes 0..2, shown opaque with red first.
    const uint8_t* topLeft = withThumbnail.pixels.data() + 104 * 560;
    // With seed 3, byte 104 * 560 = 58240 holds (58240 * 7 + 3) mod 256 = 0x83, followed by 0x8A
    // and 0x91, so the pixel is 0xFF838A91.
    EXPECT_EQ(preview[0], 0xFF000000u | uint32_t{topLeft[0]} << 16 | uint32_t{topLeft[1]} << 8 | topLeft[2]);
    const uint8_t* bottomRight = withThumbnail.pixels.data() + 139 * 4;
    EXPECT_EQ(preview[104 * 140 + 139],
              0xFF000000u | uint32_t{bottomRight[0]} << 16 | uint32_t{bottomRight[1]} << 8 | bottomRight[2]);
    const uint64_t shown = dialog.Screen().previewRevision;
    dialog.Select(1);
    // The revision has to change along with the picture.
    EXPECT_NE(dialog.Screen().previewRevision, shown);
    for (uint32_t pixel : preview) ASSERT_EQ(pixel, 0xFF808080u);
}

TEST_F(SaveDialogTest, ADamagedSlotCanBeDeletedButNotLoaded) {
    // A two-byte header is no whole save record, so the slot exists without being loadable. The
    // temporary connection closes at the end of this statement, before the dialog reads the file.
    RawDb(m_folder.Path() / "save.dat").Exec("INSERT INTO entry(number, header) VALUES(3, X'0011');");
    SaveDialogModel dialog = Open(game::kSaveDialogLoad, 2);
    EXPECT_FALSE(dialog.Screen().okEnabled);
    EXPECT_FALSE(dialog.Screen().fixEnabled);
    EXPECT_TRUE(dialog.Screen().deleteEnabled);
    EXPECT_EQ(dialog.Press("double-click"), DialogInput::Done);
    EXPECT_FALSE(dialog.Closed());
    port::headless::QueueAnswer(port::MsgAnswer::Yes);
    dialog.Press("削除");
    EXPECT_FALSE(m_db.SlotExists(3));
}

TEST_F(SaveDialogTest, CancelEndsWithMinusOne) {
    SaveDialogModel dialog = Open(game::kSaveDialogSave, 0);
    // The button is named by its label in half-width katakana, and the match depends on that
    // spelling.
    EXPECT_EQ(dialog.Press("ｷｬﾝｾﾙ"), DialogInput::Done);
    EXPECT_EQ(dialog.Result(), -1);
    EXPECT_TRUE(m_saves.empty());
}

}  // namespace
