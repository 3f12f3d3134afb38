// lib/diag.h — diagnostic output: one line per event, UTF-8, on standard error (where the
// original wrote to the debugger).  A sink may be installed to capture the lines, which
// the tools and the tests do.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lib {

// Receives each diagnostic text as written (usually one line ending in '\n').
using DiagSink = std::function<void(std::string_view utf8)>;

// Installs `sink` (empty restores standard error) and returns the previous one.
DiagSink SetDiagSink(DiagSink sink);

// Writes UTF-8 text.
void DebugOutput(std::string_view utf8);

// Writes UTF-16 text, converted to UTF-8.
void DebugOutput(std::u16string_view text);

// printf-style formatting of UTF-8 text (the formats quoted by the reports).
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace lib
