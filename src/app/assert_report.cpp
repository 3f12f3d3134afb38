/*
 * Turns a failed assertion into a message box and maps the chosen button to an outcome: a throw, a
 * break into the debugger, or a plain return to the code that asserted.
 */
#include "app/assert_report.h"

#include "lib/assert.h"
#include "lib/errors.h"
#include "lib/message_box.h"
#include "lib/text.h"
#include "port/port.h"

namespace app {
namespace {

constexpr char16_t kWindowClassName[] = u"TAMSEL";
constexpr int kAbortLine = 55;

void ReportAssertion(const char* expression, const char* file, int line) {
    std::u16string text = AssertReportText(expression, file, line, lib::AssertText());
    port::MsgAnswer answer = lib::ShowMessageBox(kWindowClassName, text, port::MsgButtons::AbortRetryIgnore,
                                                 port::MsgIcon::Error);
    // The throw unwinds through the code that asserted, so nothing after the failed check runs.
    if (answer == port::MsgAnswer::Abort) throw ExceptionHandleT{0, "misc", kAbortLine, nullptr, text};
    if (answer == port::MsgAnswer::Retry) port::BreakIntoDebugger();
}

}  // namespace

std::u16string AssertReportText(const char* expression, const char* file, int line, const char* text) {
    std::u16string report = u"Assert(" + lib::Utf8ToUtf16(expression) + u");\nFile " + lib::Utf8ToUtf16(file) +
                            u", line " + lib::Utf8ToUtf16(std::to_string(line)) + u".";
    // A null text ends the report right after the line number, without the two separating spaces.
    if (text != nullptr) report += u"  " + lib::Utf8ToUtf16(text);
    return report;
}

void InstallAssertReport() { lib::SetAssertHandler(&ReportAssertion); }

}  // namespace app
