// Timed actions: the pool limit, the step order, pausing, self-release and release order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/act.h"
#include "lib/errors.h"

namespace {

// Every callback appends "<name>:<event>" to this log; data points at the name.
std::vector<std::string> g_log;

int Logger(ACT* act, int event, ACT* other, int*) {
    std::string entry = static_cast<const char*>(act->data) + std::string(":") + std::to_string(event);
    if (other) entry += "<" + std::string(static_cast<const char*>(other->data));
    g_log.push_back(entry);
    return event == ACT_END ? act->state : 0;
}

// Releases itself at ACT_END, as finished animations do.
int SelfReleasing(ACT* act, int event, ACT* other, int* value) {
    Logger(act, event, other, value);
    if (event == ACT_END) ReleaseACT(act);
    return 0;
}

class ActPool : public ::testing::Test {
protected:
    void SetUp() override {
        InitACTs();
        g_log.clear();
    }
    void TearDown() override { FreeAllACTs(); }
};

TEST_F(ActPool, The113thLiveActionRaisesEmptyMemory) {
    EXPECT_EQ(FreeACTCount(), kActPoolSize - kActRoots);
    for (int i = 0; i < 112; ++i) AddACT(i % 16, MakeACT(nullptr, nullptr));
    EXPECT_EQ(FreeACTCount(), 0);
    try {
        MakeACT(nullptr, nullptr);
        FAIL() << "the 113th action was made";
    } catch (const ExceptionHandleT& e) {
        EXPECT_EQ(e.message, u"MakeACT: Empty Memory!!");
        EXPECT_STREQ(e.source, "act");
        EXPECT_EQ(e.line, 224);
        EXPECT_NE(e.type, kExceptionOrderlyEnd);
    }
    FreeAllACTs();
    EXPECT_EQ(FreeACTCount(), 112);
    EXPECT_NE(MakeACT(nullptr, nullptr), nullptr);
}

TEST_F(ActPool, MakeAndAddSendCreateAndAttached) {
    static const char name[] = "a";
    ACT* a = MakeACT(Logger, const_cast<char*>(name));
    EXPECT_EQ(a->flags, ACT_ACTIVE);
    EXPECT_EQ(a->state, 0);
    AddACT(3, a);
    EXPECT_EQ(a->parent, RootACT(3));
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:1", "a:4"}));
}

TEST_F(ActPool, StepsChildrenInOrderAndSkipsPausedOnes) {
    static const char names[][8] = {"a", "b", "b1", "c"};
    ACT* a = MakeACT(Logger, const_cast<char*>(names[0]));
    ACT* b = MakeACT(Logger, const_cast<char*>(names[1]));
    ACT* b1 = MakeACT(Logger, const_cast<char*>(names[2]));
    ACT* c = MakeACT(Logger, const_cast<char*>(names[3]));
    AddACT(5, a);
    AddACT(5, b);
    AddACT(15, c);
    AddChildACT(b, b1);
    c->state = 7;
    g_log.clear();

    EXPECT_EQ(RunACTs(5, -1), 0);   // the roots have no callback: the last result is 0
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:5", "a:6", "b:5", "b1:5", "b1:6", "b:6",
                                               "c:5", "c:6"}));
    EXPECT_EQ(StepACT(c), 7) << "ACT_END's answer is the step's result";

    g_log.clear();
    b->flags &= ~ACT_ACTIVE;
    RunACTs(5, 5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:5", "a:6"})) << "paused b and its child ran";
}

TEST_F(ActPool, AnActionReleasingItselfDoesNotDisturbItsSiblings) {
    static const char names[][8] = {"a", "self", "c"};
    AddACT(2, MakeACT(Logger, const_cast<char*>(names[0])));
    AddACT(2, MakeACT(SelfReleasing, const_cast<char*>(names[1])));
    AddACT(2, MakeACT(Logger, const_cast<char*>(names[2])));
    const int freeBefore = FreeACTCount();
    g_log.clear();
    RunACTs(2, 2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:5", "a:6", "self:5", "self:6", "self:2", "c:5",
                                               "c:6"}));
    EXPECT_EQ(FreeACTCount(), freeBefore + 1);
    g_log.clear();
    RunACTs(2, 2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:5", "a:6", "c:5", "c:6"}));

    // The last child releasing itself ends the walk cleanly as well.
    AddACT(2, MakeACT(SelfReleasing, const_cast<char*>(names[1])));
    g_log.clear();
    RunACTs(2, 2);
    EXPECT_EQ(g_log.back(), "self:2");
}

TEST_F(ActPool, ReleaseGoesLastToFirstDepthFirstAndTellsTheParent) {
    static const char names[][8] = {"p", "x", "y", "y1"};
    ACT* p = MakeACT(Logger, const_cast<char*>(names[0]));
    AddACT(0, p);
    ACT* kids[3] = {MakeACT(Logger, const_cast<char*>(names[1])),
                    MakeACT(Logger, const_cast<char*>(names[2])),
                    MakeACT(Logger, const_cast<char*>(names[3]))};
    // p -> x, y;  y -> y1
    AddChildACT(p, kids[0]);
    AddChildACT(p, kids[1]);
    AddChildACT(kids[1], kids[2]);
    g_log.clear();
    ReleaseACT(p);
    EXPECT_EQ(g_log, (std::vector<std::string>{"y:3<y1", "y1:2", "p:3<y", "y:2", "p:3<x", "x:2",
                                               "p:2"}));
    EXPECT_EQ(RootACT(0)->lastChild, nullptr);
    EXPECT_EQ(FreeACTCount(), kActPoolSize - kActRoots);
    // A released record goes to the head of the free list: the next MakeACT reuses p.
    EXPECT_EQ(MakeACT(nullptr, nullptr), p);
}

}  // namespace
