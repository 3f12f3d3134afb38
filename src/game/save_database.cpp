// game/save_database.cpp — the units of work over save.dat and the statements they run.
//
// Every statement is run the same way: prepare, reset, bind, step, read the column while
// on the row, clear the bindings, release.  Records are built and checked before a unit
// opens the file, so a refused save writes nothing.
#include "game/save_database.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#include "game/save_values.h"
#include "lib/errors.h"
#include "lib/text.h"
#include "lib/trace.h"
#include "port/port.h"

namespace game {
namespace {

constexpr const char* kSource = "script/scr_gui";   // the source the error reports name
constexpr int kErrorType = 0;                        // a fatal error report

// [SECTION] Statements
constexpr const char16_t* kCreateGlobal =
    u"CREATE TABLE global (id INTEGER PRIMARY KEY, name TEXT, value_text TEXT, value_bin BLOB);";
constexpr const char16_t* kCreateEntry =
    u"CREATE TABLE entry (id INTEGER PRIMARY KEY, number INTEGER, header BLOB, backlog BLOB, value_data BLOB);";
// Only the name is set, so value_bin stays NULL until WriteGlobalRows fills it. The writes below
// are UPDATEs by name and store nothing unless these rows exist.
constexpr const char16_t* kInsertGlobal = u"INSERT INTO global(name) VALUES(?);";
constexpr const char16_t* kGlobalNames[] = {u"SCENE", u"ALBUM", u"COMMON"};   // ids 1, 2, 3
constexpr const char16_t* kFindTable = u"SELECT name FROM sqlite_master WHERE type='table' AND name=?;";
constexpr const char16_t* kAnySchemaEntry = u"SELECT name FROM sqlite_master;";
constexpr const char16_t* kWriteCommon = u"UPDATE global SET value_bin=? WHERE name='COMMON';";
constexpr const char16_t* kReadCommon = u"SELECT value_bin FROM global WHERE name='COMMON';";
constexpr const char16_t* kWriteScene = u"UPDATE global SET value_bin=? WHERE name='SCENE';";
constexpr const char16_t* kReadScene = u"SELECT value_bin FROM global WHERE name='SCENE';";
constexpr const char16_t* kWriteAlbum = u"UPDATE global SET value_bin=? WHERE name='ALBUM';";
constexpr const char16_t* kReadAlbum = u"SELECT value_bin FROM global WHERE name='ALBUM';";
constexpr const char16_t* kSlotExists = u"SELECT number FROM entry WHERE number=?;";
constexpr const char16_t* kRenumber = u"UPDATE entry SET number=? WHERE number=?;";
constexpr const char16_t* kReadHeader = u"SELECT header FROM entry WHERE number=?;";
constexpr const char16_t* kUpdateHeader = u"UPDATE entry SET header=? WHERE number=?;";
constexpr const char16_t* kInsertHeader = u"INSERT INTO entry(number,header) VALUES(?,?);";
constexpr const char16_t* kClearBacklog = u"UPDATE entry SET backlog=? WHERE number=?;";
constexpr const char16_t* kWriteVariables = u"UPDATE entry SET value_data=? WHERE number=?;";
constexpr const char16_t* kReadVariables = u"SELECT value_data FROM entry WHERE number=?;";
constexpr const char16_t* kDeleteSlot = u"DELETE FROM entry WHERE number=?;";

[[noreturn]] void Fail(int line, std::u16string message) {
    throw ExceptionHandleT{kErrorType, kSource, line, nullptr, std::move(message)};
}

// Both bounds are inclusive. The caller passes its own __LINE__, so the report points at the
// refused call and not at this helper.
void RequireSlot(int slot, int last, int line) {
    if (slot < kFirstSlot || slot > last)
        Fail(line, u"セーブスロット番号が範囲外です: " + lib::Utf8ToUtf16(std::to_string(slot)) + u"\n");
}

// tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. SYSTEMTIME puts the
// day of the week before the day of the month, hence the order of the initialisers.
SYSTEMTIME LocalTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::tm local = *std::localtime(&seconds);   // the main thread is the only caller
    return SYSTEMTIME{uint16_t(local.tm_year + 1900), uint16_t(local.tm_mon + 1), uint16_t(local.tm_wday),
                      uint16_t(local.tm_mday), uint16_t(local.tm_hour), uint16_t(local.tm_min),
                      uint16_t(local.tm_sec), uint16_t(millis)};
}

// A view only: the memory behind it has to outlive every use of the span.
std::span<const uint8_t> Bytes(const void* data, size_t size) {
    return {static_cast<const uint8_t*>(data), size};
}

}  // namespace

// Also the pattern that ReadSlotThumbnail compares byte for byte, zero fields included. Changing
// any field here makes the thumbnails already stored unreadable.
DxDraw::BITMAPINFOHEADER ThumbnailHeader() {
    DxDraw::BITMAPINFOHEADER header{};
    header.biSize = sizeof(DxDraw::BITMAPINFOHEADER);
    header.biWidth = kThumbnailWidth;
    header.biHeight = kThumbnailHeight;
    header.biPlanes = 1;
    header.biBitCount = 32;
    return header;
}

// [SECTION] One statement on the open connection

class SaveDatabase::Query {
public:
    // If preparing fails, the throw leaves the constructor, so the destructor does not run and
    // never touches the empty statement.
    Query(const SaveDatabase& db, const char16_t* sql) : m_db(db) {
        SQLite3Statement* statement = nullptr;
        const int result = db.m_pDB->Prepare(&statement, sql);
        if (result != SQLITE_OK) throw db.DatabaseError(__LINE__, result);
        m_pStatement.Reset(statement);
        m_pStatement->Reset();
    }
    // Clears the bindings while the statement is still held; the member releases it afterwards. A
    // Query has to be gone before the unit closes the connection it refers to.
    ~Query() { m_pStatement->ClearBindings(); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // The binders return the query itself, so a statement can be prepared, bound and run in one
    // expression. SQLite numbers parameters from 1.
    Query& Int(int index, int value) {
        Check(m_pStatement->BindInt(index, value));
        return *this;
    }
    // The bytes must stay valid until the statement has stepped.
    Query& Blob(int index, std::span<const uint8_t> bytes) {
        Check(m_pStatement->BindBlob(index, bytes.data(), int(bytes.size())));
        return *this;
    }
    Query& Text(int index, const char16_t* text) {
        Check(m_pStatement->BindText(index, text));
        return *this;
    }
    // Back to the start, the bindings kept.
    void Reset() { m_pStatement->Reset(); }
    // True on a row, false at the end; any other result is an error.
    bool Step() {
        const int result = m_pStatement->Step();
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        throw m_db.DatabaseError(__LINE__, result);
    }
    // Runs a statement that changes rows; the number of rows it changed.
    int Run() {
        // One step carries a data-changing statement to its end. WriteGlobalRows uses the count to
        // notice a row that is not there.
        Step();
        return m_db.m_pDB->Changes();
    }
    // Column 0 of the current row (empty for NULL).
    std::span<const uint8_t> Column() {
        // The pointer is fetched before the length, the order SQLite advises. The bytes belong to
        // the statement and are valid only until it steps, resets or is released, so callers copy
        // or decode them while the Query lives.
        const void* blob = m_pStatement->ColumnBlob();
        const int bytes = m_pStatement->ColumnBytes();
        return blob ? Bytes(blob, size_t(bytes)) : std::span<const uint8_t>();
    }

private:
    // A value that cannot be bound (too large, out of memory) must not be stored as NULL.
    void Check(int result) const {
        if (result != SQLITE_OK) throw m_db.DatabaseError(__LINE__, result);
    }

    const SaveDatabase& m_db;
    lib::Ref<SQLite3Statement> m_pStatement;
};

// [SECTION] Opening, nesting, errors

SaveDatabase::SaveDatabase(std::string path) : m_path(std::move(path)), m_clock(LocalTime) {}

// A connection is held only while a unit is open, so destroying the object in the middle of one
// discards that unit's changes.
SaveDatabase::~SaveDatabase() {
    if (m_pDB) RollbackAndClose();
}

std::string SaveDatabase::Path() const {
    if (!m_path.empty()) return m_path;
    // No user folder: no path at all, rather than a save.dat in whatever the current folder is.
    const std::string folder = port::UserFolder();
    return folder.empty() ? std::string() : folder + kFileName;
}

// Units nest by counting: only the outermost Begin opens the file and starts a transaction. Begin,
// Begin, End, End takes the count through 1, 2, 1, 0, and the commit comes with the last step.
void SaveDatabase::Begin() {
    if (m_nBeginCount++ > 0) return;
    m_bDoomed = false;
    // Kept for the whole unit, so the error texts name the file that was opened.
    m_openPath = Path();
    lib::Ref<SQLite3> db(new SQLite3());
    if (m_openPath.empty() || db->Open(lib::Utf8ToUtf16(m_openPath), m_nBusyTimeoutMs) != SQLITE_OK) {
        // The count was already raised by the test at the top. Left at 1, it would make the next
        // Begin believe a unit is open and skip opening the file.
        m_nBeginCount = 0;
        Fail(__LINE__, u"セーブファイルを開けません\n");
    }
    m_pDB = std::move(db);
    // A plain BEGIN takes no lock in SQLite, so a file in use by another program usually shows up
    // at the first statement or at COMMIT and not here.
    const int result = m_pDB->Exec("BEGIN;");
    if (result != SQLITE_OK) {
        // The error is built first because its text comes from the connection, which
        // RollbackAndClose drops.
        ExceptionHandleT error = DatabaseError(__LINE__, result);
        m_nBeginCount = 0;
        RollbackAndClose();
        throw error;
    }
}

// An inner End only lowers the count; the outermost one commits and closes. Without an open unit
// it does nothing.
void SaveDatabase::End() {
    if (m_nBeginCount <= 0) return;
    if (--m_nBeginCount > 0) return;
    // An inner unit was abandoned and its exception caught before reaching the outer one.
    // Committing now would store half of the work, so everything is undone and the outer caller
    // learns of it by the throw.
    if (m_bDoomed) {
        RollbackAndClose();
        Fail(__LINE__, u"セーブファイルへの書き込みが途中で失敗したため、取り消しました\n");
    }
    // A failed COMMIT can leave the transaction open, hence the rollback. The count is already 0
    // here, so an Abandon that follows the throw returns at its first test.
    const int result = m_pDB->Exec("COMMIT;");
    if (result != SQLITE_OK) {
        ExceptionHandleT error = DatabaseError(__LINE__, result);
        RollbackAndClose();
        throw error;
    }
    m_pDB.Reset();
}

// Ends a unit without keeping its work. An inner Abandon cannot undo only its own part, because
// there is a single transaction: it marks the whole as doomed, and the outermost End or Abandon
// rolls back.
void SaveDatabase::Abandon() noexcept {
    if (m_nBeginCount <= 0) return;
    m_bDoomed = true;
    if (--m_nBeginCount > 0) return;
    RollbackAndClose();
}

void SaveDatabase::RollbackAndClose() noexcept {
    // After some I/O errors SQLite has rolled back already and this fails harmlessly; a
    // rollback that cannot finish leaves its journal, which the next open plays back.
    m_pDB->Exec("ROLLBACK;");
    m_pDB.Reset();
}

// Needs the connection still open, as the message is read from it. Busy and damaged files get a
// text the player can act on; other codes pass SQLite's own message through.
ExceptionHandleT SaveDatabase::DatabaseError(int line, int code) const {
    const std::u16string message = m_pDB->ErrorMessage();
    const std::u16string file = lib::Utf8ToUtf16(m_openPath);
    // For example, SQLITE_BUSY_SNAPSHOT is 517, or 0x205, and its low byte 5 is SQLITE_BUSY.
    switch (code & 0xFF) {   // the primary code of an extended one
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {kErrorType, kSource, line, nullptr,
                u"セーブファイル " + file + u" は他のプログラムが使用中です。そのプログラムを終了してからやり直してください (" +
                    message + u")\n"};
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return DamagedError(line, message);
    default:
        return {kErrorType, kSource, line, nullptr, message};
    }
}

// Serves SQLite's own corruption codes and also faults SQLite cannot see, such as a missing row or
// a blob of the wrong size. It only builds the error; the caller throws it.
ExceptionHandleT SaveDatabase::DamagedError(int line, std::u16string_view what) const {
    return {kErrorType, kSource, line, nullptr,
            u"セーブファイル " + lib::Utf8ToUtf16(m_openPath) + u" は壊れているか、このゲームのものではありません (" +
                std::u16string(what) + u")。ファイルには書き込みません\n"};
}

// [SECTION] The statements of the table

bool SaveDatabase::SlotRowExists(int slot) { return Query(*this, kSlotExists).Int(1, slot).Step(); }

// A slot without a row is skipped. The number column has no UNIQUE constraint, so the caller must
// have vacated `to` first, or two rows would share one number.
void SaveDatabase::Renumber(int from, int to) {
    if (!SlotRowExists(from)) return;
    Query(*this, kRenumber).Int(1, to).Int(2, from).Run();
}

// No value means there is no row, while an empty vector means a row whose header is NULL; callers
// treat the second as damaged by its size. The bytes are copied because the column's memory ends
// with the query.
std::optional<std::vector<uint8_t>> SaveDatabase::ReadHeader(int slot) {
    Query query(*this, kReadHeader);
    query.Int(1, slot);
    if (!query.Step()) return std::nullopt;
    const auto bytes = query.Column();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The header goes first because it creates the row when there is none; the two updates after it
// find the row by number and would otherwise change nothing. The struct is stored as raw memory,
// so its layout is the file format. Call it inside a unit, so that the statements take effect
// together.
void SaveDatabase::WriteSlot(int slot, const SAVEDATA2& header, const std::string& variables) {
    const auto headerBytes = Bytes(&header, sizeof header);
    // The row's existence only: stepping onto it reads no overflow page of the header.
    if (Query(*this, kReadHeader).Int(1, slot).Step())
        Query(*this, kUpdateHeader).Blob(1, headerBytes).Int(2, slot).Run();
    else
        Query(*this, kInsertHeader).Int(1, slot).Blob(2, headerBytes).Run();
    Query(*this, kClearBacklog).Int(2, slot).Run();   // parameter 1 unbound: NULL
    Query(*this, kWriteVariables).Blob(1, Bytes(variables.data(), variables.size())).Int(2, slot).Run();
}

// Goes from the general to the particular: any schema entry, then both tables, then the three
// named rows. Only a file that passes all of them is ours, and nothing is written on the way, so a
// foreign file stays as it was.
SaveDatabase::FileKind SaveDatabase::InspectFile() {
    // Preparing the first statement reads the file's header: a file that is not a
    // database fails here, before anything is written.
    // SQLite reads a file shorter than its first page as an empty database; only a file
    // with no bytes at all (missing, or left by a start interrupted before its first
    // commit) is made anew, anything else without our tables is someone else's.
    if (!Query(*this, kAnySchemaEntry).Step()) return FileHoldsBytes() ? FileKind::Foreign : FileKind::Empty;
    for (const char16_t* table : {u"global", u"entry"})
        if (!Query(*this, kFindTable).Text(1, table).Step()) return FileKind::Foreign;
    for (const char16_t* read : {kReadScene, kReadAlbum, kReadCommon})
        if (!Query(*this, read).Step()) return FileKind::Foreign;
    return FileKind::Ours;
}

// A size that cannot be read, as for a missing file, counts as no bytes.
bool SaveDatabase::FileHoldsBytes() const {
    std::error_code error;
    const auto size = std::filesystem::file_size(m_openPath, error);
    return !error && size > 0;
}

void SaveDatabase::CreateTables() {
    Query(*this, kCreateGlobal).Run();
    Query(*this, kCreateEntry).Run();
    Query insert(*this, kInsertGlobal);
    // The insertion order gives the rows their ids, since an INTEGER PRIMARY KEY in an empty table
    // counts up from 1. The statement is reused, and SQLite refuses new bindings on one that has
    // stepped until it is reset.
    for (const char16_t* name : kGlobalNames) {
        insert.Text(1, name);
        insert.Step();
        insert.Reset();
    }
}

// [SECTION] Global records

namespace {

// COMMON from memory: a hero name part longer than 63 characters keeps its first 63.
COMMONDATA EncodeCommon(const GlobalData& globals) {
    COMMONDATA common;
    // The struct is stored whole, so padding and the unused ends of the names must be zero and not
    // leftover memory.
    std::memset(&common, 0, sizeof common);
    common.LastSaveIndex = globals.lastSaveIndex;
    for (int part = 0; part < 2; ++part) {
        const std::u16string& name = globals.heroName[part];
        // One place is kept for the terminating zero that memset has already put there. A name of
        // 70 characters keeps 63; one of 5 keeps all 5 and is followed by zeros.
        const size_t kept = std::min(name.size(), size_t(kHeroNameChars - 1));
        std::memcpy(common.HeroName[part], name.data(), kept * sizeof(char16_t));
    }
    std::memcpy(common.ReadFlags, globals.readFlags, sizeof common.ReadFlags);
    return common;
}

}  // namespace

// Turns the records into the bytes of the three rows without touching the file. Encoding stops at
// the first list that fails, and `refused` then holds the offending name for the message.
SaveDatabase::GlobalRows SaveDatabase::EncodeGlobals(const GlobalData& globals) {
    GlobalRows rows;
    rows.common = EncodeCommon(globals);
    std::u16string refused;
    if (!EncodeNameList(globals.sceneList, rows.scene, refused) ||
        !EncodeNameList(globals.albumList, rows.album, refused))
        Fail(__LINE__, u"名前「" + refused + u"」が 31 バイトを超えるため、記録を書き込めません\n");
    return rows;
}

// The spans in the table point into `rows`, which therefore has to live until the last statement
// has stepped.
void SaveDatabase::WriteGlobalRows(const GlobalRows& rows) {
    struct Row {
        const char16_t* sql;
        std::span<const uint8_t> bytes;
    };
    const Row writes[] = {
        {kWriteCommon, Bytes(&rows.common, sizeof rows.common)},
        {kWriteScene, Bytes(rows.scene.data(), rows.scene.size())},
        {kWriteAlbum, Bytes(rows.album.data(), rows.album.size())},
    };
    // Exactly one row has to change. A count of 0 means the named row is gone, which an UPDATE
    // alone would pass over in silence.
    for (const Row& row : writes)
        if (Query(*this, row.sql).Blob(1, row.bytes).Run() != 1) throw DamagedError(__LINE__, u"global");
}

// Names are appended to the lists and do not replace them, so the lists should be empty on entry;
// StoreGlobals leaves them that way.
void SaveDatabase::ReadGlobalRows(GlobalData& globals) {
    // A short COMMON (an older or damaged file) keeps the defaults for what it lacks.
    COMMONDATA common = EncodeCommon(globals);
    {
        Query query(*this, kReadCommon);
        if (!query.Step()) throw DamagedError(__LINE__, u"COMMON");
        const auto bytes = query.Column();
        // Copies what both sides have: a blob of 10 bytes replaces the first 10 and leaves the
        // rest as encoded from `globals`, and the excess of a longer blob is ignored.
        std::memcpy(&common, bytes.data(), std::min(bytes.size(), sizeof common));
    }
    globals.lastSaveIndex = common.LastSaveIndex;
    for (int part = 0; part < 2; ++part) {
        const char16_t* name = common.HeroName[part];
        // The search ends at the first zero or after 63 characters, so a stored name without a
        // terminator cannot run on into the next field.
        globals.heroName[part].assign(name, std::find(name, name + kHeroNameChars - 1, u'\0'));
    }
    std::memcpy(globals.readFlags, common.ReadFlags, sizeof common.ReadFlags);

    for (auto [sql, list] : {std::pair{kReadScene, &globals.sceneList}, std::pair{kReadAlbum, &globals.albumList}}) {
        Query query(*this, sql);
        if (!query.Step()) throw DamagedError(__LINE__, sql == kReadScene ? u"SCENE" : u"ALBUM");
        for (std::u16string& name : DecodeNameList(query.Column())) list->push_back(std::move(name));
    }
}

// Works on a copy and hands it over last, so a failure leaves the caller's records as they were.
// The flag stays false in that case, and StoreGlobals then refuses to overwrite records that were
// never read.
void SaveDatabase::LoadGlobals(GlobalData& globals) {
    m_bGlobalsLoaded = false;
    GlobalData loaded = globals;
    UnitOfWork unit(*this);
    switch (InspectFile()) {
    case FileKind::Empty:
        // A missing file, or the empty one an interrupted first start left: made whole,
        // with the defaults stored, in one transaction.
        CreateTables();
        WriteGlobalRows(EncodeGlobals(loaded));
        break;
    case FileKind::Ours:
        ReadGlobalRows(loaded);
        break;
    case FileKind::Foreign:
        // Throwing before anything is written leaves the other program's file unchanged.
        throw DamagedError(__LINE__, u"global");
    }
    unit.End();
    // Only after End, because the commit can still fail and throw.
    globals = std::move(loaded);
    m_bGlobalsLoaded = true;
}

void SaveDatabase::StoreGlobals(GlobalData& globals) {
    // Its destructor empties the caller's lists on every way out, by return or by throw. It stands
    // before the first check so that a refused store clears them too; whoever needs the lists
    // afterwards has to load them again.
    struct EmptyLists {
        GlobalData& globals;
        ~EmptyLists() {
            globals.sceneList.clear();
            globals.albumList.clear();
        }
    } emptyLists{globals};
    if (!m_bGlobalsLoaded)
        Fail(__LINE__, u"セーブファイル " + lib::Utf8ToUtf16(Path()) +
                           u" を読めなかったため、記録を書き込みません (上書きすると保存済みの記録が失われます)\n");
    const GlobalRows rows = EncodeGlobals(globals);
    UnitOfWork unit(*this);
    WriteGlobalRows(rows);
    unit.End();
}

// [SECTION] Slots

SAVEDATA2 SaveDatabase::BuildHeader(std::u16string_view comment, const SlotContent& content) const {
    SAVEDATA2 header;
    // The whole struct goes into the file, so padding, an absent thumbnail and the space after a
    // short one are all stored as zeros.
    std::memset(&header, 0, sizeof header);
    WriteComment(header.comment, comment);
    header.saveTime = m_clock();
    header.page = content.page;
    // Without a thumbnail the stored bitmap header stays zero, which ReadSlotThumbnail's
    // comparison rejects, so such a slot reads back as having no picture.
    if (content.thumbnailHeader) {
        // Keeps the copy below inside the fixed array; a smaller picture is accepted.
        if (content.thumbnailPixels.size() > sizeof header.thumbnail)
            Fail(__LINE__, u"サムネイルが大きすぎるため、セーブできません\n");
        std::memcpy(header.thumbnailHeader, &*content.thumbnailHeader, sizeof header.thumbnailHeader);
        std::memcpy(header.thumbnail, content.thumbnailPixels.data(), content.thumbnailPixels.size());
    }
    for (int i = 0; i < kResumeRecordCount; ++i) CopyResumeItem(header.resume[i], content.resume[i]);
    return header;
}

// A null table is encoded like an empty one. The faults become messages that name the variable at
// which encoding stopped, and since this runs before the unit begins, the slot's previous save
// survives.
std::string SaveDatabase::EncodeSlotVariables(const SlotContent& content) const {
    static const TextScript::VariableTable kNone;
    std::string bytes;
    std::u16string refused;
    switch (EncodeVariables(content.variables ? *content.variables : kNone, bytes, refused)) {
    case VariableListFault::None:
        return bytes;
    case VariableListFault::NameTooLong:
        Fail(__LINE__, u"変数名「" + refused + u"」が 131 バイトを超えるため、セーブできません\n");
    case VariableListFault::ListTooLarge:
        Fail(__LINE__, u"変数が 65536 バイトに収まらないため、セーブできません (変数「" + refused + u"」以降)\n");
    }
    return bytes;
}

bool SaveDatabase::SlotExists(int slot) {
    UnitOfWork unit(*this);
    const bool exists = SlotRowExists(slot);
    unit.End();
    return exists;
}

namespace {

// A missing row gives the default summary and a header of the wrong size gives Damaged; neither
// throws, so one bad slot does not spoil the list of the others.
SlotSummary Summarize(const std::optional<std::vector<uint8_t>>& header) {
    SlotSummary summary;
    if (!header) return summary;
    if (header->size() != sizeof(SAVEDATA2)) {
        summary.state = SlotState::Damaged;
        return summary;
    }
    SAVEDATA2 head;
    // Only the leading part is copied and the rest of `head` stays uninitialised. The fields read
    // below must therefore lie within kSlotSummaryBytes.
    std::memcpy(&head, header->data(), kSlotSummaryBytes);
    summary.state = SlotState::Saved;
    summary.comment = ReadComment(head.comment);
    summary.saveTime = head.saveTime;
    return summary;
}

}  // namespace

SlotSummary SaveDatabase::ReadSlotSummary(int slot) {
    UnitOfWork unit(*this);
    const SlotSummary summary = Summarize(ReadHeader(slot));
    unit.End();
    return summary;
}

// One unit around the loop opens the file once and shows all slots in the same state. Slot 5 lands
// in element 4.
std::array<SlotSummary, kSlotCount> SaveDatabase::ReadSlotSummaries() {
    std::array<SlotSummary, kSlotCount> summaries;
    UnitOfWork unit(*this);
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) summaries[slot - 1] = Summarize(ReadHeader(slot));
    unit.End();
    return summaries;
}

std::optional<std::vector<uint8_t>> SaveDatabase::ReadSlotThumbnail(int slot) {
    UnitOfWork unit(*this);
    const auto header = ReadHeader(slot);
    unit.End();
    // The size is checked before the offsets below are used, so they cannot reach past the blob.
    if (!header || header->size() != sizeof(SAVEDATA2)) return std::nullopt;
    const DxDraw::BITMAPINFOHEADER expected = ThumbnailHeader();
    const uint8_t* stored = header->data() + offsetof(SAVEDATA2, thumbnailHeader);
    if (std::memcmp(stored, &expected, sizeof expected) != 0) return std::nullopt;
    const uint8_t* pixels = header->data() + offsetof(SAVEDATA2, thumbnail);
    return std::vector<uint8_t>(pixels, pixels + size_t(kThumbnailStride) * kThumbnailHeight);
}

// Deleting a slot that has no row changes nothing and is no error.
void SaveDatabase::DeleteSlot(int slot) {
    UnitOfWork unit(*this);
    Query(*this, kDeleteSlot).Int(1, slot).Run();
    unit.End();
}

// Reads the whole header, replaces the comment and writes it all back, so page, time, thumbnail
// and resume records are kept. An empty slot is left alone without an error.
void SaveDatabase::UpdateComment(int slot, std::u16string_view comment) {
    UnitOfWork unit(*this);
    if (auto bytes = ReadHeader(slot)) {
        if (bytes->size() != sizeof(SAVEDATA2)) throw DamagedError(__LINE__, u"size == sizeof(SAVEDATA2)");
        SAVEDATA2 header;
        std::memcpy(&header, bytes->data(), sizeof header);
        WriteComment(header.comment, comment);
        Query(*this, kUpdateHeader).Blob(1, Bytes(&header, sizeof header)).Int(2, slot).Run();
    }
    unit.End();
}

void SaveDatabase::SaveSlot(int slot, std::u16string_view comment, const SlotContent& content) {
    RequireSlot(slot, kLastSlot, __LINE__);
    const SAVEDATA2 header = BuildHeader(comment, content);
    const std::string variables = EncodeSlotVariables(content);
    UnitOfWork unit(*this);
    WriteSlot(slot, header, variables);
    unit.End();
    // Inside an outer unit the save is not final yet and may still be rolled back, so the event is
    // sent only when this call made the commit.
    if (m_nBeginCount == 0) lib::TraceEvent("save").Int("slot", slot).Int("page", content.page).Bool("quick", false);
}

// Everything is read into locals and the caller's table is replaced only after the unit has ended,
// so a damaged slot leaves the running game's variables as they were. A slot without a row is an
// error here.
LoadedSlot SaveDatabase::LoadSlot(int slot, TextScript::VariableTable& variables) {
    TextScript::VariableTable read;
    LoadedSlot loaded;
    UnitOfWork unit(*this);
    const auto bytes = ReadHeader(slot);
    if (!bytes) throw DamagedError(__LINE__, u"entry");
    if (bytes->size() != sizeof(SAVEDATA2)) throw DamagedError(__LINE__, u"size == sizeof(SAVEDATA2)");
    SAVEDATA2 header;
    std::memcpy(&header, bytes->data(), sizeof header);
    loaded.page = header.page;
    for (int i = 0; i < kResumeRecordCount; ++i) CopyResumeItem(loaded.resume[i], header.resume[i]);
    {
        // The inner block releases the statement before the unit ends and closes the connection.
        Query query(*this, kReadVariables);
        if (!query.Int(1, slot).Step() || !DecodeVariables(query.Column(), read))
            throw DamagedError(__LINE__, u"value_data");
    }
    unit.End();
    variables.CopyFrom(read);
    return loaded;
}

// The new save goes to a scratch number first, then the older ones move up by one and it takes the
// newest place. With slots N, N+1 and N+2, the row at N+2 is deleted, N+1 becomes N+2, N becomes
// N+1 and the scratch row becomes N. One transaction covers it all, so a failure keeps the old
// order.
void SaveDatabase::QuickSave(const SlotContent& content) {
    const SAVEDATA2 header = BuildHeader(u"", content);
    const std::string variables = EncodeSlotVariables(content);
    UnitOfWork unit(*this);
    WriteSlot(kQuickScratchSlot, header, variables);
    Query(*this, kDeleteSlot).Int(1, kOldestQuickSlot).Run();
    // Runs from the oldest down, so each target number has just been vacated. The other way round,
    // N would move onto N+1 while that row is still there.
    for (int slot = kOldestQuickSlot - 1; slot >= kNewestQuickSlot; --slot) Renumber(slot, slot + 1);
    Renumber(kQuickScratchSlot, kNewestQuickSlot);
    unit.End();
    if (m_nBeginCount == 0)
        lib::TraceEvent("save").Int("slot", kNewestQuickSlot).Int("page", content.page).Bool("quick", true);
}

// Returns a list index counted from 0, one less than the slot number, or -1 when there is no quick
// save. Gaps are passed over, and a row counts whatever the size of its header.
int SaveDatabase::FindNewestQuickSlot() {
    UnitOfWork unit(*this);
    int found = -1;
    for (int slot = kNewestQuickSlot; slot <= kOldestQuickSlot && found < 0; ++slot)
        if (ReadHeader(slot)) found = slot - 1;
    unit.End();
    return found;
}

// The object is made at the first call and lives until the program ends; callers share its unit
// count, so their units nest.
SaveDatabase& TheSaveDatabase() {
    static SaveDatabase database;
    return database;
}

}  // namespace game
