// lib/text.h — conversions at the edges of the program.  Inside, text is UTF-16
// (char16_t); scripts, iv.txt, config.xml, member names and stored records are code page
// 932 (Shift-JIS with the NEC and IBM extensions); SDL, fontconfig, the command line, the
// trace and the tools speak UTF-8.
//
// Rule for bytes that are not valid code page 932: each such byte becomes one U+FFFD and
// decoding goes on at the very next byte.  A lead byte whose second byte is ASCII (often a
// line break or a blank) but makes no character yields U+FFFD for the lead byte alone, so
// that ASCII byte is still read as itself.  A lead byte followed by a second byte of
// 0x80..0xFC that makes no character (an undefined cell) yields one U+FFFD for the two
// bytes, as the pair they form on Windows: that second byte may itself be a lead byte or
// a half-width katakana, and reading it on its own would shift the text after it.  A lead
// byte at the end of the input also yields U+FFFD.  In the other direction a character code page 932
// cannot hold (or a lone surrogate) becomes '?', one byte per character.
#pragma once

#include <string>
#include <string_view>

#include "port/utf8.h"

namespace lib {

inline constexpr char16_t kReplacementChar = u'\uFFFD';

// Code page 932 bytes to UTF-16.
std::u16string Cp932ToUtf16(std::string_view bytes);
// The same into `out` (its contents replaced, its capacity reused).
void Cp932ToUtf16(std::string_view bytes, std::u16string& out);

// UTF-16 to code page 932 bytes.
std::string Utf16ToCp932(std::u16string_view text);

// True for the first byte of a two-byte code page 932 character.
constexpr bool IsCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The longest start of `bytes` of at most `maxBytes` bytes that does not end inside a
// two-byte character (nor with a lead byte whose second byte is missing).
std::string_view CutCp932(std::string_view bytes, size_t maxBytes);
// The longest start of `text` of at most `maxUnits` UTF-16 units that does not end
// between the two halves of a surrogate pair.
std::u16string_view CutUtf16(std::u16string_view text, size_t maxUnits);

// UTF-16 <-> UTF-8: the platform layer's converter (port/utf8.h), the only one.
using port::Utf16ToUtf8;
using port::Utf8ToUtf16;

}  // namespace lib
