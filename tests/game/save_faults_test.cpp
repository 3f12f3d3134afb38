// Crash safety under I/O errors: every write or sync a unit of work makes is failed in
// turn (the 1st, the 2nd, … until a run sees no fault), once and from then on.  After
// each failure the error was reported, PRAGMA integrity_check says "ok", and the file
// holds either everything it held before or everything the unit writes: each slot and
// each global record is whole, old or new.
#include <gtest/gtest.h>

#include <functional>

#include "fault_vfs.h"
#include "game/save_database.h"
#include "save_fixture.h"

namespace {

using namespace save_test;
using game::SaveDatabase;

// Everything the file holds that a player would miss: slots and global records.
std::map<std::string, std::string> Contents(const fs::path& file) {
    RawDb raw(file);
    std::map<std::string, std::string> contents;
    for (auto& [slot, bytes] : raw.Slots()) contents["slot " + std::to_string(slot)] = bytes;
    for (auto& row : raw.Rows("SELECT name, value_bin FROM global;")) contents["global " + row[0]] = row[1];
    return contents;
}

class SaveFaultsTest : public ::testing::Test {
protected:
    SaveFaultsTest() : m_folder("tamsel_savefaults"), m_file(m_folder.Path() / "save.dat") {
        fault_vfs::Install();
        fault_vfs::Disarm();
    }

    // A used file: globals, slots 1 and 5 and quick saves in 91..94.
    void MakeBaseline() {
        SaveDatabase db(m_file.string());
        db.SetClock(FixedTime);
        game::GlobalData globals;
        globals.heroName[0] = u"名";
        db.LoadGlobals(globals);
        for (int slot : {1, 5, 91, 92, 93, 94}) db.SaveSlot(slot, u"古い", SlotFixture(slot).content);
        globals.sceneList = {u"S01"};
        db.StoreGlobals(globals);
        const Bytes bytes = ReadFileBytes(m_file);
        m_baseline.assign(bytes.begin(), bytes.end());
    }
    void RestoreBaseline() {
        fs::remove(m_file.string() + "-journal");
        WriteFileBytes(m_file, m_baseline);
    }

    // Runs `unit` on the baseline with the nth write or sync failing; true when it fired.
    bool RunWithFault(const std::function<void(SaveDatabase&)>& unit, int n, fault_vfs::Mode mode,
                      std::string& error) {
        RestoreBaseline();
        SaveDatabase db(m_file.string());
        db.SetClock(FixedTime);
        game::GlobalData globals;
        db.LoadGlobals(globals);
        fault_vfs::Arm(n, mode);
        error = ErrorOf([&] { unit(db); });
        fault_vfs::Disarm();
        EXPECT_EQ(db.BeginCount(), 0);
        return fault_vfs::Fired();
    }

    TempFolder m_folder;
    fs::path m_file;
    std::string m_baseline;
};

TEST_F(SaveFaultsTest, EveryFailedWriteOrSyncLeavesTheOldOrTheNewContentWhole) {
    SlotFixture fresh(50);
    struct Case {
        const char* what;
        std::function<void(SaveDatabase&)> unit;
    };
    const Case cases[] = {
        {"SaveSlot over a used slot", [&](SaveDatabase& db) { db.SaveSlot(5, u"新しい", fresh.content); }},
        {"SaveSlot into an empty slot", [&](SaveDatabase& db) { db.SaveSlot(7, u"新しい", fresh.content); }},
        {"QuickSave", [&](SaveDatabase& db) { db.QuickSave(fresh.content); }},
        {"DeleteSlot", [&](SaveDatabase& db) { db.DeleteSlot(1); }},
        {"UpdateComment", [&](SaveDatabase& db) { db.UpdateComment(5, u"直した"); }},
        {"StoreGlobals",
         [&](SaveDatabase& db) {
             game::GlobalData globals;
             globals.lastSaveIndex = 4;
             globals.sceneList = {u"S01", u"S02"};
             globals.albumList = {u"A01"};
             game::SetFlag(globals.readFlags, 77);
             db.StoreGlobals(globals);
         }},
    };
    MakeBaseline();
    const auto old = Contents(m_file);
    for (const Case& c : cases) {
        std::string error;
        ASSERT_FALSE(RunWithFault(c.unit, 0, fault_vfs::Mode::Once, error)) << c.what;
        ASSERT_EQ(error, "") << c.what;
        const auto expected = Contents(m_file);
        ASSERT_NE(expected, old) << c.what << " changes the file";

        for (auto mode : {fault_vfs::Mode::Once, fault_vfs::Mode::FromThenOn}) {
            const char* modeName = mode == fault_vfs::Mode::Once ? "once" : "from then on";
            int failures = 0;
            for (int n = 1;; ++n) {
                ASSERT_LT(n, 1000) << c.what << ": the unit never ran without a fault";
                const bool fired = RunWithFault(c.unit, n, mode, error);
                const auto now = Contents(m_file);   // opening plays back a journal left behind
                EXPECT_EQ(RawDb(m_file).Value("PRAGMA integrity_check;"), "ok") << c.what << " " << modeName << " " << n;
                if (!fired) {
                    EXPECT_EQ(error, "") << c.what;
                    EXPECT_EQ(now, expected) << c.what;
                    break;
                }
                if (error.empty()) {
                    // SQLite may get over an error it does not need (a failed sync of a
                    // journal it then deletes): then the unit must really have finished.
                    EXPECT_EQ(now, expected) << c.what << " " << modeName << " " << n << ": success reported";
                    continue;
                }
                ++failures;
                EXPECT_TRUE(now == old || now == expected)
                    << c.what << " " << modeName << ": fault at write or sync " << n << " left a mixed file (" << error << ")";
            }
            EXPECT_GT(failures, 1) << c.what << " " << modeName;
        }
    }
}

}  // namespace
