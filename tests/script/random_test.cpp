// The random source of RJP from the program's start.  Each check runs in a fresh process
// (a death test re-running this test alone), where no other test has drawn from it yet.
#include <gtest/gtest.h>

#include <cstdlib>

#include "script/interpreter_state.h"
#include "script_fixture.h"

namespace {

using namespace TextScript;

class RandomTest : public script_test::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    // Runs a group of three RJP lines three times; the targets taken, as digits 1-3.
    static int RjpTargetsOfThreeRuns() {
        ScriptStateGroup group;
        Compile(group,
                ".RJP A\n.RJP B\n.RJP C\n\n.LAB A\n.PST GOT = 1\n.JMP NEXT\n\n.LAB B\n.PST GOT = 2\n.JMP NEXT\n"
                "\n.LAB C\n.PST GOT = 3\n.JMP NEXT\n\n.LAB NEXT\n");
        int sequence = 0;
        for (int i = 0; i < 3; ++i) {
            VariableStore().Clear();
            group.Run(-1);
            sequence = sequence * 10 + Value(u"GOT");
        }
        VariableStore().Clear();
        return sequence;
    }
};

TEST_F(RandomTest, FirstValuesFromTheStart) {
    EXPECT_EXIT(
        {
            bool match = ScriptRandom() == 41 && ScriptRandom() == 18467 && ScriptRandom() == 6334 &&
                         ScriptRandom() == 26500;
            std::exit(match ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RandomTest, RjpGroupsTakeTheThirdThirdAndSecondTargets) {
    EXPECT_EXIT(std::exit(RjpTargetsOfThreeRuns() == 332 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
