// A test VFS over SQLite's default one that fails chosen writes and syncs, in the manner
// of SQLite's own I/O-error tests: arm it with the number of the write-or-sync call to
// fail (counted from the arming), once or from then on, and it answers that call with an
// I/O error.  Installed as the default VFS, so every connection of the test program uses
// it; disarmed it passes everything through.
#pragma once

#include <sqlite3.h>

namespace fault_vfs {

enum class Mode { Once, FromThenOn };

// Registers the VFS as the default (once per program).
void Install();
// Fails the `n`th write or sync from now on (1 = the next one).
void Arm(int n, Mode mode);
void Disarm();
// True when an armed fault has fired since the last Arm.
bool Fired();

}  // namespace fault_vfs
