// The processor-time marks benchmarks read from a run (TAMSEL_MARK_CPU_FRAMES): one line
// on standard error for each frame named, at its end, with the time the whole process has
// used so far; nothing for the other frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "../common/scratch_folder.h"
#include "demo_game_run.h"

namespace {

struct Mark {
    long frame;
    double ms;
};

std::vector<Mark> MarksOf(const std::string& err) {
    static const std::regex line(R"(tamsel: frame (\d+) ended after ([0-9.]+) ms of processor time)");
    std::vector<Mark> marks;
    for (std::sregex_iterator it(err.begin(), err.end(), line), end; it != end; ++it)
        marks.push_back(Mark{std::stol((*it)[1]), std::stod((*it)[2])});
    return marks;
}

TEST(FrameMarks, EachNamedFrameEndsWithTheProcessorTimeUsedSoFar) {
    const testing_common::ScratchFolder scratch("tamsel-marks");
    ::setenv("TAMSEL_MARK_CPU_FRAMES", "40,3,9,x", 1);   // any order; what is not a number ends the list
    const e2e::DemoRun run = e2e::PlayDemoGame(scratch.Path(), "marks", "frames 50\n", scratch / "user");
    ::unsetenv("TAMSEL_MARK_CPU_FRAMES");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Mark> marks = MarksOf(run.err);
    ASSERT_EQ(marks.size(), 3u) << run.err;
    EXPECT_EQ(marks[0].frame, 3);
    EXPECT_EQ(marks[1].frame, 9);
    EXPECT_EQ(marks[2].frame, 40);
    EXPECT_GT(marks[0].ms, 0.0) << "the start of the program has used processor time";
    EXPECT_LE(marks[0].ms, marks[1].ms);
    EXPECT_LT(marks[1].ms, marks[2].ms) << "thirty frames of the logo use some";
}

}  // namespace
