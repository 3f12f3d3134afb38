// The script history: each base name once, compared ignoring ASCII case.
#include <gtest/gtest.h>

#include "lib/script_history.h"

namespace {

TEST(FILEHISTGROUP, AddsEachNameOnceIgnoringCase) {
    lib::FILEHISTGROUP history;
    EXPECT_EQ(history.AddIfAbsent(u"ABC"), 0);
    EXPECT_EQ(history.AddIfAbsent(u"abc"), 1);
    EXPECT_EQ(history.AddIfAbsent(u"_start"), 0);
    EXPECT_TRUE(history.Contains(u"_START"));
    EXPECT_FALSE(history.Contains(u"AB"));
    EXPECT_EQ(history.m_nCount, 2);
}

}  // namespace
