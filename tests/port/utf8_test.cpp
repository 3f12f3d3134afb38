// UTF-16 <-> UTF-8, the one converter of the program (captions, typed text, font names,
// message boxes, the trace, the tools): explicit lengths, one U+FFFD per bad unit,
// nothing read past the end.
#include <gtest/gtest.h>

#include "port/utf8.h"

using port::Utf16ToUtf8;
using port::Utf8ToUtf16;

TEST(Utf8Test, RoundTripsEveryPlane) {
    for (const std::u16string text : {u"", u"Orvessa 体験版 ＃「」 \U0001F600", u"明朝", u"\u007F\u0080\u07FF\u0800\uFFFF"}) {
        EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    }
    EXPECT_EQ(Utf16ToUtf8(u"明朝"), "\xE6\x98\x8E\xE6\x9C\x9D");
    EXPECT_EQ(Utf16ToUtf8(u"体"), "\xE4\xBD\x93");
}

TEST(Utf8Test, ReplacesEachBadUnitWithOneReplacementCharacter) {
    const std::pair<std::string, std::u16string> fromUtf8[] = {
        {"a\xFF" "b", u"a\uFFFDb"},
        {"ab\xE6\x98", u"ab\uFFFD\uFFFD"},             // a sequence cut at the end
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                 // an overlong form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},       // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},   // past U+10FFFF
    };
    for (const auto& [bytes, text] : fromUtf8) EXPECT_EQ(Utf8ToUtf16(bytes), text) << bytes;
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"x\xDC00y")), "x\xEF\xBF\xBDy") << "a lone low surrogate";
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"x\xD800")), "x\xEF\xBF\xBD") << "a high surrogate at the end";
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"\xD800\xD800\xDC00")), "\xEF\xBF\xBD\xF0\x90\x80\x80")
        << "a high surrogate followed by a pair";
}
