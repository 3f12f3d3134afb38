// A timed action as the interpreter waits on it: steps, skip, return to the pool.
#include <gtest/gtest.h>

#include "game/act_wait.h"

namespace {

// Finishes on its third step; a skip finishes it at once.
int Fader(ACT* act, int event, ACT*, int*) {
    if (event == ACT_END && ++act->state == 3) act->state = ACT_FINISHED;
    if (event == ACT_SKIP) act->state = ACT_FINISHED;
    return 0;
}

TEST(ActWait, TheInterpreterWaitsOnAnActionThroughItsAdapter) {
    InitACTs();
    ACT* act = MakeACT(Fader, nullptr);
    TextScript::IWaitAct* wait = game::WaitActOf(act);
    ASSERT_NE(wait, nullptr);
    wait->Update();
    wait->Update();
    EXPECT_EQ(wait->State(), 2);
    wait->SendEvent(TextScript::kActEventSkip);
    EXPECT_EQ(wait->State(), TextScript::kActStateFinished);
    const int freeBefore = FreeACTCount();
    wait->ReturnToPool();
    EXPECT_EQ(FreeACTCount(), freeBefore + 1);
}

}  // namespace
