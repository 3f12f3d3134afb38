/*
 * Turns the text of an input script into a list of checked commands, and looks up key and answer
 * names for other callers. ParseInputScript cuts the text into lines, takes the command name off
 * each and gives the remainder to a LineParser made for that line, which fills one InputCommand.
 * Its checks return false after storing the line number and a message in the caller's error, and
 * the first failure discards the whole list. Words are views into the caller's text until a
 * command stores them as strings, so that text must stay alive during the parse.
 */
#include "app/input_script.h"

#include <charconv>

#include "app/input.h"
#include "lib/ascii_case.h"
#include "lib/message_box.h"

namespace app {
namespace {

// The flag marks names that LineParser::Key refuses when its caller does not allow buttons, as
// `tap` does not.
struct KeyName {
    const char* name;
    int rawKey;
    bool buttonsOnlyPressRelease;
};

// KP5 has no entry in kKeyTable, so pressing it shows in the reader's key sets but sets no bit of
// InputState.
constexpr KeyName kKeyNames[] = {
    {"Enter", dik::kReturn, false},       {"Esc", dik::kEscape, false},
    {"Up", dik::kUp, false},              {"Down", dik::kDown, false},
    {"Left", dik::kLeft, false},          {"Right", dik::kRight, false},
    {"LCtrl", dik::kLControl, false},  {"RCtrl", dik::kRControl, false},
    {"F12", dik::kF12, false},            {"KP0", dik::kNumpad0, false},
    {"KP1", dik::kNumpad1, false},        {"KP2", dik::kNumpad2, false},
    {"KP3", dik::kNumpad3, false},        {"KP4", dik::kNumpad4, false},
    {"KP5", dik::kNumpad5, false},                {"KP6", dik::kNumpad6, false},
    {"KP7", dik::kNumpad7, false},        {"KP8", dik::kNumpad8, false},
    {"KP9", dik::kNumpad9, false},        {"KPEnter", dik::kNumpadEnter, false},
    {"LButton", kRawLeftButton, true},    {"RButton", kRawRightButton, true},
    {"MButton", kRawMiddleButton, true},
};

constexpr port::MsgAnswer kAnswers[] = {
    port::MsgAnswer::Yes, port::MsgAnswer::No,    port::MsgAnswer::Ok,
    port::MsgAnswer::Cancel, port::MsgAnswer::Abort, port::MsgAnswer::Retry,
    port::MsgAnswer::Ignore,
};

// The newline is not in the set because ParseInputScript has already cut the text there.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Narrows the view without copying, so the result still points into the script text; the pointer
// arithmetic in ParseInputScript depends on that.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the first word of `rest`.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    // The word has to be cut out before `rest` moves past it. When nothing but blanks is left, the
    // word comes back empty, which callers use as the sign of a missing argument.
    std::string_view word = rest.substr(0, end);
    rest = Trim(rest.substr(end));
    return word;
}

// Takes its view by value, so the caller's `rest` stays whole for commands that read it as text
// afterwards.
std::vector<std::string_view> Words(std::string_view rest) {
    std::vector<std::string_view> words;
    while (!(rest = Trim(rest)).empty()) words.push_back(NextWord(rest));
    return words;
}

// The whole word must be a decimal number: "12x" fails because the conversion stops at the x, "+5"
// because from_chars accepts no plus sign, and a number too large for int through the error code.
bool ParseInt(std::string_view word, int& value) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

struct LineParser {
    int line;
    std::optional<InputScriptError>& error;

    // Returns false in every case, so a check can report and give up in one return statement.
    bool Fail(std::string message) {
        error = InputScriptError{line, std::move(message)};
        return false;
    }

    // Has to pass before a caller indexes `words`; the && chains in Parse rely on this order.
    bool Count(std::string_view command, const std::vector<std::string_view>& words,
               size_t least, size_t most) {
        if (words.size() >= least && words.size() <= most) return true;
        std::string expected = least == most ? std::to_string(least)
                                             : std::to_string(least) + " to " + std::to_string(most);
        return Fail(std::string(command) + " takes " + expected + " argument(s), got " +
                    std::to_string(words.size()));
    }

    // The number is stored before the range check, so `value` may hold a refused number after a
    // failure. That does no harm here, since the command is then dropped.
    bool Int(std::string_view word, std::string_view what, int least, int& value) {
        if (!ParseInt(word, value)) return Fail(std::string(what) + " is not a number: '" + std::string(word) + "'");
        if (value < least) return Fail(std::string(what) + " must be at least " + std::to_string(least));
        return true;
    }

    // A button name that is not allowed is reported like a misspelt one: "tap LButton" gives
    // "unknown key 'LButton'".
    bool Key(std::string_view word, bool allowButtons, int& rawKey) {
        rawKey = -1;
        for (const KeyName& key : kKeyNames) {
            if (lib::EqualsIgnoreCase(word, key.name) && (allowButtons || !key.buttonsOnlyPressRelease)) {
                rawKey = key.rawKey;
            }
        }
        if (rawKey < 0) return Fail("unknown key '" + std::string(word) + "'");
        return true;
    }

    // `rest` is the line after the command's name, trimmed; `verbatim` is the same after
    // the one blank that ends the name, with its spaces kept (the text of `type`).
    bool Parse(std::string_view name, std::string_view rest, std::string_view verbatim,
               InputCommand& command);
    bool ParseDialog(std::string_view rest, InputCommand& command);
};

// dialog select N | set NAME VALUE | press CAPTION
bool LineParser::ParseDialog(std::string_view rest, InputCommand& c) {
    c.kind = InputCommandKind::Dialog;
    std::string_view action = NextWord(rest);
    if (action == "select") {
        c.dialog = DialogCommand::Select;
        // For "dialog select 3", NextWord has already taken "select" off, so the single word left
        // is the row and `a` becomes 3. Rows start at 0.
        std::vector<std::string_view> w = Words(rest);
        return Count("dialog select", w, 1, 1) && Int(w[0], "row", 0, c.a);
    }
    if (action == "set") {
        c.dialog = DialogCommand::Set;
        // NextWord moves `rest` past the name, so this must run before the value is read. "set
        // Title A  B" gives the name "Title" and the value "A  B", with its inner spaces kept.
        c.text = std::string(NextWord(rest));
        c.value = std::string(Trim(rest));
        if (c.text.empty()) return Fail("dialog set needs a control name and a value");
        return true;
    }
    if (action == "press") {
        c.dialog = DialogCommand::Press;
        c.text = std::string(Trim(rest));
        if (c.text.empty()) return Fail("dialog press needs a caption");
        return true;
    }
    return Fail("dialog takes select N, set NAME VALUE or press CAPTION, not '" + std::string(action) + "'");
}

bool LineParser::Parse(std::string_view name, std::string_view rest, std::string_view verbatim,
                       InputCommand& c) {
    // One above the smallest 32-bit int, so as a lower bound it lets negative coordinates and
    // wheel steps through and refuses only -2147483648.
    constexpr int kAnyInt = -2147483647;
    std::vector<std::string_view> w = Words(rest);
    if (name == "sync") {
        c.kind = InputCommandKind::Sync;
        // Set first so that a bare "sync" keeps the default; a given count overwrites it and must
        // be at least 1.
        c.a = kDefaultSyncFrames;
        return Count(name, w, 0, 1) && (w.empty() || Int(w[0], "frame count", 1, c.a));
    }
    if (name == "wait") {
        c.kind = InputCommandKind::Wait;
        return Count(name, w, 1, 1) && Int(w[0], "milliseconds", 0, c.a);
    }
    if (name == "frames") {
        c.kind = InputCommandKind::Frames;
        return Count(name, w, 1, 1) && Int(w[0], "frame count", 0, c.a);
    }
    if (name == "move") {
        c.kind = InputCommandKind::Move;
        return Count(name, w, 2, 2) && Int(w[0], "x", kAnyInt, c.a) && Int(w[1], "y", kAnyInt, c.b);
    }
    if (name == "click" || name == "rclick") {
        c.kind = name == "click" ? InputCommandKind::Click : InputCommandKind::RClick;
        // A single coordinate is caught here because the count check below, with its range of 0 to
        // 2, would let it pass.
        if (w.size() == 1) return Fail(std::string(name) + " takes no argument or X Y");
        c.hasPosition = w.size() == 2;
        return Count(name, w, 0, 2) &&
               (!c.hasPosition || (Int(w[0], "x", kAnyInt, c.a) && Int(w[1], "y", kAnyInt, c.b)));
    }
    if (name == "press" || name == "release" || name == "tap") {
        c.kind = name == "press" ? InputCommandKind::Press
                 : name == "release" ? InputCommandKind::Release : InputCommandKind::Tap;
        // `a` receives the raw key number, 256 or more for a mouse button.
        return Count(name, w, 1, 1) && Key(w[0], name != "tap", c.a);
    }
    if (name == "wheel") {
        c.kind = InputCommandKind::Wheel;
        return Count(name, w, 1, 1) && Int(w[0], "wheel steps", kAnyInt, c.a);
    }
    if (name == "type") {
        c.kind = InputCommandKind::Type;
        // Uses `verbatim` because `rest` has lost its outer blanks. Only an empty text is refused,
        // so a text made of spaces is accepted.
        c.text = std::string(verbatim);
        if (verbatim.empty()) return Fail("type needs a text");
        return true;
    }
    if (name == "menu") {
        c.kind = InputCommandKind::Menu;
        // Checks only that the number is positive; whether the menu has such an item is not looked
        // up here.
        return Count(name, w, 1, 1) && Int(w[0], "menu command", 1, c.a);
    }
    if (name == "menus") {
        c.kind = InputCommandKind::Menus;
        return Count(name, w, 0, 0);
    }
    if (name == "answer") {
        c.kind = InputCommandKind::Answer;
        // Returns early so that w[0] is read only when the word exists.
        if (!Count(name, w, 1, 1)) return false;
        if (!InputAnswerByName(w[0], c.answer)) return Fail("unknown answer '" + std::string(w[0]) + "'");
        return true;
    }
    if (name == "dialog") return ParseDialog(rest, c);
    if (name == "shot") {
        c.kind = InputCommandKind::Shot;
        // Takes the whole remainder instead of one word, so a file name may contain spaces.
        c.text = std::string(Trim(rest));
        if (c.text.empty()) return Fail("shot needs a file name");
        return true;
    }
    if (name == "close") {
        c.kind = InputCommandKind::Close;
        return Count(name, w, 0, 0);
    }
    return Fail("unknown command '" + std::string(name) + "'");
}

}  // namespace

// Finds the mouse buttons too, since the flag that keeps them from `tap` is not consulted.
int InputKeyByName(std::string_view name) {
    for (const KeyName& key : kKeyNames) {
        if (lib::EqualsIgnoreCase(name, key.name)) return key.rawKey;
    }
    return -1;
}

// The returned pointer is to a string literal and stays valid for the whole run.
const char* InputKeyName(int rawKey) {
    for (const KeyName& key : kKeyNames) {
        if (key.rawKey == rawKey) return key.name;
    }
    return nullptr;
}

// Leaves `answer` untouched when no name matches.
bool InputAnswerByName(std::string_view name, port::MsgAnswer& answer) {
    for (port::MsgAnswer candidate : kAnswers) {
        if (lib::EqualsIgnoreCase(name, lib::MsgAnswerName(candidate))) {
            answer = candidate;
            return true;
        }
    }
    return false;
}

std::vector<InputCommand> ParseInputScript(std::string_view text,
                                           std::optional<InputScriptError>& error) {
    std::vector<InputCommand> commands;
    // Clears an error left from an earlier parse, so that afterwards a set error means this parse
    // failed.
    error.reset();
    int line = 0;
    // The test of `line` gives an empty text one pass, which yields no command. A newline at the
    // very end starts no further line.
    while (!text.empty() || line == 0) {
        ++line;
        size_t end = text.find('\n');
        std::string_view whole = text.substr(0, end);
        // Drops a single CR, so CRLF files do not add one to typed text; other trailing blanks
        // stay in `whole`.
        if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
        std::string_view rest = Trim(whole);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // '#' counts only as the first non-blank character. "tap Up # x" is not cut at it and
        // fails with three arguments instead of one.
        if (!rest.empty() && rest.front() != '#') {
            std::string_view name = NextWord(rest);
            // `name` is a view into `whole`, so the pointer difference is the offset just past the
            // name. For "  type  a" that is 6, leaving "  a", and removing one blank below gives "
            // a".
            std::string_view verbatim = whole.substr(static_cast<size_t>(name.data() + name.size() - whole.data()));
            if (!verbatim.empty()) verbatim.remove_prefix(1);
            InputCommand command;
            command.line = line;
            LineParser parser{line, error};
            // Returns an empty list, discarding the commands of the earlier lines as well.
            if (!parser.Parse(name, rest, verbatim, command)) return {};
            commands.push_back(std::move(command));
        }
        if (text.empty()) break;
    }
    return commands;
}

}  // namespace app
