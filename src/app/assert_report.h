// app/assert_report.h — the assertion report of the running game: a box titled with the
// window class name, "Assert(EXPR);\nFile FILE, line LINE." (and the further text when
// there is one), buttons abort, retry and ignore.
//
// Abort ends the game as a fatal error (ExceptionHandleT from "misc", line 55, with the
// box's text); retry stops in an attached debugger and otherwise acts as ignore; ignore
// goes on after the check, as a release build does.
#pragma once

#include <string>

namespace app {

// The box's text for an assertion.
std::u16string AssertReportText(const char* expression, const char* file, int line, const char* text);

// Installs the report as the assertion handler (lib::SetAssertHandler) for the game's run.
void InstallAssertReport();

}  // namespace app
