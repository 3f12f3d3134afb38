// lib/decimal.h — decimal numbers read from text the way the C library's strtol reads
// them at base 10: leading white space, an optional sign, then digits; reading stops at
// the first other character.  The INI settings and the layout file's numbers share it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace lib {

struct DecimalRead {
    int value = 0;          // 0 when no digits were read
    size_t end = 0;         // index just past the last character used (0 without digits)
    bool hasDigits = false;
};

// Reads from `text[from]` on.  A number beyond the int range saturates at its limit,
// so a huge value stays huge (and of its sign) rather than wrapping to another one.
DecimalRead ReadDecimal(std::u16string_view text, size_t from = 0);

// Reads a comma-separated list "<number>,<number>,…" into `values` as a scanf format
// "%d,%d,…" would: each number as ReadDecimal, each comma right after the number before
// it.  Returns how many numbers were read (the first values.size() at most); the values
// after those are left as they were.
size_t ReadDecimalList(std::u16string_view text, std::span<int> values);

}  // namespace lib
