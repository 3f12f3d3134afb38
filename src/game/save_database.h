// game/save_database.h — the save database "save.dat" in the user folder: the save slots
// (one row of `entry` each) and the global records COMMON, SCENE and ALBUM (rows of
// `global`), read and written in short units of work.
//
// Contract:
//   - The file is open only inside a unit of work; each unit is one transaction.  Units
//     nest and only the outermost opens, commits and closes.  A unit left by an exception
//     rolls back what it wrote (a slot keeps its old content, whole) and the error goes
//     on; a commit that fails is a failed unit, reported the same way.
//   - Every failure is thrown as the fatal error report ExceptionHandleT (source
//     "script/scr_gui"); nothing is swallowed.  What would not fit the format is refused
//     before the file is opened.
//   - A file that is neither empty nor this game's database is never written.
//   - Another process holding the file makes a unit wait at most the busy timeout, then
//     fail with an error that says so.
//   - One thread only (the game's main thread): there is no lock.
//
// The game hands over and takes back plain data (GlobalData, SlotContent, the variable
// tables) and keeps its own state; nothing here reaches into the scene or the script run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dxdraw/dib.h"
#include "game/save_records.h"
#include "lib/errors.h"
#include "lib/ref.h"
#include "lib/sqlite.h"
#include "script/variables.h"

namespace game {

// The global records as the game keeps them in memory during a run.
struct GlobalData {
    int32_t lastSaveIndex = -1;                 // list index (slot − 1) last saved to, −1 none
    std::u16string heroName[2];                 // first and last part, at most 63 characters each
    uint8_t readFlags[kReadFlagCount / 8] = {}; // see IsFlagSet / SetFlag
    std::vector<std::u16string> sceneList;      // scenes unlocked for replay, upper case
    std::vector<std::u16string> albumList;      // three-character picture base names
};

// What a save writes besides its comment and time.
struct SlotContent {
    int32_t page = 0;                                     // CurrentPage at the save
    std::optional<DxDraw::BITMAPINFOHEADER> thumbnailHeader;  // none: the slot has no thumbnail
    std::span<const uint8_t> thumbnailPixels;             // stride × height bytes, at most 65,536
    std::array<RESUMEITEM, kResumeRecordCount> resume{};  // the stage records
    const TextScript::VariableTable* variables = nullptr; // the snapshot of the last page break
};

// What a load hands back besides the variables.
struct LoadedSlot {
    int32_t page = 0;                                     // the page to resume at
    std::array<RESUMEITEM, kResumeRecordCount> resume{};
};

enum class SlotState {
    Empty,     // no row
    Saved,     // a whole header
    Damaged,   // a row whose header is not a SAVEDATA2: listed, never loaded or rewritten
};

// One line of the save dialog's list.
struct SlotSummary {
    SlotState state = SlotState::Empty;
    std::string comment;        // code page 932, at most 36 bytes, no terminator
    SYSTEMTIME saveTime{};
};

// The thumbnail header the slots store (140 × 105, 32 bits, bottom-up); a stored header
// of any other form is shown as "no thumbnail".
DxDraw::BITMAPINFOHEADER ThumbnailHeader();

class SaveDatabase {
public:
    static constexpr const char* kFileName = "save.dat";

    // `path` empty: the file "save.dat" in the user folder, found at each open.
    explicit SaveDatabase(std::string path = {});
    ~SaveDatabase();
    SaveDatabase(const SaveDatabase&) = delete;
    SaveDatabase& operator=(const SaveDatabase&) = delete;

    // [SECTION] Units of work.  Slot numbers are 1..99.
    bool SlotExists(int slot);
    SlotSummary ReadSlotSummary(int slot);
    // The summaries of slots 1..99 (index = slot − 1), read in one unit.
    std::array<SlotSummary, kSlotCount> ReadSlotSummaries();
    // The thumbnail rows (bottom-up, 560 bytes each, 105 rows) of a whole slot whose
    // stored header is ThumbnailHeader(); none otherwise.
    std::optional<std::vector<uint8_t>> ReadSlotThumbnail(int slot);
    void DeleteSlot(int slot);
    // Replaces the comment of an existing slot; nothing when the slot is empty, an error
    // when it is damaged.
    void UpdateComment(int slot, std::u16string_view comment);
    void SaveSlot(int slot, std::u16string_view comment, const SlotContent& content);
    // Reads a whole slot: the variables go to `variables` (cleared first), the page and
    // the stage records come back.  On an error `variables` is left as it was.
    LoadedSlot LoadSlot(int slot, TextScript::VariableTable& variables);
    // Saves into 91, moving the older quick saves up to 92..99 and dropping the one in 99.
    void QuickSave(const SlotContent& content);
    // List index (slot − 1) of the newest quick save, or −1 when 91..99 are all empty.
    int FindNewestQuickSlot();
    // At the start of a run: `globals` holds the defaults (hero name of the
    // configuration); the stored records replace them and the lists are appended.  An
    // empty or missing file is made with its tables and the defaults stored, in one unit.
    void LoadGlobals(GlobalData& globals);
    // At the end of a run: writes the records, then empties the two lists (also when the
    // write fails).  Refused unless LoadGlobals has read this file, so records that could
    // not be read are never replaced by defaults.
    void StoreGlobals(GlobalData& globals);

    // [SECTION] Nesting.  Begin opens the file at the outermost level; End commits and
    // closes there (throwing when the commit fails); Abandon is the exceptional end and
    // rolls back there.  Use a UnitOfWork rather than calling them by hand.
    void Begin();
    void End();
    void Abandon() noexcept;
    int BeginCount() const { return m_nBeginCount; }

    // Brackets a unit of work: Begin now, Abandon at scope exit unless End was called.
    class UnitOfWork {
    public:
        explicit UnitOfWork(SaveDatabase& db) : m_db(db) { db.Begin(); }
        ~UnitOfWork() {
            if (!m_bEnded) m_db.Abandon();
        }
        UnitOfWork(const UnitOfWork&) = delete;
        UnitOfWork& operator=(const UnitOfWork&) = delete;
        void End() {
            m_bEnded = true;
            m_db.End();
        }

    private:
        SaveDatabase& m_db;
        bool m_bEnded = false;
    };

    // [SECTION] Settings for tests and tools.
    void SetBusyTimeout(int milliseconds) { m_nBusyTimeoutMs = milliseconds; }
    // The clock that stamps saves (the local time by default).
    void SetClock(std::function<SYSTEMTIME()> clock) { m_clock = std::move(clock); }
    // The file the next unit opens (empty when there is no user folder).
    std::string Path() const;

private:
    class Query;
    enum class FileKind { Empty, Ours, Foreign };

    ExceptionHandleT DatabaseError(int line, int code) const;
    ExceptionHandleT DamagedError(int line, std::u16string_view what) const;
    void RollbackAndClose() noexcept;

    // The three global values as stored.
    struct GlobalRows {
        COMMONDATA common;
        std::string scene, album;
    };
    static GlobalRows EncodeGlobals(const GlobalData& globals);

    FileKind InspectFile();
    bool FileHoldsBytes() const;  // the file of the unit in progress is not empty
    void CreateTables();
    void WriteGlobalRows(const GlobalRows& rows);
    void ReadGlobalRows(GlobalData& globals);
    bool SlotRowExists(int slot);
    void Renumber(int from, int to);
    void WriteSlot(int slot, const SAVEDATA2& header, const std::string& variables);
    std::optional<std::vector<uint8_t>> ReadHeader(int slot);
    SAVEDATA2 BuildHeader(std::u16string_view comment, const SlotContent& content) const;
    std::string EncodeSlotVariables(const SlotContent& content) const;

    std::string m_path;                   // fixed file, or empty for the user folder's
    std::string m_openPath;               // the file of the unit in progress
    int m_nBeginCount = 0;                // nesting depth of units of work
    bool m_bDoomed = false;               // an inner unit failed: the outermost rolls back
    lib::Ref<SQLite3> m_pDB;              // the connection while a unit is open
    int m_nBusyTimeoutMs = SQLite3::kDefaultBusyTimeoutMs;
    bool m_bGlobalsLoaded = false;        // LoadGlobals read or made this file
    std::function<SYSTEMTIME()> m_clock;
};

// The game's one save database (the user folder's save.dat).
SaveDatabase& TheSaveDatabase();

}  // namespace game
