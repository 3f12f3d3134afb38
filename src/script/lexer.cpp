// The lexer: turns the reader's bytes into tokens.  Messages (lines opened by a
// double-byte character) are converted from code page 932; hash lines likewise; slash
// lines are widened byte by byte.  Words are upper-cased.
//
// Words, numbers, hash lines and slash lines may be of any length: the text of a token
// grows as it is read instead of being cut at a fixed scratch size, so a long writer's
// note or name is never truncated or rejected.
#include <string>

#include "lib/text.h"
#include "script/script_errors.h"
#include "script/script_reader.h"
#include "script/tokens.h"

namespace TextScript {

namespace {

constexpr int kHashLead = 0x81;
constexpr int kHashTrail = 0x94;  // 0x81 0x94 is the full-width number sign

// Collects the bytes up to the line break or NUL and hands the line break (or NUL) back,
// so that TK_EOL (or the end of input) follows.
std::string ReadRestOfLine(ScriptReader& reader) {
    std::string bytes;
    reader.PushBack(reader.ReadLine(bytes));
    return bytes;
}

// A run of lines that each begin with a double-byte character, joined with line breaks.
// The line break after the last line is handed back (one is supplied at the end of the
// text), so the TK_EOL of the statement follows.
void ReadMessage(ScriptReader& reader, int lead, std::u16string& value) {
    thread_local std::string bytes;
    bytes.clear();
    reader.PushBack(lead);
    for (;;) {
        reader.ReadLine(bytes);
        int n = reader.GetByte();
        if (lib::IsCp932LeadByte(static_cast<unsigned char>(n))) {
            reader.PushBack(n);
            bytes.push_back('\n');
            continue;
        }
        reader.PushBack(n);
        reader.PushBack('\n');
        break;
    }
    lib::Cp932ToUtf16(bytes, value);
}

int ReadCommand(ScriptReader& reader, std::u16string& value) {
    value.clear();
    reader.ReadWord(value, true);
    const CommandInfo* command = FindCommandWord(value);
    if (!command) throw MakeScriptError2(reader.Line(), kTextBadCommand);
    return command->token;
}

// A number, a word, or a single byte returned as itself.
int ReadPlainToken(ScriptReader& reader, int c, std::u16string& value) {
    if (IsDigit(c)) {
        reader.PushBack(c);
        value.clear();
        reader.ReadDigits(value);
        return TK_WORD;
    }
    if (IsLetter(c)) {
        reader.PushBack(c);
        value.clear();
        reader.ReadWord(value, true);
        return TK_WORD;
    }
    return c;
}

// After "//": a comment (to be skipped) unless two more slashes make a slash line.
// Returns true for a slash line, whose text is then in `value`.
bool ReadAfterTwoSlashes(ScriptReader& reader, std::u16string& value) {
    for (int slashes = 2; slashes < 4; ++slashes) {
        int e = reader.GetByte();
        if (e != '/') {
            reader.PushBack(e);
            ReadRestOfLine(reader);  // the comment, dropped
            return false;
        }
    }
    std::string bytes = ReadRestOfLine(reader);
    value.clear();
    for (unsigned char byte : bytes) value.push_back(byte);  // widened, no code page
    return true;
}

}  // namespace

int NextToken(ScriptReader& reader, std::u16string& value) {
    for (;;) {
        reader.SkipBlanks();
        int c = reader.GetByte();
        if (c == 0) return TK_END;
        if (c == kHashLead) {
            int d = reader.GetByte();
            if (d == kHashTrail) {
                value = lib::Cp932ToUtf16(ReadRestOfLine(reader));
                return TK_HASHLINE;
            }
            reader.PushBack(d);
        }
        if (lib::IsCp932LeadByte(static_cast<unsigned char>(c))) {
            ReadMessage(reader, c, value);
            return TK_TEXT;
        }
        if (c == '\n') return TK_EOL;
        if (c == '@') return TK_AT;
        if (c == '.') {
            int d = reader.GetByte();
            if (IsLetter(d) || d == '_') {
                reader.PushBack(d);
                return ReadCommand(reader, value);
            }
            return ReadPlainToken(reader, d, value);
        }
        if (c == '/') {
            int d = reader.GetByte();
            if (d != '/') {
                reader.PushBack(d);
                return '/';
            }
            if (ReadAfterTwoSlashes(reader, value)) return TK_SLASHLINE;
            continue;  // a comment leaves its line break (or the end of input)
        }
        return ReadPlainToken(reader, c, value);
    }
}

}  // namespace TextScript
