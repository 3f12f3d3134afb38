// port/utf8.h — UTF-16 <-> UTF-8, the one converter of the program.  It lives in the
// platform layer because the platform layer needs it itself (window captions, typed
// text, font names, message boxes) and may include nothing above it; lib/text.h hands the
// same functions to the code above.  Plain code, no iconv: both forms are Unicode, so
// nothing but the encoding changes.
#pragma once

#include <string>
#include <string_view>

namespace port {

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; each byte that starts no valid sequence (overlong forms, surrogates,
// values past U+10FFFF, a sequence cut short) becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace port
