// lib/message_box.h — the game's message boxes: port::MessageBox plus the trace event
// {"ev":"msgbox","frame":F,"title":…,"text":…,"answer":…} for every box shown.  Every
// layer shows its boxes through ShowMessageBox so that input-script runs can check them.
#pragma once

#include <string>

#include "port/port.h"

namespace lib {

port::MsgAnswer ShowMessageBox(const std::u16string& title, const std::u16string& text,
                               port::MsgButtons buttons, port::MsgIcon icon,
                               int defaultIndex = 0);

// An OK box that tells the player why the game cannot go on.  Headless, where only the
// input script answers boxes, it is shown when an answer is queued for it; otherwise its
// title and text go to the diagnostic output, so that an unattended run ends with its own
// exit code rather than being stopped by a box nobody can answer.
void ShowErrorBox(const std::u16string& title, const std::u16string& text, port::MsgIcon icon);

// Told of every answer (the session recorder writes them down); null removes it.
using MessageBoxListener = void (*)(void* user, port::MsgAnswer answer);
void SetMessageBoxListener(MessageBoxListener listener, void* user);

// The answer as the trace and the input script spell it: "ok", "cancel", "yes", "no",
// "abort", "retry", "ignore".
const char* MsgAnswerName(port::MsgAnswer answer);

}  // namespace lib
