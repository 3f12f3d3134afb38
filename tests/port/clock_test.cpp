// The headless virtual clock: frame steps, whole seconds, timed waits and the 32-bit wrap.
#include <vector>

#include "../common/headless_fixture.h"

using ClockTest = HeadlessTest;

TEST_F(ClockTest, FramesStepSixteenSeventeenSeventeen) {
    std::vector<uint32_t> steps;
    uint32_t before = port::Milliseconds();
    for (int i = 0; i < 9; ++i) {
        port::WaitNextFrame();
        steps.push_back(port::Milliseconds() - before);
        before = port::Milliseconds();
    }
    EXPECT_EQ(steps, (std::vector<uint32_t>{16, 17, 17, 16, 17, 17, 16, 17, 17}));
    EXPECT_EQ(port::FrameCount(), 9u);
}

TEST_F(ClockTest, SixtyFramesAreExactlyOneSecond) {
    for (int second = 1; second <= 10; ++second) {
        for (int i = 0; i < 60; ++i) port::WaitNextFrame();
        ASSERT_EQ(port::Milliseconds(), 1000u * second) << "after " << second << " s of frames";
    }
    EXPECT_EQ(port::HighResCounter(), 10000u * 1000u);
    EXPECT_EQ(port::HighResFrequency(), 1000000u);
}

TEST_F(ClockTest, TimedWaitsAdvanceTheClockWithoutShiftingTheFramePattern) {
    port::Sleep(5);
    port::headless::Advance(100);
    EXPECT_EQ(port::Milliseconds(), 105u);
    port::WaitNextFrame();  // still the first frame's 16 ms
    EXPECT_EQ(port::Milliseconds(), 121u);
}

TEST_F(ClockTest, MillisecondsWrapAtTwoToTheThirtyTwo) {
    port::headless::Advance(0xFFFFFFFFu - 10);  // 11 ms before the wrap
    const uint32_t start = port::Milliseconds();
    EXPECT_EQ(start, 0xFFFFFFF5u);
    port::WaitNextFrame();
    EXPECT_EQ(port::Milliseconds(), 5u) << "16 ms after 0xFFFFFFF5";
    // The elapsed time in unsigned 32-bit arithmetic stays right across the wrap, and the
    // high-resolution counter does not wrap at all.
    EXPECT_EQ(port::Milliseconds() - start, 16u);
    EXPECT_GT(port::HighResCounter(), uint64_t{0xFFFFFFFFu} * 1000);
}
