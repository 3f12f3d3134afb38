/*
 * Turns script errors into one diagnostic line followed by a fatal exception. The text comes
 * either from the numbered table or from a ScriptError2, and both report functions print first and
 * then throw, so neither returns to its caller. Both throw through one helper, which passes the
 * file name on as an interned pointer.
 */
#include "script/script_errors.h"

#include <mutex>
#include <set>

#include "lib/diag.h"
#include "lib/text.h"

namespace TextScript {

namespace {

// Looked up by position, not by the printed prefix: a new entry must go at the index its number
// shows.
constexpr std::u16string_view kErrorTable[] = {
    u"0000: None",
    u"0001: 不明なコマンドです",
    u"0002: 文字列の書き方に間違いがあります",
    u"0003: ラベルはすでに定義されています",
    u"0004: ラベルが定義されていません",
    u"0005: 使われている変数は存在しません",
    u"0006: パラメータの指定に間違いがあります",
    u"0007: 対応する IF コマンドがありません",
    u"0008: 対応する WHILE / SWITCH コマンドがありません",
    u"0009: 計算式に間違いがあります",
    u"0010: 音楽番号が範囲を超えています",
    u"0011: CG番号が範囲を超えています",
    u"0012: CGデータがロードされていません",
    u"0013: スプライトが作成されていません",
    u"0014: メニューが見つかりません",
    u"0015: 文字列以外で全角文字が使われています",
};

[[noreturn]] void ThrowFatal(std::u16string_view fileName, int line, std::u16string_view text) {
    throw ExceptionHandleT{kScriptFatalType, InternSourceName(fileName), line, nullptr,
                           std::u16string(text)};
}

}  // namespace

std::u16string_view ScriptErrorText(int code) {
    if (code < 0 || code >= static_cast<int>(std::size(kErrorTable))) return kErrorTable[0];
    return kErrorTable[code];
}

ScriptError2 MakeScriptError2(int line, std::u16string_view text) {
    return ScriptError2{line, std::u16string(text.substr(0, kScriptError2MaxText))};
}

ScriptError2 LabelNotFound(int line, std::u16string_view label) {
    std::u16string text = u"ラベルが見つかりません。[";
    text += label;
    text += u"]";
    // The fixed text takes 14 characters, so a label longer than 1009 is cut and loses the closing
    // bracket.
    return MakeScriptError2(line, text);
}

const char* InternSourceName(std::u16string_view fileName) {
    static std::mutex mutex;
    static std::set<std::string> names;
    std::lock_guard lock(mutex);
    // Set elements never move, so later insertions leave earlier pointers valid, and a repeated
    // name gives back the same pointer.
    return names.insert(lib::Utf16ToUtf8(fileName)).first->c_str();
}

void ReportScriptError(const char* label, std::u16string_view fileName, int line, std::u16string_view text) {
    lib::DebugPrintf("%s(%d): %s: %s\n", lib::Utf16ToUtf8(fileName).c_str(), line, label,
                     lib::Utf16ToUtf8(text).c_str());
    ThrowFatal(fileName, line, text);
}

void ReportFatalCompileError(std::u16string_view fileName, int line, std::u16string_view text) {
    lib::DebugPrintf("%s(%d): %s\n", lib::Utf16ToUtf8(fileName).c_str(), -1, lib::Utf16ToUtf8(text).c_str());
    ThrowFatal(fileName, line, text);
}

}  // namespace TextScript
