/*
 * Puts a small pushback stack in front of the script text and builds the skipping and reading
 * helpers on it. A helper that reads until a byte fails its test hands that byte back, so the next
 * call starts on it; SkipToEndOfLine and ReadLine consume the line end instead. Reset must come
 * first, since the cursor starts out null.
 */
#include "script/script_reader.h"

#include "lib/assert.h"

namespace TextScript {

void ScriptReader::Reset(const char* text) {
    m_pCursor = reinterpret_cast<const unsigned char*>(text);
    m_nLine = 1;
    m_nPushed = 0;
}

void ScriptReader::PushBack(int c) {
    TAMSEL_ASSERT(m_nPushed < kPushbackDepth, "script/reader", __LINE__);
    if (m_nPushed >= kPushbackDepth) return;
    m_pushback[m_nPushed++] = static_cast<unsigned char>(c);
    if (c == '\n') --m_nLine;
}

void ScriptReader::SkipBlanks() {
    int c;
    do c = GetByte();
    while (IsBlank(c));
    PushBack(c);
}

void ScriptReader::SkipWhiteSpace() {
    int c;
    do c = GetByte();
    while (IsBlank(c) || c == '\n');
    PushBack(c);
}

void ScriptReader::SkipToEndOfLine() {
    int c;
    do c = GetByte();
    while (c != '\n' && c != 0);
}

void ScriptReader::ReadDigits(std::u16string& out) {
    int c;
    while (IsDigit(c = GetByte())) out.push_back(static_cast<char16_t>(c));
    PushBack(c);
}

void ScriptReader::ReadWord(std::u16string& out, bool upper) {
    // Pushed bytes come before those at the cursor, so the direct scan needs an empty stack. It
    // can bypass GetByte because no word byte is a line break to count.
    if (m_nPushed == 0) {  // the common case: take the word straight from the text
        const unsigned char* end = m_pCursor;
        while (IsWordByte(*end)) ++end;
        for (const unsigned char* p = m_pCursor; p < end; ++p)
            out.push_back(static_cast<char16_t>(upper && *p >= 'a' && *p <= 'z' ? *p - 0x20 : *p));
        m_pCursor = end;
    }
    int c;
    while (IsWordByte(c = GetByte())) {
        if (upper && c >= 'a' && c <= 'z') c -= 0x20;
        out.push_back(static_cast<char16_t>(c));
    }
    PushBack(c);
}

int ScriptReader::ReadLine(std::string& out) {
    for (;;) {
        if (m_nPushed == 0) {  // the common case: take the run of plain bytes at once
            const unsigned char* end = m_pCursor;
            while (*end != '\n' && *end != '\r' && *end != 0) ++end;
            out.append(reinterpret_cast<const char*>(m_pCursor), end - m_pCursor);
            m_pCursor = end;
        }
        // The scan above stops at CR too, so that GetByte folds CR LF into one counted break.
        int c = GetByte();
        if (c == '\n' || c == 0) return c;
        out.push_back(static_cast<char>(c));
    }
}

int ScriptReader::GetByteSkippingComments() {
    int c = GetByte();
    if (c != '/') return c;
    int d = GetByte();
    if (d != '/') {
        // For "/a" the caller gets the slash now and the "a" on the next read.
        PushBack(d);
        return '/';
    }
    std::string comment;
    return ReadLine(comment);
}

}  // namespace TextScript
