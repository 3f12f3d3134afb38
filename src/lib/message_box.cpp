/*
 * Shows message boxes and passes each answer to the installed listener first and to the trace
 * second. ShowErrorBox takes the same path unless it runs headless with no answer queued.
 */
#include "lib/message_box.h"

#include "lib/diag.h"
#include "lib/text.h"
#include "lib/trace.h"

namespace lib {
namespace {

MessageBoxListener g_listener = nullptr;
void* g_listenerUser = nullptr;

}  // namespace

void SetMessageBoxListener(MessageBoxListener listener, void* user) {
    // There is one slot, so a new listener replaces the last; `user` is handed back to it
    // unchanged.
    g_listener = listener;
    g_listenerUser = user;
}

const char* MsgAnswerName(port::MsgAnswer answer) {
    switch (answer) {
        case port::MsgAnswer::Ok: return "ok";
        case port::MsgAnswer::Cancel: return "cancel";
        case port::MsgAnswer::Yes: return "yes";
        case port::MsgAnswer::No: return "no";
        case port::MsgAnswer::Abort: return "abort";
        case port::MsgAnswer::Retry: return "retry";
        case port::MsgAnswer::Ignore: return "ignore";
    }
    // Reached only by a value that is none of the enumerators above.
    return "ok";
}

port::MsgAnswer ShowMessageBox(const std::u16string& title, const std::u16string& text,
                               port::MsgButtons buttons, port::MsgIcon icon,
                               int defaultIndex) {
    port::MsgAnswer answer = port::MessageBox(title, text, buttons, icon, defaultIndex);
    if (g_listener != nullptr) g_listener(g_listenerUser, answer);
    TraceEvent("msgbox").Str("title", title).Str("text", text).Str("answer", MsgAnswerName(answer));
    return answer;
}

void ShowErrorBox(const std::u16string& title, const std::u16string& text, port::MsgIcon icon) {
    // Both conditions must hold to skip the box; on this way out neither the listener nor the
    // trace hears of it.
    if (port::Backend() == port::BackendKind::Headless && port::headless::QueuedAnswers() == 0) {
        DebugPrintf("%s: %s\n", Utf16ToUtf8(title).c_str(), Utf16ToUtf8(text).c_str());
        return;
    }
    ShowMessageBox(title, text, port::MsgButtons::Ok, icon);
}

}  // namespace lib
