// lib/sqlite.h — two thin reference-counted wrappers over the SQLite C interface: a
// connection (SQLite3) and a prepared statement (SQLite3Statement) that keeps its
// connection alive.  They take UTF-16 SQL and text, return SQLite's result codes and
// report programming errors (opening twice, preparing twice, using a closed connection)
// with the assertion facility.  What a result means is left to the caller.
//
// Waiting: a connection waits at most its busy timeout for a lock another connection or
// process holds, then the call returns SQLITE_BUSY; nothing here retries without bound.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "lib/combase.h"
#include "lib/ref.h"
#include "lib/ref.h"

struct ISQLite3 : IUnknown {
    static constexpr IID kIid = {0x3f6a2c41, 0x7d15, 0x4b8e, {0x9c, 0x02, 0x5a, 0xe1, 0x33, 0x74, 0xc8, 0x0d}};
};
struct ISQLite3Statement : IUnknown {
    static constexpr IID kIid = {0x3f6a2c42, 0x7d15, 0x4b8e, {0x9c, 0x02, 0x5a, 0xe1, 0x33, 0x74, 0xc8, 0x0d}};
};

class SQLite3Statement;

// A connection to one database file; closed by Close or by the last Release.
class SQLite3 : public CComBaseT<ISQLite3> {
public:
    // How long a statement waits for a lock held elsewhere before it gives SQLITE_BUSY.
    static constexpr int kDefaultBusyTimeoutMs = 3000;

    SQLite3() = default;

    // Opens (creating when missing) the database file; SQLite's result code.  On failure
    // the connection stays closed.  Precondition: not open.
    int Open(const std::u16string& path, int busyTimeoutMs = kDefaultBusyTimeoutMs);
    // Runs narrow SQL text that yields no rows; SQLite's result code.  Precondition: open.
    int Exec(const char* sql);
    void Close();
    // Prepares UTF-16 SQL into a new statement of this connection: 0 and the statement in
    // `out`, or SQLite's code and null.
    int Prepare(SQLite3Statement** out, const char16_t* sql);
    // The text of the last error of this connection.
    std::u16string ErrorMessage() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int Changes() const;

protected:
    ~SQLite3() override;

private:
    friend class SQLite3Statement;   // prepares on m_pDB

    sqlite3* m_pDB = nullptr;   // the connection, null when closed
};

// One prepared statement.  Bound blobs and texts are not copied: they must stay valid
// until the statement has stepped.  Parameter indexes start at 1; columns are column 0.
class SQLite3Statement : public CComBaseT<ISQLite3Statement> {
public:
    explicit SQLite3Statement(SQLite3* owner);

    // Precondition: not yet prepared.
    int Prepare(const char16_t* sql);
    int Reset();
    int BindInt(int index, int value);
    int BindBlob(int index, const void* bytes, int length);
    int BindText(int index, const char16_t* text);
    // One step: SQLITE_ROW, SQLITE_DONE, or an error (SQLITE_BUSY once the connection's
    // busy timeout has passed).
    int Step();
    // The blob of column 0 of the current row and its length in bytes.
    const void* ColumnBlob();
    int ColumnBytes();
    int ClearBindings();

protected:
    ~SQLite3Statement() override;

private:
    sqlite3_stmt* m_pStmt = nullptr;   // the prepared statement, null until prepared
    lib::Ref<SQLite3> m_pOwner;        // counted reference to the connection
};
