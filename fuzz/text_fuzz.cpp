// Fuzzes the text conversions at the program's edges with arbitrary bytes:
//   - code page 932 decoding never yields more UTF-16 units than bytes, and what it yields
//     encodes and decodes to itself (U+FFFD, which the encoder writes as '?', aside);
//   - UTF-8 decoding and re-encoding is stable after one round.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::u16string text = lib::Cp932ToUtf16(bytes);
    if (text.size() > bytes.size()) std::abort();
    std::u16string expected = text;
    for (char16_t& c : expected)
        if (c == lib::kReplacementChar) c = u'?';
    if (lib::Cp932ToUtf16(lib::Utf16ToCp932(text)) != expected) std::abort();

    std::u16string wide = lib::Utf8ToUtf16(bytes);
    std::string narrow = lib::Utf16ToUtf8(wide);
    if (lib::Utf8ToUtf16(narrow) != wide) std::abort();
    return 0;
}
