// The SQLite wrappers: statements round-trip ints, blobs and UTF-16 text; a statement
// keeps its connection alive; misuse is reported with the assertion texts and does
// nothing; a lock held elsewhere gives SQLITE_BUSY after the busy timeout, not a hang.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/sqlite.h"
#include "lib/text.h"

namespace {

namespace fs = std::filesystem;

// Drives the connection and statement wrappers against real database files in a folder of the
// test's own. Each test opens a connection, prepares statements on it and gives both back with
// Release, whose return value shows who still holds a reference. While a test runs, failed
// assertions go to a recorder that fills g_asserts, so a test can tell misuse, which asserts, from
// an ordinary SQLite failure, which comes back as a result code alone.
struct AssertRecord {
    std::string expression, file;
};
std::vector<AssertRecord> g_asserts;

// Notes the assertion and returns, so the call under test goes on to deliver its result code.
void RecordAssert(const char* expression, const char* file, int) { g_asserts.push_back({expression, file}); }

class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        // A folder left behind under the same id is cleared before use.
        m_dir = fs::temp_directory_path() / ("tamsel_sqlite_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        g_asserts.clear();
        m_previous = lib::SetAssertHandler(RecordAssert);
    }
    void TearDown() override {
        // The recorder is taken out again so that tests outside this fixture get the handler they
        // had before.
        lib::SetAssertHandler(m_previous);
        fs::remove_all(m_dir);
    }
    std::u16string Path(const char* name) const { return lib::Utf8ToUtf16((m_dir / name).string()); }

    // A connection opened on `name` (the test fails when it cannot open).
    SQLite3* OpenDb(const char* name, int busyTimeoutMs = SQLite3::kDefaultBusyTimeoutMs) {
        // The caller owns this one reference and has to Release it, also when the open failed,
        // since the check does not stop the test.
        auto* db = new SQLite3();
        EXPECT_EQ(db->Open(Path(name), busyTimeoutMs), SQLITE_OK);
        return db;
    }

    fs::path m_dir;

private:
    lib::AssertHandler m_previous = nullptr;
};

// Runs one statement without results; SQLITE_DONE expected.
int RunStatement(SQLite3* db, const char16_t* sql) {
    SQLite3Statement* statement = nullptr;
    int result = db->Prepare(&statement, sql);
    // A failed Prepare hands out no statement, so there is nothing to release on this path.
    if (result != SQLITE_OK) return result;
    result = statement->Step();
    statement->Release();
    return result;
}

}  // namespace

TEST_F(SqliteTest, StatementsRoundTripIntsBlobsAndText) {
    SQLite3* db = OpenDb("round.db");
    ASSERT_EQ(RunStatement(db, u"CREATE TABLE t (id INTEGER PRIMARY KEY, number INTEGER, name TEXT, data BLOB);"),
              SQLITE_DONE);

    // Zero bytes at the start and inside show that the blob is stored by its length and is not cut
    // at a terminator.
    const std::vector<uint8_t> bytes = {0, 1, 2, 0xFF, 0, 7};
    SQLite3Statement* insert = nullptr;
    ASSERT_EQ(db->Prepare(&insert, u"INSERT INTO t(number, name, data) VALUES(?,?,?);"), SQLITE_OK);
    for (int number : {5, 6}) {
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the second
        // round depends on this call.
        EXPECT_EQ(insert->Reset(), SQLITE_OK);
        EXPECT_EQ(insert->BindInt(1, number), SQLITE_OK);
        EXPECT_EQ(insert->BindText(2, u"セーブ"), SQLITE_OK);
        if (number == 5) {
            EXPECT_EQ(insert->BindBlob(3, bytes.data(), int(bytes.size())), SQLITE_OK);
        }
        EXPECT_EQ(insert->Step(), SQLITE_DONE);
        // Reset keeps the bound values, so without this call row 6 would store the blob of row 5
        // again.
        EXPECT_EQ(insert->ClearBindings(), SQLITE_OK);   // row 6 gets a NULL blob
    }
    insert->Release();

    SQLite3Statement* select = nullptr;
    ASSERT_EQ(db->Prepare(&select, u"SELECT data FROM t WHERE number=?;"), SQLITE_OK);
    select->BindInt(1, 5);
    ASSERT_EQ(select->Step(), SQLITE_ROW);
    ASSERT_EQ(select->ColumnBytes(), int(bytes.size()));
    auto* blob = static_cast<const uint8_t*>(select->ColumnBlob());
    // The bytes are copied out before the next Step, because SQLite may free or reuse the column
    // memory then.
    EXPECT_EQ(std::vector<uint8_t>(blob, blob + bytes.size()), bytes);
    EXPECT_EQ(select->Step(), SQLITE_DONE);

    select->Reset();
    select->BindInt(1, 6);
    ASSERT_EQ(select->Step(), SQLITE_ROW);
    EXPECT_EQ(select->ColumnBytes(), 0) << "cleared bindings store NULL";
    EXPECT_EQ(select->ColumnBlob(), nullptr);
    select->Release();

    SQLite3Statement* text = nullptr;
    // The cast returns the stored bytes in the encoding of the database, with no conversion that
    // could hide how the text was saved.
    ASSERT_EQ(db->Prepare(&text, u"SELECT CAST(name AS BLOB) FROM t WHERE number=5;"), SQLITE_OK);
    ASSERT_EQ(text->Step(), SQLITE_ROW);
    // ColumnBytes counts bytes and a UTF-16 unit takes two: the three characters are 6 bytes, so
    // the length is 3.
    const std::u16string stored(static_cast<const char16_t*>(text->ColumnBlob()), text->ColumnBytes() / 2);
    EXPECT_EQ(stored, u"セーブ") << "a database made through the UTF-16 open keeps text as UTF-16";
    text->Release();
    db->Release();
    EXPECT_TRUE(g_asserts.empty());
}

TEST_F(SqliteTest, AStatementKeepsItsConnectionOpen) {
    SQLite3* db = OpenDb("owner.db");
    SQLite3Statement* statement = nullptr;
    ASSERT_EQ(db->Prepare(&statement, u"SELECT 42;"), SQLITE_OK);
    EXPECT_EQ(db->Release(), 1u) << "the statement holds the second reference";
    EXPECT_EQ(statement->Step(), SQLITE_ROW);
    // The statement is the last holder here; db must not be used after its own Release above.
    EXPECT_EQ(statement->Release(), 0u);
}

TEST_F(SqliteTest, AnswersItsOwnInterfacesOnly) {
    SQLite3* db = OpenDb("iid.db");
    SQLite3Statement* statement = nullptr;
    ASSERT_EQ(db->Prepare(&statement, u"SELECT 1;"), SQLITE_OK);
    struct Case {
        IUnknown* object;
        IID iid;
        bool answered;
    };
    const Case cases[] = {
        {db, IID_IUnknown, true},        {db, ISQLite3::kIid, true},
        {db, ISQLite3Statement::kIid, false}, {statement, IID_IUnknown, true},
        {statement, ISQLite3Statement::kIid, true}, {statement, ISQLite3::kIid, false},
    };
    for (const Case& c : cases) {
        // Starting from a pointer that is not null shows that a refused query really overwrites it
        // with null.
        void* out = reinterpret_cast<void*>(1);
        HRESULT result = c.object->QueryInterface(c.iid, &out);
        EXPECT_EQ(result, c.answered ? S_OK : E_NOINTERFACE);
        EXPECT_EQ(out, c.answered ? static_cast<void*>(c.object) : nullptr);
        // A query that succeeds adds a reference, which has to be given back or the object would
        // outlive the test.
        if (c.answered) c.object->Release();
    }
    statement->Release();
    db->Release();
}

TEST_F(SqliteTest, MisuseIsReportedAndDoesNothing) {
    SQLite3* db = OpenDb("misuse.db");
    EXPECT_EQ(db->Open(Path("other.db")), SQLITE_MISUSE);
    EXPECT_FALSE(fs::exists(m_dir / "other.db")) << "a second open must not touch another file";

    SQLite3Statement* statement = nullptr;
    ASSERT_EQ(db->Prepare(&statement, u"SELECT 1;"), SQLITE_OK);
    EXPECT_EQ(statement->Prepare(u"SELECT 2;"), SQLITE_MISUSE);
    // The refused second Prepare has left the first statement in place, and it still runs.
    ASSERT_EQ(statement->Step(), SQLITE_ROW);
    statement->Release();

    db->Close();
    EXPECT_EQ(db->Exec("SELECT 1;"), SQLITE_MISUSE);
    db->Release();

    // One record for each misuse, in order: the second Open, the second Prepare and the Exec after
    // Close.
    ASSERT_EQ(g_asserts.size(), 3u);
    EXPECT_EQ(g_asserts[0].expression, "m_pDB == NULL");
    EXPECT_EQ(g_asserts[1].expression, "m_pStmt==NULL");
    EXPECT_EQ(g_asserts[2].expression, "m_pDB");
    for (const auto& record : g_asserts) EXPECT_EQ(record.file, "lib/sqlite");
}

TEST_F(SqliteTest, FailuresComeBackAsResultCodes) {
    auto* db = new SQLite3();
    // SQLite creates a missing database file but not a missing folder, so this open has to fail.
    EXPECT_EQ(db->Open(lib::Utf8ToUtf16((m_dir / "missing" / "x.db").string())), SQLITE_CANTOPEN);
    EXPECT_EQ(db->Open(Path("after.db")), SQLITE_OK) << "a failed open leaves the connection closed";
    EXPECT_TRUE(g_asserts.empty());

    // As a start value this shows that a failed Prepare sets the pointer to null.
    SQLite3Statement* statement = reinterpret_cast<SQLite3Statement*>(1);
    EXPECT_EQ(db->Prepare(&statement, u"SELECT FROM nothing;"), SQLITE_ERROR);
    EXPECT_EQ(statement, nullptr);
    EXPECT_NE(db->ErrorMessage().find(u"syntax error"), std::u16string::npos);
    EXPECT_EQ(db->Exec("CREATE TABLE t (a);"), SQLITE_OK);
    EXPECT_EQ(db->Exec("CREATE TABLE t (a);"), SQLITE_ERROR);
    // A count of 0 also proves that the failed Prepare left no reference to the connection behind.
    EXPECT_EQ(db->Release(), 0u);
}

TEST_F(SqliteTest, ALockHeldElsewhereEndsInBusyAfterTheTimeout) {
    SQLite3* holder = OpenDb("busy.db");
    ASSERT_EQ(holder->Exec("CREATE TABLE t (a);"), SQLITE_OK);
    constexpr int kTimeoutMs = 200;
    SQLite3* waiter = OpenDb("busy.db", kTimeoutMs);
    SQLite3Statement* select = nullptr;
    // Prepared before the lock is taken, because compiling the query reads the schema and could
    // itself meet the lock. This way the wait falls in Step.
    ASSERT_EQ(waiter->Prepare(&select, u"SELECT a FROM t;"), SQLITE_OK);

    // The transaction stays open after Exec, so the lock is held until the COMMIT below.
    ASSERT_EQ(holder->Exec("BEGIN EXCLUSIVE; INSERT INTO t VALUES(1);"), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(select->Step(), SQLITE_BUSY);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Half of the 200 ms leaves room for coarse sleeping, while the wide upper bound still tells a
    // timeout from a hang.
    EXPECT_GE(waited, std::chrono::milliseconds(kTimeoutMs / 2));
    EXPECT_LT(waited, std::chrono::seconds(5));
    select->Release();

    ASSERT_EQ(holder->Exec("COMMIT;"), SQLITE_OK);
    ASSERT_EQ(waiter->Prepare(&select, u"SELECT a FROM t;"), SQLITE_OK);
    // The row is the one the holder inserted, visible to the waiter since the commit.
    EXPECT_EQ(select->Step(), SQLITE_ROW) << "the wait ends when the lock is let go";
    select->Release();
    waiter->Release();
    holder->Release();
}
