/*
 * Reads signed decimal numbers by accumulating digits in a wider type and clamping at the int
 * limits. The list reader chains these reads, resuming each time at the end index of the last.
 */
#include "lib/decimal.h"

#include <climits>

namespace lib {
namespace {

constexpr bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

DecimalRead ReadDecimal(std::u16string_view text, size_t from) {
    size_t i = from;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    long long magnitude = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    DecimalRead read;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        read.hasDigits = true;
        magnitude = magnitude * 10 + (text[i] - u'0');
        // Clamping at every digit keeps the next multiplication far from overflow: 99999999999
        // stays at 2147483647 while its remaining digits are still consumed.
        if (magnitude > limit) magnitude = limit;
    }
    if (!read.hasDigits) return read;
    read.value = static_cast<int>(negative ? -magnitude : magnitude);
    read.end = i;
    return read;
}

size_t ReadDecimalList(std::u16string_view text, std::span<int> values) {
    size_t position = 0;
    for (size_t count = 0; count < values.size(); ++count) {
        if (count > 0) {
            // No blanks are skipped before the comma, so "12 ,5" yields one number.
            if (position >= text.size() || text[position] != u',') return count;
            ++position;
        }
        const DecimalRead read = ReadDecimal(text, position);
        if (!read.hasDigits) return count;
        values[count] = read.value;
        position = read.end;
    }
    return values.size();
}

}  // namespace lib
