// app/fatal_report.h — the reports of a fatal error: the lines on the diagnostic output
// where the game main caught it, and the box the entry shows once the devices are down.
#pragma once

#include <string>

#include "lib/errors.h"

namespace app {

// "Exception Error:\n", "    Type: %d\n" … " Message: %s\n" on the diagnostic output
// (nothing for the orderly end).
void WriteFatalReport(const ExceptionHandleT& error);

// The box's text: "Type: %d\r\nSource: %s\r\nLine: %d\r\nPtr: %p\r\nMessage: %s".
std::u16string FatalBoxText(const ExceptionHandleT& error);
// The box titled "Orvessa 体験版 Exception Error" (nothing for the orderly end; see
// lib::ShowErrorBox for a headless run).
void ShowFatalErrorBox(const ExceptionHandleT& error);

}  // namespace app
