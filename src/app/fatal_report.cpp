/*
 * Formats a fatal error in two forms, lines for the diagnostic output and one text for a message
 * box; the two reporting functions both return early for the orderly end.
 */
#include "app/fatal_report.h"

#include <cstdio>

#include "lib/diag.h"
#include "lib/message_box.h"
#include "lib/text.h"

namespace app {
namespace {

// Passing a null pointer to "%s" is undefined, so a missing source prints as empty.
const char* SourceOf(const ExceptionHandleT& error) { return error.source != nullptr ? error.source : ""; }

}  // namespace

void WriteFatalReport(const ExceptionHandleT& error) {
    if (error.type == kExceptionOrderlyEnd) return;
    lib::DebugOutput(std::string_view("Exception Error:\n"));
    lib::DebugPrintf("    Type: %d\n", error.type);
    lib::DebugPrintf("  Source: %s\n", SourceOf(error));
    lib::DebugPrintf("    Line: %d\n", error.line);
    lib::DebugPrintf("     Ptr: %p\n", error.pointer);
    lib::DebugPrintf(" Message: %s\n", lib::Utf16ToUtf8(error.message).c_str());
}

std::u16string FatalBoxText(const ExceptionHandleT& error) {
    char head[512];
    std::snprintf(head, sizeof head, "Type: %d\r\nSource: %s\r\nLine: %d\r\nPtr: %p\r\nMessage: ", error.type,
                  SourceOf(error), error.line, error.pointer);
    // The message is joined on after the conversion, so the 512-byte buffer limits only the head;
    // snprintf would cut a very long source there.
    return lib::Utf8ToUtf16(head) + error.message;
}

void ShowFatalErrorBox(const ExceptionHandleT& error) {
    if (error.type == kExceptionOrderlyEnd) return;
    lib::ShowErrorBox(u"Orvessa 体験版 Exception Error", FatalBoxText(error), port::MsgIcon::Error);
}

}  // namespace app
