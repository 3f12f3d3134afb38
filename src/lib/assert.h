// lib/assert.h — the assertion facility of the library code (lists, heaps, archives,
// graphics): a failed check writes "Assertion failed: EXPR, file FILE, line LINE" on the
// diagnostic output and then aborts.  Tests may install a handler that records the
// failure and returns instead, so the code after the check (the "does nothing" path that
// a release build takes) can be tested too.
#pragma once

namespace lib {

// Called after the report; the default handler aborts the program.
using AssertHandler = void (*)(const char* expression, const char* file, int line);

// Installs `handler` (null restores the default) and returns the previous one.
AssertHandler SetAssertHandler(AssertHandler handler);

// Reports a failed assertion and calls the handler.  `file` is the short source name the
// report prints ("lib/combase", "fixheap" …), not necessarily our path.
void AssertFailed(const char* expression, const char* file, int line);
// The same with a further text that names what went wrong ("BackLog" …); the handler
// reads it with AssertText.
void AssertFailed(const char* expression, const char* file, int line, const char* text);
// The further text of the assertion being reported, or null when it has none.
const char* AssertText();

}  // namespace lib

// TAMSEL_ASSERT(expr, "source-name", line): checks `expr`; the report names the source and
// line given, which are part of the system's reports and so fixed, not __FILE__/__LINE__.
#define TAMSEL_ASSERT(expr, source, line) \
    ((expr) ? void(0) : ::lib::AssertFailed(#expr, (source), (line)))

// TAMSEL_ASSERT_TEXT(expr, "source-name", line, "text"): as TAMSEL_ASSERT with a further text.
#define TAMSEL_ASSERT_TEXT(expr, source, line, text) \
    ((expr) ? void(0) : ::lib::AssertFailed(#expr, (source), (line), (text)))
