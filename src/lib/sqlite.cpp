// lib/sqlite.cpp — the SQLite connection and statement wrappers.
#include "lib/sqlite.h"

namespace {

// Source name and lines the assertion reports of the wrappers print.
constexpr const char* kSource = "lib/sqlite";
constexpr int kOpenTwiceLine = 24;
constexpr int kExecClosedLine = 40;
constexpr int kPrepareTwiceLine = 98;

}  // namespace

SQLite3::~SQLite3() { Close(); }

int SQLite3::Open(const std::u16string& path, int busyTimeoutMs) {
    if (m_pDB != nullptr) {
        lib::AssertFailed("m_pDB == NULL", kSource, kOpenTwiceLine);
        return SQLITE_MISUSE;
    }
    int result = sqlite3_open16(path.c_str(), &m_pDB);
    if (result != SQLITE_OK) {
        // SQLite hands back a connection even when opening fails; it only holds the error.
        Close();
        return result;
    }
    sqlite3_busy_timeout(m_pDB, busyTimeoutMs);
    return SQLITE_OK;
}

int SQLite3::Exec(const char* sql) {
    if (m_pDB == nullptr) {
        lib::AssertFailed("m_pDB", kSource, kExecClosedLine);
        return SQLITE_MISUSE;
    }
    return sqlite3_exec(m_pDB, sql, nullptr, nullptr, nullptr);
}

void SQLite3::Close() {
    if (m_pDB != nullptr) sqlite3_close(m_pDB);
    m_pDB = nullptr;
}

int SQLite3::Prepare(SQLite3Statement** out, const char16_t* sql) {
    *out = nullptr;
    lib::Ref<SQLite3Statement> statement(new SQLite3Statement(this));
    int result = statement->Prepare(sql);
    if (result != SQLITE_OK) return result;
    *out = statement.Detach();
    return SQLITE_OK;
}

std::u16string SQLite3::ErrorMessage() const {
    // SQLite answers "out of memory" for a null connection.
    return static_cast<const char16_t*>(sqlite3_errmsg16(m_pDB));
}

int SQLite3::Changes() const { return m_pDB ? sqlite3_changes(m_pDB) : 0; }

SQLite3Statement::SQLite3Statement(SQLite3* owner) : m_pOwner(lib::Ref<SQLite3>::Share(owner)) {}

SQLite3Statement::~SQLite3Statement() {
    if (m_pStmt != nullptr) {
        sqlite3_clear_bindings(m_pStmt);
        sqlite3_finalize(m_pStmt);
        m_pStmt = nullptr;
    }
}

int SQLite3Statement::Prepare(const char16_t* sql) {
    if (m_pStmt != nullptr) {
        lib::AssertFailed("m_pStmt==NULL", kSource, kPrepareTwiceLine);
        return SQLITE_MISUSE;
    }
    sqlite3* db = m_pOwner->m_pDB;
    if (db == nullptr) return SQLITE_MISUSE;
    return sqlite3_prepare16(db, sql, -1, &m_pStmt, nullptr);
}

int SQLite3Statement::Reset() { return sqlite3_reset(m_pStmt); }

int SQLite3Statement::BindInt(int index, int value) { return sqlite3_bind_int(m_pStmt, index, value); }

int SQLite3Statement::BindBlob(int index, const void* bytes, int length) {
    return sqlite3_bind_blob(m_pStmt, index, bytes, length, SQLITE_STATIC);
}

int SQLite3Statement::BindText(int index, const char16_t* text) {
    return sqlite3_bind_text16(m_pStmt, index, text, -1, SQLITE_STATIC);
}

// The connection's busy handler already waits for a lock (up to its timeout), so a
// SQLITE_BUSY that comes back here is final; retrying it would wait without bound on a
// process that keeps the file.
int SQLite3Statement::Step() { return sqlite3_step(m_pStmt); }

const void* SQLite3Statement::ColumnBlob() { return sqlite3_column_blob(m_pStmt, 0); }

int SQLite3Statement::ColumnBytes() { return sqlite3_column_bytes(m_pStmt, 0); }

int SQLite3Statement::ClearBindings() { return sqlite3_clear_bindings(m_pStmt); }
