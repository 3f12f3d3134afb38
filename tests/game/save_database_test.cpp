// The save database: the file a first start makes, the byte layout of every stored value,
// saves into empty and used slots, the quick-save rotation, loads, the comment update,
// and the refusals: values that do not fit, damaged slots, files that are not ours.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "game/save_database.h"
#include "game/save_values.h"
#include "lib/trace.h"
#include "port/port.h"
#include "save_fixture.h"

namespace {

using namespace save_test;
using game::SaveDatabase;

// Each test gets its own folder and a database object with a fixed clock. Results are checked
// through RawDb, which reads the file without the code under test, so a mistake shared by the
// writer and the reader of a value still shows.
class SaveDatabaseTest : public ::testing::Test {
protected:
    SaveDatabaseTest() : m_folder("tamsel_savedb"), m_file(m_folder.Path() / "save.dat"), m_db(m_file.string()) {
        // The save time goes into every slot header, so only a fixed clock lets the tests compare
        // its 16 bytes with FixedTime().
        m_db.SetClock(FixedTime);
        // The tests open the same file through RawDb while m_db is in use. A short limit turns a
        // lock left behind into a quick failure instead of a long wait.
        m_db.SetBusyTimeout(200);
    }
    // A first start: the file made with the default hero name.
    void Start() {
        // LoadGlobals does two jobs here: it finds no database and makes one from the values
        // passed in, and it gives m_db the successful read that StoreGlobals demands later.
        game::GlobalData globals;
        globals.heroName[0] = u"春人";
        globals.heroName[1] = u"高村";
        m_db.LoadGlobals(globals);
    }
    // Reads a T in the machine's byte order. The copy through memcpy is needed because a field in
    // the middle of a blob need not be aligned for T. The caller must make sure that offset +
    // sizeof(T) lies within the string.
    template <class T>
    static T At(const std::string& bytes, size_t offset) {
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }

    // The order of these three matters: members are initialised as declared, m_file is built from
    // m_folder and m_db from m_file. Destruction runs backwards, so the database object goes
    // before the folder object.
    TempFolder m_folder;
    fs::path m_file;
    SaveDatabase m_db;
};

TEST_F(SaveDatabaseTest, AFirstStartMakesTheTablesAndStoresTheDefaults) {
    // A file of zero bytes counts as a first start too, unlike the one-byte file in the test of
    // foreign files, which is refused.
    for (bool emptyFileLeftBehind : {false, true}) {
        // m_db lives through both passes, so the second one succeeds only if LoadGlobals looks at
        // the path afresh and does not hold on to the file deleted here.
        fs::remove(m_file);
        if (emptyFileLeftBehind) WriteFileBytes(m_file, "");
        Start();
        RawDb raw(m_file);
        // SQLite keeps the text of a CREATE TABLE statement, so this fixes column names, types and
        // order down to the spacing. An INTEGER PRIMARY KEY is the rowid itself and adds no index
        // row to the list.
        EXPECT_EQ(raw.Rows("SELECT sql FROM sqlite_master ORDER BY rowid;"),
                  (std::vector<std::vector<std::string>>{
                      {"CREATE TABLE global (id INTEGER PRIMARY KEY, name TEXT, value_text TEXT, value_bin BLOB)"},
                      {"CREATE TABLE entry (id INTEGER PRIMARY KEY, number INTEGER, header BLOB, backlog BLOB, value_data BLOB)"}}));
        EXPECT_EQ(raw.Rows("SELECT id, name, value_text FROM global ORDER BY id;"),
                  (std::vector<std::vector<std::string>>{{"1", "SCENE", "<null>"}, {"2", "ALBUM", "<null>"}, {"3", "COMMON", "<null>"}}));
        // A list is stored as zero-terminated names followed by one more zero, so an empty list is
        // that single zero byte and not NULL.
        EXPECT_EQ(raw.Value("SELECT value_bin FROM global WHERE name='SCENE';"), std::string(1, '\0'));
        EXPECT_EQ(raw.Value("SELECT value_bin FROM global WHERE name='ALBUM';"), std::string(1, '\0'));
        const std::string common = raw.Value("SELECT value_bin FROM global WHERE name='COMMON';");
        // 2308 = 4 bytes of last save index + 2 names of 64 UTF-16 units (128 bytes each) + 2048
        // bytes of flags. The parts start at 0, 4, 132 and 260. It is an ASSERT because the reads
        // below rely on the size.
        ASSERT_EQ(common.size(), 2308u);
        EXPECT_EQ(At<int32_t>(common, 0), -1);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(common.data() + 4)), u"春人");
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(common.data() + 132)), u"高村");
        EXPECT_EQ(common.substr(260), std::string(2048, '\0'));
        EXPECT_EQ(raw.Value("SELECT count(*) FROM entry;"), "0");
    }
}

TEST_F(SaveDatabaseTest, GlobalsRoundTripAndFlagsAreMostSignificantBitFirst) {
    Start();
    game::GlobalData globals;
    globals.lastSaveIndex = 4;
    globals.heroName[0] = std::u16string(70, u'名');   // kept to 63 characters
    globals.heroName[1] = u"B";
    // Flag n sits in byte n / 8 under the mask 0x80 >> (n % 8). Flag 0 gives byte 0, 0x80; flag 9
    // gives byte 1, 0x40; flag 16383 gives byte 2047, 0x01, the very last bit. The three values
    // are checked against the raw bytes below.
    for (int flag : {0, 9, 16383}) game::SetFlag(globals.readFlags, flag);
    globals.sceneList = {u"S01", u"ＳＣＥＮＥ二"};
    globals.albumList = {u"A01"};
    m_db.StoreGlobals(globals);
    EXPECT_TRUE(globals.sceneList.empty() && globals.albumList.empty()) << "the lists are emptied for the next run";

    RawDb raw(m_file);
    const std::string common = raw.Value("SELECT value_bin FROM global WHERE name='COMMON';");
    EXPECT_EQ(uint8_t(common[260 + 0]), 0x80);
    EXPECT_EQ(uint8_t(common[260 + 1]), 0x40);
    EXPECT_EQ(uint8_t(common[260 + 2047]), 0x01);
    // The 64th unit of the first name, at byte 130, must stay zero: of the 70 characters given, 63
    // are kept so that the terminator still fits.
    EXPECT_EQ(At<char16_t>(common, 4 + 63 * 2), u'\0');
    // Names are stored in the double-byte code page, not in UTF-16: 3 + 1 bytes for the first, 6 ×
    // 2 + 1 for the second and 1 for the end of the list make 18. The explicit length is needed
    // because the literal contains zeros.
    EXPECT_EQ(raw.Value("SELECT value_bin FROM global WHERE name='SCENE';"),
              std::string("S01\0\x82\x72\x82\x62\x82\x64\x82\x6D\x82\x64\x93\xF1\0\0", 18));
    EXPECT_EQ(raw.Value("SELECT value_bin FROM global WHERE name='ALBUM';"), std::string("A01\0\0", 5));

    game::GlobalData back;
    m_db.LoadGlobals(back);
    EXPECT_EQ(back.lastSaveIndex, 4);
    EXPECT_EQ(back.heroName[0], std::u16string(63, u'名'));
    EXPECT_EQ(back.heroName[1], u"B");
    EXPECT_EQ(std::memcmp(back.readFlags, globals.readFlags, sizeof back.readFlags), 0);
    // The memcmp above compares bytes only. This loop asks for every flag through IsFlagSet, which
    // would show a setter and a reader that disagree on the bit order. ASSERT stops at the first
    // wrong flag instead of reporting thousands.
    for (int flag = 0; flag < game::kReadFlagCount; ++flag)
        ASSERT_EQ(game::IsFlagSet(back.readFlags, flag), flag == 0 || flag == 9 || flag == 16383) << flag;
    EXPECT_EQ(back.sceneList, (std::vector<std::u16string>{u"S01", u"ＳＣＥＮＥ二"}));
    EXPECT_EQ(back.albumList, (std::vector<std::u16string>{u"A01"}));
}

TEST_F(SaveDatabaseTest, StoredValuesAreReadWithinTheirBounds) {
    Start();
    {
        RawDb raw(m_file);
        // COMMON of 6 bytes: the index and one character of the first name; SCENE without
        // its final zero.
        raw.Exec("UPDATE global SET value_bin=X'0700000041' WHERE name='COMMON';");
        // The last name has no terminator at all, so the reader has to end it at the length of the
        // blob.
        raw.Exec("UPDATE global SET value_bin=X'53303100533032' WHERE name='SCENE';");
        // A NULL value in a row that exists reads as an empty list. A missing COMMON row, by
        // contrast, makes the whole load fail in the next test.
        raw.Exec("UPDATE global SET value_bin=NULL WHERE name='ALBUM';");
    }
    game::GlobalData globals;
    globals.heroName[0] = u"XY";   // the default whose second character the stored value lacks
    globals.heroName[1] = u"Default";
    game::SetFlag(globals.readFlags, 5);
    m_db.LoadGlobals(globals);
    EXPECT_EQ(globals.lastSaveIndex, 7);
    // The stored value is laid over the default byte by byte. Its byte 0x41 replaces the low byte
    // of 'X' (0x0058), giving 0x0041, 'A'; the high byte and the 'Y' are beyond the stored value
    // and stay.
    EXPECT_EQ(globals.heroName[0], u"AY");
    EXPECT_EQ(globals.heroName[1], u"Default");
    // The stored value ends long before the flags at byte 260, so a flag set by the caller
    // survives the load.
    EXPECT_TRUE(game::IsFlagSet(globals.readFlags, 5));
    EXPECT_EQ(globals.sceneList, (std::vector<std::u16string>{u"S01", u"S02"}));
    EXPECT_TRUE(globals.albumList.empty());
}

TEST_F(SaveDatabaseTest, AFileThatIsNotOursIsReportedAndNeverWritten) {
    struct Case {
        const char* what;
        std::string setup;   // SQL run on a fresh database, or the raw bytes of the file
        bool rawBytes;
    };
    // The cases go from no database at all to one that has both tables but lacks a row. Even the
    // last is refused: a partly filled file is not completed with defaults, since that would write
    // to it.
    const Case cases[] = {
        {"a text file", "these are my notes, not a database\n", true},
        {"a file cut to its first byte", "\x97", true},
        {"another program's database", "CREATE TABLE notes (text TEXT);", false},
        {"our tables without the COMMON row",
         "CREATE TABLE global (id INTEGER PRIMARY KEY, name TEXT, value_text TEXT, value_bin BLOB);"
         "CREATE TABLE entry (id INTEGER PRIMARY KEY, number INTEGER, header BLOB, backlog BLOB, value_data BLOB);"
         "INSERT INTO global(name) VALUES('SCENE'); INSERT INTO global(name) VALUES('ALBUM');",
         false},
    };
    for (const Case& c : cases) {
        fs::remove(m_file);
        if (c.rawBytes) {
            WriteFileBytes(m_file, c.setup);
        } else {
            sqlite3* db = nullptr;
            sqlite3_open(m_file.c_str(), &db);
            sqlite3_exec(db, c.setup.c_str(), nullptr, nullptr, nullptr);
            // The connection has to be closed before the bytes are read below, so that they are
            // the settled state of the file.
            sqlite3_close(db);
        }
        const Bytes before = ReadFileBytes(m_file);
        // A new object for each case, since m_db could carry over what an earlier load left in it.
        SaveDatabase db(m_file.string());
        game::GlobalData globals;
        const std::string loadError = ErrorOf([&] { db.LoadGlobals(globals); });
        EXPECT_NE(loadError.find(m_file.string()), std::string::npos) << c.what << ": " << loadError;
        // The failed load must also block the store, or the defaults in `globals` would go into a
        // file that could not be read.
        const std::string storeError = ErrorOf([&] { db.StoreGlobals(globals); });
        EXPECT_FALSE(storeError.empty()) << c.what;
        EXPECT_EQ(ReadFileBytes(m_file), before) << c.what << ": the file must stay as it was";
        // A count of zero shows that the refusals left no unit open; one left open would keep
        // later writes from being committed.
        EXPECT_EQ(db.BeginCount(), 0);
    }
}

TEST_F(SaveDatabaseTest, SavingInsertsThenUpdatesTheSameRow) {
    Start();
    SlotFixture first(1), second(2);
    m_db.SaveSlot(5, u"はじめ", first.content);
    RawDb raw(m_file);
    EXPECT_EQ(raw.Rows("SELECT id, number, backlog FROM entry;"), (std::vector<std::vector<std::string>>{{"1", "5", "<null>"}}));
    const std::string header = raw.Value("SELECT header FROM entry WHERE number=5;");
    // The header is 4 bytes + comment 36 + time 16 + page 4 + bitmap header 40 + pixel area 65536
    // + 5 stage records of 32 = 65796. The offsets used below follow from this: 4, 40, 56, 60,
    // 100, and 65636 for the first record.
    ASSERT_EQ(header.size(), 65796u);
    EXPECT_EQ(At<uint32_t>(header, 0), 0u);
    EXPECT_EQ(std::string(header.data() + 4, 36), std::string("\x82\xCD\x82\xB6\x82\xDF") + std::string(30, '\0'));
    const game::SYSTEMTIME time = FixedTime();
    EXPECT_EQ(std::memcmp(header.data() + 40, &time, 16), 0);
    // SlotFixture gives its content the page 100 + seed, which is how the tests recognise whose
    // save a slot holds.
    EXPECT_EQ(At<int32_t>(header, 56), 101);
    const DxDraw::BITMAPINFOHEADER thumb = game::ThumbnailHeader();
    EXPECT_EQ(std::memcmp(header.data() + 60, &thumb, 40), 0);
    EXPECT_EQ(At<uint32_t>(header, 60), 40u);
    EXPECT_EQ(At<int32_t>(header, 64), 140);
    EXPECT_EQ(At<int32_t>(header, 68), 105);
    // The 140 × 105 picture takes 4 bytes per pixel, 58800 in all. The remaining 6736 bytes of the
    // fixed pixel area must be zero.
    EXPECT_EQ(std::memcmp(header.data() + 100, first.pixels.data(), first.pixels.size()), 0);
    EXPECT_EQ(header.substr(100 + 58800, 65536 - 58800), std::string(65536 - 58800, '\0'));
    // A record is one byte of kind and a name filled up with zeros. The literal is split because a
    // hex escape takes in every hex digit that follows, and the B of the name would become part of
    // the number.
    EXPECT_EQ(header.substr(65636, 32), std::string("\x02" "BG1") + std::string(28, '\0'));
    EXPECT_EQ(header.substr(65668, 32), std::string(32, '\0'));
    EXPECT_EQ(header.substr(65700, 32), std::string("\x01" "M1") + std::string(29, '\0'));
    EXPECT_EQ(header.substr(65764, 32), std::string("\x02" "SE1") + std::string(28, '\0'));
    // Each variable is its name, a zero and a little-endian int32: 3 + 4 = 7 bytes. Three of them
    // and the closing zero make 22. The values are seed × 10 + index, here 10, 11 and 12.
    EXPECT_EQ(raw.Value("SELECT value_data FROM entry WHERE number=5;"),
              std::string("V0\0\x0A\0\0\0V1\0\x0B\0\0\0V2\0\x0C\0\0\0\0", 22));

    // Saving again to a used slot must leave one row for it, with the page going from 101 to 102.
    // A second row with number 5 would make every lookup by slot ambiguous.
    m_db.SaveSlot(5, u"二回目", second.content);
    EXPECT_EQ(raw.Rows("SELECT id, number, backlog FROM entry;"), (std::vector<std::vector<std::string>>{{"1", "5", "<null>"}}));
    EXPECT_EQ(At<int32_t>(raw.Value("SELECT header FROM entry WHERE number=5;"), 56), 102);
}

TEST_F(SaveDatabaseTest, ALoadGivesBackThePageTheStageAndTheVariables) {
    Start();
    SlotFixture slot(3);
    m_db.SaveSlot(7, u"", slot.content);
    TextScript::VariableTable variables;
    variables.Insert(u"OLD", 1);
    const game::LoadedSlot loaded = m_db.LoadSlot(7, variables);
    EXPECT_EQ(loaded.page, 103);
    for (int i = 0; i < game::kResumeRecordCount; ++i)
        EXPECT_EQ(std::memcmp(&loaded.resume[i], &slot.content.resume[i], sizeof(game::RESUMEITEM)), 0) << i;
    // A load replaces the variable table and does not merge into it, so a variable from before the
    // load is gone.
    EXPECT_EQ(variables.Find(u"OLD"), nullptr);
    ASSERT_EQ(variables.Size(), 3u);
    EXPECT_EQ(variables.ValueOf(u"V2", -1), 32);

    SlotFixture empty(4, 0);
    m_db.SaveSlot(8, u"", empty.content);
    // A save without variables stores just the closing zero. Loading it must empty the table,
    // which still holds the three variables of slot 7 at this point.
    EXPECT_EQ(RawDb(m_file).Value("SELECT value_data FROM entry WHERE number=8;"), std::string(1, '\0'));
    m_db.LoadSlot(8, variables);
    EXPECT_EQ(variables.Size(), 0u);
}

TEST_F(SaveDatabaseTest, StageRecordsAreCopiedUpToTheirTerminatorAtMost31Bytes) {
    game::RESUMEITEM full;
    // This name has no terminator anywhere in its 31 bytes, so the copy must stop by count. It
    // keeps 30 characters and sets the last byte to zero.
    std::memset(&full, 'x', sizeof full);
    full.kind = 2;
    game::RESUMEITEM copy;
    game::CopyResumeItem(copy, full);
    EXPECT_EQ(copy.kind, 2);
    EXPECT_EQ(std::string(copy.name), std::string(30, 'x')) << "byte 31 is always the terminator";

    game::RESUMEITEM none = SlotFixture::Resume(0, "KEPT");
    // The target is filled with a non-zero pattern first; otherwise the zeros expected below could
    // simply have been there already.
    std::memset(&copy, 0x55, sizeof copy);
    game::CopyResumeItem(copy, none);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&copy), 32), std::string(32, '\0'))
        << "a record of kind 0 is stored as zeros";
}

TEST_F(SaveDatabaseTest, CommentsKeep32BytesAndTheUpdateClearsTheField) {
    Start();
    SlotFixture slot(1);
    struct Case {
        const char* what;
        std::u16string comment;
        std::string stored;
    };
    // The limit counts stored bytes, not characters. In the last case 31 bytes are taken and the
    // next character needs two; keeping it would give 33 bytes, and keeping half of it would leave
    // a broken character.
    const Case cases[] = {
        {"32 bytes", u"0123456789abcdef0123456789ABCDEF", "0123456789abcdef0123456789ABCDEF"},
        {"longer, cut at 32", u"0123456789abcdef0123456789ABCDEFGHIJ", "0123456789abcdef0123456789ABCDEF"},
        {"a double-byte character across byte 32 is left out", u"0123456789abcdef0123456789ABCDEあ",
         "0123456789abcdef0123456789ABCDE"},
    };
    for (const Case& c : cases) {
        m_db.SaveSlot(2, c.comment, slot.content);
        EXPECT_EQ(m_db.ReadSlotSummary(2).comment, c.stored) << c.what;
        // The field has 36 bytes for at most 32 of comment, so at least four zeros follow even the
        // longest one.
        const std::string field = RawDb(m_file).Value("SELECT header FROM entry WHERE number=2;").substr(4, 36);
        EXPECT_EQ(field, c.stored + std::string(36 - c.stored.size(), '\0')) << c.what;
    }
    const std::string before = RawDb(m_file).Value("SELECT header FROM entry WHERE number=2;");
    m_db.UpdateComment(2, u"新");
    const std::string after = RawDb(m_file).Value("SELECT header FROM entry WHERE number=2;");
    // The comment before this one was 31 bytes long and the new one takes 2. Without clearing the
    // field first, the tail of the old text would remain behind the new one.
    EXPECT_EQ(after.substr(4, 36), std::string("\x90\x56") + std::string(34, '\0'));
    EXPECT_EQ(after.substr(0, 4) + after.substr(40), before.substr(0, 4) + before.substr(40))
        << "only the comment changes";
    m_db.UpdateComment(3, u"nothing");   // an empty slot: nothing happens
    EXPECT_FALSE(m_db.SlotExists(3));
}

TEST_F(SaveDatabaseTest, TheQuickSaveRotation) {
    struct Case {
        const char* what;
        std::vector<int> used;      // quick slots in use before, each holding its own number as seed
        std::map<int, int> after;   // slot -> seed afterwards (seed 0: the new save)
    };
    // Saves move up by one slot and the new one takes 91. With all nine in use, the save in 99
    // drops out. A gap does not stop the move: 91, 92 and 94 become 92, 93 and 95, so the gap
    // moves along.
    const Case cases[] = {
        {"none in use", {}, {{91, 0}}},
        {"only 91", {91}, {{91, 0}, {92, 91}}},
        {"all of 91..99", {91, 92, 93, 94, 95, 96, 97, 98, 99},
         {{91, 0}, {92, 91}, {93, 92}, {94, 93}, {95, 94}, {96, 95}, {97, 96}, {98, 97}, {99, 98}}},
        {"a gap at 93", {91, 92, 94}, {{91, 0}, {92, 91}, {93, 92}, {95, 94}}},
    };
    for (const Case& c : cases) {
        fs::remove(m_file);
        Start();
        for (int slot : c.used) m_db.SaveSlot(slot, u"", SlotFixture(slot).content);
        // The result is a zero-based index, so slot 91 is 90, and -1 means that none is in use.
        // With the fixed clock all save times are equal, and the lowest used slot has to win the
        // tie.
        EXPECT_EQ(m_db.FindNewestQuickSlot(), c.used.empty() ? -1 : c.used.front() - 1) << c.what;
        m_db.QuickSave(SlotFixture(0).content);
        std::map<int, int> pages;
        for (auto& row : RawDb(m_file).Rows("SELECT number, header FROM entry;"))
            pages[std::stoi(row[0])] = At<int32_t>(row[1], 56) - 100;
        EXPECT_EQ(pages, c.after) << c.what;
        EXPECT_EQ(m_db.FindNewestQuickSlot(), 90) << c.what;
    }
}

TEST_F(SaveDatabaseTest, SummariesAndThumbnails) {
    Start();
    SlotFixture withThumbnail(1), without(2), otherThumbnail(3);
    without.content.thumbnailHeader.reset();
    otherThumbnail.content.thumbnailHeader->biWidth = 160;
    m_db.SaveSlot(1, u"一", withThumbnail.content);
    m_db.SaveSlot(2, u"二", without.content);
    m_db.SaveSlot(3, u"三", otherThumbnail.content);
    RawDb(m_file).Exec("INSERT INTO entry(number, header) VALUES(4, X'00112233');");

    // The vector counts from zero: [3] is slot 4 with its four-byte header and [4] is the unused
    // slot 5. ReadSlotSummary and ReadSlotThumbnail take the slot number itself.
    const auto summaries = m_db.ReadSlotSummaries();
    EXPECT_EQ(summaries[0].state, game::SlotState::Saved);
    EXPECT_EQ(summaries[0].comment, "\x88\xEA");
    EXPECT_EQ(summaries[0].saveTime.wYear, 2026);
    EXPECT_EQ(summaries[0].saveTime.wSecond, 15);
    EXPECT_EQ(summaries[3].state, game::SlotState::Damaged);
    EXPECT_EQ(summaries[4].state, game::SlotState::Empty);
    EXPECT_EQ(m_db.ReadSlotSummary(4).state, game::SlotState::Damaged);

    const auto pixels = m_db.ReadSlotThumbnail(1);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(*pixels, withThumbnail.pixels);
    // No thumbnail stored, a width of 160 instead of 140, a damaged header and an empty slot all
    // give an empty result rather than an error.
    for (int slot : {2, 3, 4, 5}) EXPECT_FALSE(m_db.ReadSlotThumbnail(slot).has_value()) << slot;
}

TEST_F(SaveDatabaseTest, ADamagedSlotIsNeverLoadedOrRewritten) {
    Start();
    RawDb raw(m_file);
    // The header has 2 bytes instead of 65796, while the variable list is a valid empty one, so
    // the refusal can only come from the header.
    raw.Exec("INSERT INTO entry(number, header, value_data) VALUES(6, X'0011', X'00');");
    TextScript::VariableTable variables;
    variables.Insert(u"KEEP", 9);
    EXPECT_FALSE(ErrorOf([&] { m_db.LoadSlot(6, variables); }).empty());
    EXPECT_EQ(variables.ValueOf(u"KEEP", 0), 9) << "a failed load changes nothing";
    EXPECT_FALSE(ErrorOf([&] { m_db.UpdateComment(6, u"x"); }).empty());
    EXPECT_EQ(raw.Value("SELECT hex(header) FROM entry WHERE number=6;"), "0011");

    SlotFixture slot(1);
    m_db.SaveSlot(7, u"", slot.content);
    // The bytes are the name "AB", its zero and a single byte of a value that needs four. The
    // header of this slot is good, so LoadSlot must decode the whole list before it touches the
    // caller's table.
    raw.Exec("UPDATE entry SET value_data=X'41420001' WHERE number=7;");   // breaks off in a value
    EXPECT_FALSE(ErrorOf([&] { m_db.LoadSlot(7, variables); }).empty());
    EXPECT_EQ(variables.ValueOf(u"KEEP", 0), 9);
    EXPECT_FALSE(ErrorOf([&] { m_db.LoadSlot(9, variables); }).empty()) << "an empty slot";
}

TEST_F(SaveDatabaseTest, WhatDoesNotFitIsRefusedBeforeAnythingIsWritten) {
    Start();
    SlotFixture old(1);
    m_db.SaveSlot(1, u"old", old.content);
    game::GlobalData globals;
    m_db.LoadGlobals(globals);
    const Bytes before = ReadFileBytes(m_file);

    SlotFixture longName(2), tooMany(3);
    longName.variables.Insert(std::u16string(132, u'N'), 1);
    // The names have 9 to 12 characters. With a zero and 4 bytes of value each, the 5000 records
    // come to 83890 bytes, well past the limit.
    for (int i = 0; i < 5000; ++i) tooMany.variables.Insert(lib::Utf8ToUtf16("VARIABLE" + std::to_string(i)), i);
    game::GlobalData longScene, longAlbum;
    // A valid name comes before the one that is too long, so a store that wrote names as it went
    // would be caught halfway.
    longScene.sceneList = {u"S1", std::u16string(32, u'S')};
    // 16 characters of two bytes are 32 bytes, one over the limit of 31: names are measured as
    // stored.
    longAlbum.albumList = {std::u16string(16, u'絵')};
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* expected;   // part of the message
    };
    const Case cases[] = {
        {"a variable name of 132 bytes", [&] { m_db.SaveSlot(1, u"new", longName.content); }, "131"},
        {"a quick save with that name", [&] { m_db.QuickSave(longName.content); }, "131"},
        {"variables past 65,536 bytes", [&] { m_db.SaveSlot(1, u"new", tooMany.content); }, "65536"},
        {"a scene name of 32 bytes", [&] { m_db.StoreGlobals(longScene); }, "31"},
        {"an album name of 16 double-byte characters", [&] { m_db.StoreGlobals(longAlbum); }, "31"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.run);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(ReadFileBytes(m_file), before) << c.what;
        EXPECT_EQ(m_db.BeginCount(), 0);
    }
    // Exactly the largest list that fits is saved.
    SlotFixture largest(3, 0);
    // 65535 / 10 gives 6553 records, or 65531 bytes with the closing zero; one more would need
    // 65541. The names run from V1000 to V7552, so each has four digits and none repeats, which
    // would shrink the list.
    const int records = (65536 - 1) / 10;   // "V" + 4 digits + zero + int32 = 10 bytes each
    for (int i = 0; i < records; ++i) largest.variables.Insert(lib::Utf8ToUtf16("V" + std::to_string(1000 + i % 9000)), i);
    m_db.SaveSlot(4, u"", largest.content);
    EXPECT_EQ(RawDb(m_file).Value("SELECT length(value_data) FROM entry WHERE number=4;"),
              std::to_string(records * 10 + 1));
}

TEST_F(SaveDatabaseTest, AFailedUnitRollsBackEvenWhenNested) {
    Start();
    SlotFixture old(1), fresh(2);
    m_db.SaveSlot(3, u"old", old.content);
    const auto before = RawDb(m_file).Slots();
    const std::string error = ErrorOf([&] {
        // SaveSlot and DeleteSlot open units of their own inside this one. Only the outermost may
        // commit, so the exception that leaves this scope must undo both writes although the inner
        // units ended normally.
        SaveDatabase::UnitOfWork outer(m_db);
        m_db.SaveSlot(3, u"new", fresh.content);
        m_db.DeleteSlot(1);
        EXPECT_EQ(m_db.BeginCount(), 1) << "the inner units have ended";
        throw ExceptionHandleT{0, "test", 1, nullptr, u"failed between two writes"};
    });
    EXPECT_EQ(error, "failed between two writes");
    EXPECT_EQ(m_db.BeginCount(), 0);
    EXPECT_EQ(RawDb(m_file).Slots(), before);
}

TEST_F(SaveDatabaseTest, StoringIsRefusedUntilTheGlobalsWereRead) {
    Start();
    // m_db has read this very file, but the permission to store belongs to the object that did the
    // reading, and this one has not.
    SaveDatabase fresh(m_file.string());
    game::GlobalData defaults;
    const Bytes before = ReadFileBytes(m_file);
    EXPECT_NE(ErrorOf([&] { fresh.StoreGlobals(defaults); }).find(m_file.string()), std::string::npos);
    EXPECT_EQ(ReadFileBytes(m_file), before);
}

TEST_F(SaveDatabaseTest, ASaveIsTracedAfterItsCommit) {
    Start();
    const fs::path trace = m_folder.Path() / "trace.jsonl";
    ASSERT_TRUE(lib::OpenTrace(trace.string()));
    m_db.SaveSlot(5, u"", SlotFixture(1).content);
    m_db.QuickSave(SlotFixture(2).content);
    // The trace has to be closed before it is read back, so that its last lines are in the file.
    lib::CloseTrace();
    const Bytes text = ReadFileBytes(trace);
    const std::string lines(text.begin(), text.end());
    EXPECT_NE(lines.find(R"("ev":"save")"), std::string::npos) << lines;
    EXPECT_NE(lines.find(R"("slot":5,"page":101,"quick":false})"), std::string::npos) << lines;
    EXPECT_NE(lines.find(R"("slot":91,"page":102,"quick":true})"), std::string::npos) << lines;
    EXPECT_EQ(lines.find(R"("slot":100)"), std::string::npos) << "the scratch save is not a save of its own";
}

}  // namespace

// TempFolder and fs are visible here, outside the unnamed namespace, because the using directive
// inside it carries over to the enclosing scope.
TEST(SaveDatabasePathTest, TheGamesDatabaseIsSaveDatInTheUserFolder) {
    TempFolder folder("tamsel_savedb_user");
    port::StartOptions options;
    options.backend = port::BackendKind::Headless;
    options.userDir = (folder.Path() / "user").string();
    ASSERT_TRUE(port::Start(options));
    // The database is asked for after port::Start, because its path comes from the user folder
    // given in the options. The test does not make that folder itself, so it must exist by the
    // time the load creates the file.
    game::SaveDatabase& db = game::TheSaveDatabase();
    EXPECT_EQ(db.Path(), options.userDir + "/save.dat");
    game::GlobalData globals;
    db.LoadGlobals(globals);
    EXPECT_TRUE(fs::exists(folder.Path() / "user" / "save.dat"));
    port::Stop();
}
