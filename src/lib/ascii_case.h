// lib/ascii_case.h — case rules of the script's names (labels, variables, script file
// names) and of the command line's words: only the ASCII letters have a case, as in the C
// locale whatever locale the process runs in; every other character, Japanese text and
// bytes of 0x80 and above included, compares as it stands.
#pragma once

#include <string>
#include <string_view>

namespace lib {

// Equality ignoring the case of the ASCII letters.
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// The ASCII letters upper-cased, everything else as it is.
constexpr char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? c - 0x20 : c; }

// A copy of `text` with its ASCII letters upper-cased.
std::u16string ToAsciiUpper(std::u16string_view text);

}  // namespace lib
