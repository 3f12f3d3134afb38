// The fault-injecting VFS: a file wrapper whose xWrite and xSync count calls and fail the
// armed one; everything else is forwarded to the default VFS and its files.
#include "fault_vfs.h"

#include <cstring>

namespace fault_vfs {
namespace {

// Stands between SQLite and its default VFS, which Install keeps in g_real before it registers
// g_vfs in its place. Open lays out each handle as a FaultFile with the real file behind it, and
// from then on SQLite reaches the file through kMethods, whose functions unwrap it with Real.
// Write and Sync ask ShouldFail first. The state set by Arm is shared by all open files, so the
// count runs across a database and its journal together.
sqlite3_vfs* g_real = nullptr;
int g_calls = 0;        // writes and syncs since arming
int g_failAt = 0;       // 0: disarmed
Mode g_mode = Mode::Once;
// Stays set after Disarm, so a test can disarm first and ask afterwards; Arm clears it.
bool g_fired = false;

struct FaultFile {
    // Must stay the first member: SQLite only knows the sqlite3_file pointer, and Real casts it
    // back to the whole record.
    sqlite3_file base;
    sqlite3_file* real;   // the default VFS's file, stored right after this record
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file)->real; }

bool ShouldFail() {
    if (g_failAt == 0) return false;
    ++g_calls;
    // Armed with 3, Once fails the third call and lets the fourth through, while FromThenOn fails
    // the third and each one after it.
    const bool fail = g_mode == Mode::Once ? g_calls == g_failAt : g_calls >= g_failAt;
    if (fail) g_fired = true;
    return fail;
}

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    // A failed write never reaches the real file, so none of its bytes are stored.
    return ShouldFail() ? SQLITE_IOERR_WRITE : Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) {
    return ShouldFail() ? SQLITE_IOERR_FSYNC : Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

// Version 1: no shared memory and no memory mapping, so the files use a rollback journal.
const sqlite3_io_methods kMethods = {
    1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
    DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* fault = reinterpret_cast<FaultFile*>(file);
    // SQLite allocates szOsFile bytes per handle, and Install asks for enough to hold both
    // records.
    fault->real = reinterpret_cast<sqlite3_file*>(fault + 1);
    const int result = g_real->xOpen(g_real, name, fault->real, flags, outFlags);
    // SQLite calls xClose after a failed open too if pMethods is set. Copying the real file's null
    // keeps Close from being called on a file that has no methods.
    fault->base.pMethods = fault->real->pMethods ? &kMethods : nullptr;
    return result;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return g_real->xDelete(g_real, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return g_real->xFullPathname(g_real, name, n, out); }
void* DlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void DlError(sqlite3_vfs*, int n, char* out) { g_real->xDlError(g_real, n, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return g_real->xDlSym(g_real, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { g_real->xDlClose(g_real, handle); }
int Randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int Sleep(sqlite3_vfs*, int micro) { return g_real->xSleep(g_real, micro); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); }

// SQLite keeps a pointer to this object and links it into its list of VFSes, so it must outlive
// every connection and cannot be a local of Install.
sqlite3_vfs g_vfs;

}  // namespace

void Install() {
    // On a second call the default would be g_vfs itself, and each forwarded call would then
    // recurse without end.
    if (g_real) return;
    g_real = sqlite3_vfs_find(nullptr);
    // Version 2 covers the fields up to xCurrentTimeInt64; the three system-call hooks of version
    // 3 stay null.
    g_vfs = sqlite3_vfs{2, int(sizeof(FaultFile)) + g_real->szOsFile, g_real->mxPathname, nullptr, "fault",
                        nullptr, Open, Delete, Access, FullPathname, DlOpen, DlError, DlSym, DlClose, Randomness,
                        Sleep, CurrentTime, GetLastError, CurrentTimeInt64, nullptr, nullptr, nullptr};
    sqlite3_vfs_register(&g_vfs, 1);
}

void Arm(int n, Mode mode) {
    g_calls = 0;
    // Zero means disarmed, so n counts from 1.
    g_failAt = n;
    g_mode = mode;
    g_fired = false;
}

void Disarm() { g_failAt = 0; }

bool Fired() { return g_fired; }

}  // namespace fault_vfs
