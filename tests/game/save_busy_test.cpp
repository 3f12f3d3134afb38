// Another process holding save.dat (the sqlite3 shell inside a transaction): a unit waits
// the bounded busy timeout, then fails with an error that names the file; nothing is
// half-written, and globals that could not be read are not overwritten later.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "game/save_database.h"
#include "save_fixture.h"

namespace {

using namespace save_test;
using game::SaveDatabase;

// The sqlite3 shell on `file`, running `sql` and then holding its transaction until the
// object goes away.  The shell waits for locks rather than failing at once: the probe
// below takes the exclusive lock for an instant, and a shell statement meeting it would
// otherwise fail, leaving nothing held (the -batch shell goes on after an error).  The
// shell touches a marker file once `sql` has run: a lock seen before that may be only the
// shared one it takes for an instant while it starts, and a save would get through.
class ShellHolding {
public:
    ShellHolding(const fs::path& file, const std::string& sql) : m_marker(file.string() + ".held") {
        fs::remove(m_marker);
        m_pipe = ::popen(("exec sqlite3 -batch '" + file.string() + "' >/dev/null").c_str(), "w");
        if (!m_pipe) return;
        std::fputs((".timeout 30000\n" + sql + "\n.shell touch '" + m_marker.string() + "'\n").c_str(), m_pipe);
        std::fflush(m_pipe);
        m_bHolding = WaitForMarker() && IsLocked(file);
    }
    ~ShellHolding() {
        if (m_pipe) ::pclose(m_pipe);   // end of input: the shell ends and lets go
        fs::remove(m_marker);
    }
    bool Holding() const { return m_bHolding; }

private:
    bool WaitForMarker() const {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            if (fs::exists(m_marker)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Every lock the shell may hold keeps another connection from taking an exclusive one.
    static bool IsLocked(const fs::path& file) {
        sqlite3* probe = nullptr;
        sqlite3_open(file.c_str(), &probe);
        const int result = sqlite3_exec(probe, "BEGIN EXCLUSIVE; ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(probe);
        return result == SQLITE_BUSY;
    }

    fs::path m_marker;
    FILE* m_pipe = nullptr;
    bool m_bHolding = false;
};

constexpr int kTimeoutMs = 300;

}  // namespace

TEST(SaveBusyTest, AFileHeldElsewhereGivesABoundedWaitAndAClearError) {
    TempFolder folder("tamsel_savebusy");
    const fs::path file = folder.Path() / "save.dat";
    SaveDatabase db(file.string());
    db.SetBusyTimeout(kTimeoutMs);
    game::GlobalData globals;
    db.LoadGlobals(globals);
    SlotFixture old(1), fresh(2);
    db.SaveSlot(3, u"old", old.content);
    const auto before = RawDb(file).Slots();

    struct Case {
        const char* what;
        const char* shellSql;
        bool waits;   // false: SQLite fails at once rather than deadlock two writers
    };
    const Case cases[] = {
        {"a reader in a transaction", "BEGIN; SELECT count(*) FROM entry;", true},
        {"a writer that has reserved the file", "BEGIN IMMEDIATE; SELECT 1;", false},
        {"an exclusive lock", "BEGIN EXCLUSIVE; SELECT 1;", true},
    };
    for (const Case& c : cases) {
        ShellHolding shell(file, c.shellSql);
        ASSERT_TRUE(shell.Holding()) << c.what << ": the shell never took its lock";
        const auto start = std::chrono::steady_clock::now();
        const std::string error = ErrorOf([&] { db.SaveSlot(3, u"new", fresh.content); });
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_NE(error.find("使用中"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << c.what << ": " << error;
        if (c.waits) {
            EXPECT_GE(waited, std::chrono::milliseconds(kTimeoutMs / 2)) << c.what;
        }
        EXPECT_LT(waited, std::chrono::milliseconds(kTimeoutMs * 10)) << c.what;
        EXPECT_EQ(db.BeginCount(), 0) << c.what;
    }
    EXPECT_EQ(RawDb(file).Slots(), before) << "no save went through half";
    db.SaveSlot(3, u"new", fresh.content);   // the shell has gone: the save goes through
    EXPECT_NE(RawDb(file).Slots(), before);
}

TEST(SaveBusyTest, GlobalsThatCouldNotBeReadAreNotOverwritten) {
    TempFolder folder("tamsel_savebusy_globals");
    const fs::path file = folder.Path() / "save.dat";
    {
        SaveDatabase first(file.string());
        game::GlobalData globals;
        first.LoadGlobals(globals);
        game::SetFlag(globals.readFlags, 3);
        first.StoreGlobals(globals);
    }
    const Bytes before = ReadFileBytes(file);
    SaveDatabase db(file.string());
    db.SetBusyTimeout(kTimeoutMs);
    game::GlobalData globals;
    {
        ShellHolding shell(file, "BEGIN EXCLUSIVE; SELECT 1;");
        ASSERT_TRUE(shell.Holding());
        EXPECT_NE(ErrorOf([&] { db.LoadGlobals(globals); }).find("使用中"), std::string::npos);
    }
    EXPECT_FALSE(game::IsFlagSet(globals.readFlags, 3));
    EXPECT_FALSE(ErrorOf([&] { db.StoreGlobals(globals); }).empty())
        << "storing the defaults would lose the read flags";
    EXPECT_EQ(ReadFileBytes(file), before);
}
