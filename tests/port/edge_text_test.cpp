// UTF-16 <-> UTF-8 inside the platform layer (captions, font names, message-box texts):
// explicit lengths, one U+FFFD per bad unit, nothing read past the end.
#include <gtest/gtest.h>

#include "port/port_internal.h"

using port::internal::FromUtf8;
using port::internal::ToUtf8;

TEST(EdgeTextTest, ConvertsBothWaysWithReplacements) {
    const std::u16string caption = u"Orvessa 体験版 ＃「」 \U0001F600";
    EXPECT_EQ(FromUtf8(ToUtf8(caption)), caption);
    EXPECT_EQ(ToUtf8(u"明朝"), "\xE6\x98\x8E\xE6\x9C\x9D");
    EXPECT_EQ(ToUtf8(u""), "");
    EXPECT_EQ(FromUtf8(""), u"");
    EXPECT_EQ(FromUtf8("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(FromUtf8("ab\xE6\x98"), u"ab\uFFFD\uFFFD") << "a sequence cut at the end";
    EXPECT_EQ(ToUtf8(std::u16string(u"x\xDC00y")), "x\xEF\xBF\xBDy") << "a lone surrogate";
    EXPECT_EQ(ToUtf8(std::u16string(u"x\xD800")), "x\xEF\xBF\xBD") << "a high surrogate at the end";
}
