// Decimal numbers read as strtol reads them, and the comma lists of the settings.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "lib/decimal.h"

namespace {

// Checks tables of UTF-16 text against what the number reader returns: a value, whether digits
// were found and the index where reading stopped. The list reader is then checked for the count it
// reports and for the array slots it leaves alone.
TEST(ReadDecimal, BlanksSignDigitsAndTheFirstOtherCharacter) {
    struct Case {
        const char16_t* text;
        int value;
        bool hasDigits;
        size_t end;
    };
    // A number out of range is clamped, yet its digits are still passed over, hence end 11 for
    // 99999999999. Without digits end is 0, even after the sign in "- 5".
    const Case cases[] = {
        {u"42", 42, true, 2},         {u"  \t-5", -5, true, 5},   {u"+7x", 7, true, 2},
        {u"12abc", 12, true, 2},      {u"3 4", 3, true, 1},       {u"", 0, false, 0},
        {u"yes", 0, false, 0},        {u"- 5", 0, false, 0},      {u"--5", 0, false, 0},
        {u"0x10", 0, true, 1},        {u"99999999999", INT_MAX, true, 11},
        {u"-99999999999", INT_MIN, true, 12},                     {u"１２", 0, false, 0},
    };
    for (const Case& c : cases) {
        const lib::DecimalRead read = lib::ReadDecimal(c.text);
        EXPECT_EQ(read.value, c.value) << std::u16string(c.text).size();
        EXPECT_EQ(read.hasDigits, c.hasDigits);
        EXPECT_EQ(read.end, c.end);
    }
}

TEST(ReadDecimalList, ReadsUpToTheFirstMissingNumber) {
    struct Case {
        const char16_t* text;
        size_t count;
        int a, b, c;
    };
    const Case cases[] = {
        {u"1,2,3", 3, 1, 2, 3},  {u" 1, -2 ,3", 2, 1, -2, 9},  {u"1,2", 2, 1, 2, 9},
        {u"x", 0, 9, 9, 9},      {u"1;2;3", 1, 1, 9, 9},       {u"1,2,3,4", 3, 1, 2, 3},
    };
    for (const Case& c : cases) {
        // The 9s mark slots that were not written: " 1, -2 ,3" stops at the blank after -2, so the
        // count is 2 and the third slot stays 9.
        int values[3] = {9, 9, 9};
        EXPECT_EQ(lib::ReadDecimalList(c.text, values), c.count);
        EXPECT_EQ(values[0], c.a);
        EXPECT_EQ(values[1], c.b);
        EXPECT_EQ(values[2], c.c);
    }
}

}  // namespace
