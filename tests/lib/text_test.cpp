// Code page 932 <-> UTF-16 through iconv.
#include <gtest/gtest.h>

#include "lib/text.h"

namespace {

// Converts tables of byte strings and UTF-16 texts between code page 932 and UTF-16 and compares
// the results. Valid text has to survive both directions; broken bytes and characters the code
// page lacks have to turn into replacements without disturbing their neighbours. The last test
// cuts encoded text to a number of bytes. Two helpers spell out bytes and units as hex, so a
// failure message shows what the conversion returned.
std::string Hex(std::string_view bytes) {
    std::string out;
    char buffer[4];
    // Taken as unsigned because a negative char would widen to a negative int and print as
    // FFFFFFB1 instead of B1.
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", c);
        out += buffer;
    }
    return out;
}

std::string Units(std::u16string_view text) {
    std::string out;
    // Four hex digits, a blank and the terminator need 6 of these 8 bytes.
    char buffer[8];
    for (char16_t c : text) {
        std::snprintf(buffer, sizeof buffer, "%04X ", unsigned(c));
        out += buffer;
    }
    return out;
}

}  // namespace

TEST(Cp932Test, RoundTripsBothWays) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"ASCII", "Hello, world! 0123 ~\\", u"Hello, world! 0123 ~\\"},
        {"half-width katakana", "\xB1\xB2\xB3\xDE", u"ｱｲｳﾞ"},
        {"full-width sharp", "\x81\x94", u"＃"},
        {"corner brackets", "\x81\x75\x81\x76", u"「」"},
        {"hiragana and kanji", "\x82\xA0\x8A\xBF\x8E\x9A", u"あ漢字"},
        {"NEC special characters", "\x87\x40\x87\x54\x87\x82", u"①Ⅰ№"},
        {"IBM extensions", "\xFA\x40\xFA\x5C\xFC\x4B", u"ⅰ纊黑"},
        {"wave dash and minus as Windows maps them", "\x81\x60\x81\x7C", u"～－"},
        {"user-defined area", "\xF0\x40", u"\uE000"},
        {"mixed with line ends", "#1\x82\xCD\r\n\x81\x94", u"#1は\r\n＃"},
    };
    // Each row is checked in both directions, so the table has room only for bytes that are the
    // preferred encoding of their character.
    for (const Case& c : cases) {
        EXPECT_EQ(lib::Cp932ToUtf16(c.bytes), c.text) << c.what << ": " << Units(lib::Cp932ToUtf16(c.bytes));
        EXPECT_EQ(lib::Utf16ToCp932(c.text), c.bytes) << c.what << ": " << Hex(lib::Utf16ToCp932(c.text));
    }
}

TEST(Cp932Test, NecSelectedIbmRowsDecodeToTheSameCharacters) {
    // Rows 89–92 repeat the IBM extensions; they decode alike and encode to the IBM row.
    EXPECT_EQ(lib::Cp932ToUtf16("\xED\x40"), u"纊");
    EXPECT_EQ(lib::Cp932ToUtf16("\xEE\xF9"), u"￢");
    // Encoding gives FA 5C although ED 40 decodes to the same character, so these bytes do not
    // survive a round trip.
    EXPECT_EQ(lib::Utf16ToCp932(u"纊"), "\xFA\x5C");
}

TEST(Cp932Test, InvalidBytesBecomeOneReplacementEachAndNothingShifts) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
    };
    // Some literals are split because a hex escape takes in all hex digits that follow: "\x80b"
    // would be read as one escape. In 85 40 the second byte is kept as @, while in 85 81 one
    // replacement stands for both bytes and reading goes on at 82 A0.
    const Case cases[] = {
        {"bytes that start nothing", "a\x80" "b\xA0" "c\xFD\xFE\xFF", u"a\uFFFDb\uFFFDc\uFFFD\uFFFD\uFFFD"},
        {"lead byte before a blank", "\x81 x", u"\uFFFD x"},
        {"lead byte before a line end", "\x82\r\n\x82\xA0", u"\uFFFD\r\n\u3042"},
        {"undefined cell: its second byte stays itself", "\x85\x40" "A", u"\uFFFD@A"},
        {"undefined cell whose second byte is not ASCII: one replacement for both",
         "\x85\x81\x82\xA0" "\x81\xAD" "A", u"\uFFFD\u3042\uFFFDA"},
        {"lead byte at the end", "ok\x82", u"ok\uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lib::Cp932ToUtf16(c.bytes), c.text) << c.what << ": " << Units(lib::Cp932ToUtf16(c.bytes));
}

TEST(Cp932Test, CharactersOutsideTheCodePageBecomeOneQuestionMark) {
    EXPECT_EQ(lib::Utf16ToCp932(u"caf\u00E9!"), "caf?!");
    EXPECT_EQ(lib::Utf16ToCp932(u"a\U0001F600b"), "a?b") << "a surrogate pair is one character";
    EXPECT_EQ(lib::Utf16ToCp932(std::u16string(u"x\xD800y")), "x?y") << "a lone surrogate";
    EXPECT_EQ(lib::Utf16ToCp932(u"\u3042\u00E9\u3044"), "\x82\xA0?\x82\xA2");
}

TEST(Cp932Test, CutNeverEndsInsideATwoByteCharacter) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t max;
        std::string kept;
    };
    // The limit counts bytes. With "abc" and a pair, a limit of 4 would fall between the two
    // bytes, so 3 are kept. A lead byte without its partner goes even when the text is far below
    // the limit, as "ab\x82" with 32 shows.
    const Case cases[] = {
        {"short text whole", "abc", 32, "abc"},
        {"ASCII cut", "abcdef", 4, "abcd"},
        {"a pair that fits", "a\x82\xA0", 3, "a\x82\xA0"},
        {"a pair across the limit is dropped whole", "abc\x82\xA0", 4, "abc"},
        {"half-width katakana is one byte", "\xB1\xB2\xB3", 2, "\xB1\xB2"},
        {"a lead byte missing its second byte is dropped", "ab\x82", 32, "ab"},
        {"nothing kept", "\x82\xA0", 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(lib::CutCp932(c.bytes, c.max), c.kept) << c.what;
}
