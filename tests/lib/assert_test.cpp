// The library assertion: one report line on the diagnostic output, then the handler (the
// default one aborts).
#include <gtest/gtest.h>

#include <string>

#include "lib/assert.h"
#include "lib/diag.h"

namespace {
int g_calls = 0;
// Returns, so the test goes on after a failed assertion.
void Count(const char*, const char*, int) { ++g_calls; }
}  // namespace

TEST(AssertTest, ReportsExpressionSourceAndLine) {
    std::string captured;
    lib::DiagSink previousSink = lib::SetDiagSink([&](std::string_view text) { captured += text; });
    lib::AssertHandler previous = lib::SetAssertHandler(Count);
    int value = 3;
    TAMSEL_ASSERT(value == 3, "fixheap", 12);
    EXPECT_EQ(g_calls, 0);
    TAMSEL_ASSERT(value == 4, "fixheap", 12);
    EXPECT_EQ(g_calls, 1);
    lib::SetAssertHandler(previous);
    lib::SetDiagSink(previousSink);
    // Only the second assertion may appear here: a condition that holds writes nothing and calls
    // no handler.
    EXPECT_EQ(captured, "Assertion failed: value == 4, file fixheap, line 12\n");
}

TEST(AssertTest, DefaultHandlerAborts) {
    // This style runs the test anew in a child process, so the abort ends only that process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, hence the escaped plus signs.
    EXPECT_DEATH(TAMSEL_ASSERT(1 + 1 == 3, "archive", 77), "Assertion failed: 1 \\+ 1 == 3, file archive, line 77");
}
