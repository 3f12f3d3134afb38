// script/script_reader.h — the byte reader under the lexer and the iv.txt reader.
//
// Reads a NUL-terminated code page 932 buffer.  CR LF, a lone CR and a lone LF are each
// one line break, returned as '\n'.  The line counter is always 1 plus the line breaks
// consumed: every line break read (from the text or the pushback stack) adds 1, every one
// pushed back subtracts 1.  A NUL ends the input and is returned again on every read.
#pragma once

#include <cstdint>
#include <string>

namespace TextScript {

class ScriptReader {
public:
    static constexpr int kPushbackDepth = 8;

    // Starts reading `text` at line 1 with an empty pushback stack.
    void Reset(const char* text);

    // The next byte (0 at the end of the input).
    int GetByte() {
        int c;
        if (m_nPushed > 0) {
            c = m_pushback[--m_nPushed];
        } else {
            c = *m_pCursor;
            if (c == 0) return 0;
            ++m_pCursor;
            if (c == '\r') {
                if (*m_pCursor == '\n') ++m_pCursor;
                c = '\n';
            }
        }
        if (c == '\n') ++m_nLine;
        return c;
    }

    // Hands `c` back to the next GetByte.
    void PushBack(int c);

    // Skips spaces and tabs.
    void SkipBlanks();
    // Skips spaces, tabs and line breaks.
    void SkipWhiteSpace();
    // Skips to the end of the line, consuming its line break.
    void SkipToEndOfLine();
    // Appends the digits 0-9 that follow to `out`.
    void ReadDigits(std::u16string& out);
    // Appends the word characters (0-9, @-Z, _, a-z) that follow to `out`, upper-cased
    // when `upper` is set.
    void ReadWord(std::u16string& out, bool upper);
    // Appends the bytes up to the line break or NUL to `out` and returns that '\n' or 0
    // (consumed, as GetByte would).
    int ReadLine(std::string& out);
    // As GetByte, but `//` starts a comment running to the line break, which is returned.
    int GetByteSkippingComments();

    int32_t Line() const { return m_nLine; }

private:
    const unsigned char* m_pCursor = nullptr;  // next byte to read
    int32_t m_nLine = 1;
    int m_nPushed = 0;
    unsigned char m_pushback[kPushbackDepth] = {};
};

constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsWordByte(int c) { return IsDigit(c) || (c >= '@' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z'); }
constexpr bool IsBlank(int c) { return c == ' ' || c == '\t'; }

// The next token of the script; `value` receives the text of TK_WORD, TK_TEXT,
// TK_HASHLINE and TK_SLASHLINE.  Throws ScriptError2 for an unknown command word.
int NextToken(ScriptReader& reader, std::u16string& value);

}  // namespace TextScript
