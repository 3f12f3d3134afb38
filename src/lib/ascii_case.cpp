/*
 * Names are compared and upper-cased one character at a time through AsciiUpper, so the result
 * never depends on a locale.
 */
#include "lib/ascii_case.h"

namespace lib {

namespace {

template <typename Char>
bool EqualsIgnoringAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    // A char of 0x80 or above widens to a value outside a..z, so AsciiUpper leaves it alone.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

}  // namespace

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) { return EqualsIgnoringAsciiCase(a, b); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return EqualsIgnoringAsciiCase(a, b); }

std::u16string ToAsciiUpper(std::u16string_view text) {
    std::u16string upper(text);
    for (char16_t& c : upper) c = AsciiUpper(c);
    return upper;
}

}  // namespace lib
