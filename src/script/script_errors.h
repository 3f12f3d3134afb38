// script/script_errors.h — the script error table and the reports that turn script errors
// into fatal errors.
//
// A ScriptError carries a code into the table below; a ScriptError2 carries its own text.
// The compiler and the interpreter catch both, write one diagnostic line
// ("%s(%d): Compile Error: %s\n" or "%s(%d): Runtime Error: %s\n") and throw an
// ExceptionHandleT whose source is the script's file name.
#pragma once

#include <string>
#include <string_view>

#include "lib/errors.h"

namespace TextScript {

// Type of the ExceptionHandleT thrown for script errors (a fatal, reported error).
inline constexpr int kScriptFatalType = 0;

// The text of a script error code ("0004: ラベルが定義されていません"); codes outside the
// table give the text of code 0.
std::u16string_view ScriptErrorText(int code);

// Texts of the run-time errors.
inline constexpr char16_t kTextNotANumber[] = u"数値を指定してください。";
inline constexpr char16_t kTextNoPageBeforeLabel[] = u"ラベルの直前にページ区切りがありません";
inline constexpr char16_t kTextRjpNeedsThree[] = u"RJP: ジャンプ先を３つ指定してください。";
inline constexpr char16_t kTextNoResumePage[] = u"再開できるページが見つかりません";
// Texts of the compile errors.
inline constexpr char16_t kTextBadCommand[] = u"コマンド名が違います。";
inline constexpr char16_t kTextBadFormat[] = u"書式が違います";
inline constexpr char16_t kTextOneCharacter[] = u"変数名は１文字にして下さい";
inline constexpr char16_t kTextSyntaxError[] = u"syntax error";

// The longest text a ScriptError2 carries; longer texts are cut.
inline constexpr size_t kScriptError2MaxText = 1023;

// ScriptError2 "ラベルが見つかりません。[label]".
ScriptError2 LabelNotFound(int line, std::u16string_view label);

// A ScriptError2 with `text` cut to kScriptError2MaxText characters.
ScriptError2 MakeScriptError2(int line, std::u16string_view text);

// A source name for ExceptionHandleT that lives as long as the program (the UTF-8 form of
// `fileName`), so a report can print it after the group that raised it is gone.
const char* InternSourceName(std::u16string_view fileName);

// Writes "FILE(LINE): LABEL: TEXT\n" (LABEL is "Compile Error" or "Runtime Error") and
// throws the fatal ExceptionHandleT {source = FILE, line = LINE, message = TEXT}.
[[noreturn]] void ReportScriptError(const char* label, std::u16string_view fileName, int line,
                                    std::u16string_view text);

// Writes "FILE(-1): TEXT\n" and throws the fatal ExceptionHandleT {source = FILE,
// line = LINE, message = TEXT}: the parser's own errors ("syntax error" …).
[[noreturn]] void ReportFatalCompileError(std::u16string_view fileName, int line, std::u16string_view text);

// Runs `body`; a ScriptError or ScriptError2 escaping it is reported under `label`.
template <typename Body>
auto ReportingScriptErrors(const char* label, std::u16string_view fileName, Body&& body) {
    try {
        return body();
    } catch (const ScriptError& error) {
        ReportScriptError(label, fileName, error.line, ScriptErrorText(error.code));
    } catch (const ScriptError2& error) {
        ReportScriptError(label, fileName, error.line, error.text);
    }
}

}  // namespace TextScript
