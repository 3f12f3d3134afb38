// lib/errors.h — the error and control-transfer types shared by every layer.
//
// Script errors end a scenario run with a report; a ScriptException leaves a running
// script for the game layer to act on; an ExceptionHandleT is a fatal error reported
// once at the outermost level (type 1 is an orderly end and is never reported).
#pragma once

#include <string>

// A compile or run-time error of a script: `code` indexes the script error table.
struct ScriptError {
    int line;
    int code;
};

// A script error whose text is made on the spot (a name, a number in the message).
struct ScriptError2 {
    int line;
    std::u16string text;
};

// Leaves a running script: 0 back to the title, 1 load the chosen slot, 2 step back,
// 3 redraw the current text.
struct ScriptException {
    int code;
};

// Control codes carried by ScriptException.
enum ScriptControlCode : int {
    kScriptBackToTitle = 0,
    kScriptLoadSlot = 1,
    kScriptStepBack = 2,
    kScriptRedrawText = 3,
};

// A fatal error, or (type 1) an orderly end such as the player quitting.
struct ExceptionHandleT {
    int type;                  // 1 = orderly end, never reported
    const char* source;        // short source name printed by reports ("main", "misc" …)
    int line;                  // line number printed by reports
    const void* pointer;       // an object the error concerns, or null
    std::u16string message;    // the text of the report
};

// Type of ExceptionHandleT that ends the program without a report.
inline constexpr int kExceptionOrderlyEnd = 1;
