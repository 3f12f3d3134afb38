// The case rule of names and command-line words: only A-Z and a-z pair up.
#include <gtest/gtest.h>

#include "lib/ascii_case.h"

namespace {

struct Case {
    const char* what;
    std::string_view a;
    std::string_view b;
    bool equal;
};

// The 8-bit and the 16-bit forms follow the same rule; each case is checked in both.
const Case kCases[] = {
    {"letters of either case", "SelDriver", "SELDRIVER", true},
    {"empty words", "", "", true},
    {"digits and signs as they stand", "--x2_y", "--X2_Y", true},
    {"a longer word", "SELDRIVERS", "SELDRIVER", false},
    {"'@' is not the upper case of '`'", "@", "`", false},
    {"'[' is not the upper case of '{'", "[", "{", false},
    {"'^' is not the upper case of '~'", "^", "~", false},
    {"a byte above 0x7F has no case (Latin-1 A/a with grave)", "\xC0", "\xE0", false},
    {"a byte above 0x7F equals itself", "\xC0x", "\xC0X", true},
};

std::u16string Widen(std::string_view text) {
    std::u16string wide;
    for (char c : text) wide += char16_t(static_cast<unsigned char>(c));
    return wide;
}

TEST(AsciiCase, OnlyAsciiLettersPairUp) {
    for (const Case& c : kCases) {
        EXPECT_EQ(lib::EqualsIgnoreCase(c.a, c.b), c.equal) << c.what;
        EXPECT_EQ(lib::EqualsIgnoreCase(Widen(c.a), Widen(c.b)), c.equal) << c.what << " (16-bit)";
    }
    EXPECT_FALSE(lib::EqualsIgnoreCase(u"\uFF21", u"\uFF41")) << "full-width letters have no case";
    EXPECT_EQ(lib::ToAsciiUpper(u"ab\u00E0\uFF41z"), u"AB\u00E0\uFF41Z");
}

}  // namespace
