// Timed actions: the pool limit, the step order, pausing, self-release, release order,
// and what a callback may do to the pool in the middle of a step.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lib/act.h"
#include "lib/assert.h"
#include "lib/errors.h"

namespace {

// Every callback appends "<name>:<event>" to this log; data points at the name.
std::vector<std::string> g_log;

// The numbers in the expected logs are events: 1 created, 2 released, 3 a child is being released,
// 4 attached, 5 step begins, 6 step ends. "p:3<y" reads: p is told about y. The answer to ACT_END
// is the action's state, which lets a test choose the result of a step. The data pointer must be a
// valid string, as it is read at every event.
int Logger(ACT* act, int event, ACT* other, int*) {
    std::string entry = static_cast<const char*>(act->data) + std::string(":") + std::to_string(event);
    if (other) entry += "<" + std::string(static_cast<const char*>(other->data));
    g_log.push_back(entry);
    return event == ACT_END ? act->state : 0;
}

// Releases itself at ACT_END, as finished animations do.
int SelfReleasing(ACT* act, int event, ACT* other, int* value) {
    // Logged before the release, so the log shows the end event first and then the release event
    // that ReleaseACT sends. Logger's answer is dropped and 0 returned, since the record no longer
    // belongs to this action.
    Logger(act, event, other, value);
    if (event == ACT_END) ReleaseACT(act);
    return 0;
}

class ActPool : public ::testing::Test {
protected:
    void SetUp() override {
        // Starting the pool afresh gives each test the full number of free records, whatever the
        // one before it did.
        InitACTs();
        g_log.clear();
    }
    void TearDown() override { FreeAllACTs(); }
};

TEST_F(ActPool, The113thLiveActionRaisesEmptyMemory) {
    // The roots take their records from the same pool, which leaves 112 for actions.
    EXPECT_EQ(FreeACTCount(), kActPoolSize - kActRoots);
    // The actions are spread over roots 0 to 15, which shows that the limit holds for the whole
    // pool and not for each root. Actions without a callback are allowed.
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
    // The roots keep their records, so freeing everything brings back 112 and not the full pool
    // size.
    FreeAllACTs();
    EXPECT_EQ(FreeACTCount(), 112);
    EXPECT_NE(MakeACT(nullptr, nullptr), nullptr);
}

TEST_F(ActPool, MakeAndAddSendCreateAndAttached) {
    // The action holds only a pointer to its name, so the names must outlive it; static storage
    // sees to that. The cast drops const because data is not a const pointer, but the callbacks
    // only read it.
    static const char name[] = "a";
    ACT* a = MakeACT(Logger, const_cast<char*>(name));
    EXPECT_EQ(a->flags, ACT_ACTIVE);
    EXPECT_EQ(a->state, 0);
    AddACT(3, a);
    EXPECT_EQ(a->parent, RootACT(3));
    // MakeACT sends the first event, before the action has a parent, and AddACT sends the second.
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
    // A state other than 0 makes c's answer to ACT_END stand out from the plain 0 of the others.
    c->state = 7;
    g_log.clear();

    // A last root of -1 means no upper end: c hangs under root 15 and is still stepped.
    EXPECT_EQ(RunACTs(5, -1), 0);   // the roots have no callback: the last result is 0
    // A sub-action steps between the begin and the end of its parent: b1 runs whole inside b.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:5", "a:6", "b:5", "b1:5", "b1:6", "b:6",
                                               "c:5", "c:6"}));
    EXPECT_EQ(StepACT(c), 7) << "ACT_END's answer is the step's result";

    g_log.clear();
    // Clearing the flag on b is enough to stop b1 as well, although b1 itself stays active. The
    // range 5 to 5 leaves out c under root 15.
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
    // The release falls inside the action's own ACT_END, and c must still get its step afterwards.
    // The walk therefore cannot depend on the released record to find the next sibling.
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
    // Here the released action is the last in the list, so nothing follows it in the log.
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
    // The children go from last to first and each subtree is emptied before its top. For every
    // child the parent hears event 3 before the child gets its own event 2, so y1 goes first, then
    // y, then x, and p last.
    EXPECT_EQ(g_log, (std::vector<std::string>{"y:3<y1", "y1:2", "p:3<y", "y:2", "p:3<x", "x:2",
                                               "p:2"}));
    EXPECT_EQ(RootACT(0)->lastChild, nullptr);
    EXPECT_EQ(FreeACTCount(), kActPoolSize - kActRoots);
    // A released record goes to the head of the free list: the next MakeACT reuses p.
    EXPECT_EQ(MakeACT(nullptr, nullptr), p);
}

}  // namespace

namespace {

// What a callback may do to the pool while a step runs.  The siblings a, b, c, d hang
// under root 5 (and x, y under b for the cases on sub-actions); b's callback does the
// case's deed at its ACT_BEGIN.
struct MidStep {
    // An entry stays in the map after its action is released, so a deed can still compare the old
    // address with that of a new action.
    std::map<std::string, ACT*> acts;
    std::map<std::string, int> steps;       // ACT_BEGINs by name
    std::map<std::string, int> ends;        // ACT_ENDs by name
    std::function<void(MidStep&)> deed;
    // Limits the deed to one run, so the second pass over the same actions only checks the lists.
    bool done = false;
};
// The callbacks find the current case through this pointer. It must be set before the first action
// is made, since MakeACT already calls the callback, and must stay valid until the last one is
// released.
MidStep* g_pMidStep = nullptr;
int g_nAssertions = 0;

// Returns instead of aborting, so a refused operation can be counted and the step goes on.
void CountAssertion(const char*, const char*, int) { ++g_nAssertions; }

int Stepper(ACT* act, int event, ACT*, int*) {
    // The name is copied first and act is not read again once the deed has run, because the deed
    // may release the very action whose callback this is.
    const std::string name = static_cast<const char*>(act->data);
    MidStep& mid = *g_pMidStep;
    if (event == ACT_BEGIN) {
        ++mid.steps[name];
        if (name == "b" && !mid.done) {
            mid.done = true;
            mid.deed(mid);
        }
    }
    if (event == ACT_END) ++mid.ends[name];
    return 0;
}

ACT* MakeNamed(MidStep& mid, const char* name) {
    ACT* act = MakeACT(Stepper, const_cast<char*>(name));
    mid.acts[name] = act;
    return act;
}

TEST_F(ActPool, EveryLiveSiblingStepsOnceWhateverACallbackDoesMidStep) {
    using Steps = std::map<std::string, int>;
    struct Case {
        const char* what;
        std::function<void(MidStep&)> deed;
        Steps steps;          // ACT_BEGINs of the pass
        // Sub-actions count too: when b releases itself, x and y go with it and three records come
        // back.
        int freeChange;       // records returned to the free list by the pass
        int assertions;       // reports of refused operations
        int paused = 0;       // attached actions left paused
    } cases[] = {
        {"releases itself", [](MidStep& m) { ReleaseACT(m.acts["b"]); },
         {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}}, 3, 0},
        {"releases its next sibling", [](MidStep& m) { ReleaseACT(m.acts["c"]); },
         {{"a", 1}, {"b", 1}, {"x", 1}, {"y", 1}, {"d", 1}}, 1, 0},
        {"releases its next sibling and makes a new action in its record",
         [](MidStep& m) {
             ReleaseACT(m.acts["c"]);
             // The new action joins the end of the list being walked and so still gets a step in
             // this pass. One record is freed and one taken, which makes the net change 0.
             AddACT(kActGeneralFirst, MakeNamed(m, "new"));
             EXPECT_EQ(m.acts["new"], m.acts["c"]) << "the record is reused at once";
         },
         {{"a", 1}, {"b", 1}, {"x", 1}, {"y", 1}, {"d", 1}, {"new", 1}}, 0, 0},
        {"releases the sibling before it", [](MidStep& m) { ReleaseACT(m.acts["a"]); },
         {{"a", 1}, {"b", 1}, {"x", 1}, {"y", 1}, {"c", 1}, {"d", 1}}, 1, 0},
        {"releases the last sibling", [](MidStep& m) { ReleaseACT(m.acts["d"]); },
         {{"a", 1}, {"b", 1}, {"x", 1}, {"y", 1}, {"c", 1}}, 1, 0},
        {"releases its first sub-action", [](MidStep& m) { ReleaseACT(m.acts["x"]); },
         {{"a", 1}, {"b", 1}, {"y", 1}, {"c", 1}, {"d", 1}}, 1, 0},
        {"frees every action", [](MidStep&) { FreeAllACTs(); },
         {{"a", 1}, {"b", 1}}, 6, 0},
        {"pauses its next sibling", [](MidStep& m) { m.acts["c"]->flags &= ~ACT_ACTIVE; },
         {{"a", 1}, {"b", 1}, {"x", 1}, {"y", 1}, {"d", 1}}, 0, 0, 1},
        {"releases its next sibling twice",
         [](MidStep& m) {
             // The second release finds a free record and is refused, so one record comes back and
             // one assertion is reported.
             ACT* c = m.acts["c"];
             ReleaseACT(c);
             ReleaseACT(c);
         },
         {{"a", 1}, {"b", 1}, {"x", 1}, {"y", 1}, {"d", 1}}, 1, 1},
        {"attaches its next sibling again", [](MidStep& m) { AddACT(kActFrameEnd, m.acts["c"]); },
         {{"a", 1}, {"b", 1}, {"x", 1}, {"y", 1}, {"c", 1}, {"d", 1}}, 0, 1},
        {"attaches itself under its own sub-action",
         [](MidStep& m) { AddChildACT(m.acts["x"], m.acts["b"]); },
         {{"a", 1}, {"b", 1}, {"x", 1}, {"y", 1}, {"c", 1}, {"d", 1}}, 0, 1},
    };
    lib::AssertHandler previous = lib::SetAssertHandler(CountAssertion);
    for (const Case& c : cases) {
        InitACTs();
        MidStep mid;
        g_pMidStep = &mid;
        mid.deed = c.deed;
        for (const char* name : {"a", "b", "c", "d"}) AddACT(kActGeneralFirst, MakeNamed(mid, name));
        AddChildACT(mid.acts["b"], MakeNamed(mid, "x"));
        AddChildACT(mid.acts["b"], MakeNamed(mid, "y"));
        // Taken with all six actions attached, so the difference after the pass is due to the deed
        // alone.
        const int freeBefore = FreeACTCount();
        g_nAssertions = 0;

        RunACTs(kActGeneralFirst, kActGeneralLast);

        EXPECT_EQ(mid.steps, c.steps) << c.what;
        EXPECT_EQ(FreeACTCount() - freeBefore, c.freeChange) << c.what;
        EXPECT_EQ(g_nAssertions, c.assertions) << c.what;
        // The lists are whole: a second pass steps every attached action once.
        mid.steps.clear();
        RunACTs(kActGeneralFirst, kActGeneralLast);
        int attached = 0;
        for (const auto& [name, count] : mid.steps) {
            EXPECT_EQ(count, 1) << c.what << ": " << name << " in the second pass";
            attached += count;
        }
        // No record may be lost or counted twice. In the pausing case 5 actions step, 1 is paused
        // and 106 are free, 112 together.
        EXPECT_EQ(attached + c.paused + FreeACTCount(), kActPoolSize - kActRoots) << c.what;
        // Must come before mid goes out of scope, as the release events still reach it through
        // g_pMidStep.
        FreeAllACTs();
        EXPECT_EQ(FreeACTCount(), kActPoolSize - kActRoots) << c.what;
    }
    lib::SetAssertHandler(previous);
    g_pMidStep = nullptr;
}

TEST_F(ActPool, AChildReleasingItsParentEndsTheWalkWithoutTheParentsEnd) {
    MidStep mid;
    g_pMidStep = &mid;
    mid.deed = [](MidStep&) {};
    ACT* p = MakeNamed(mid, "p");
    AddACT(kActFrameStart, p);
    // Named "b" because Stepper runs the deed only under that name.
    ACT* x = MakeNamed(mid, "b");   // the deed runs at "b"
    AddChildACT(p, x);
    AddChildACT(p, MakeNamed(mid, "y"));
    // Set only now because the deed needs p, which did not exist when mid was filled.
    mid.deed = [p](MidStep& m) {
        ReleaseACT(p);
        // The parent's record serves a new action at once; it must not get p's ACT_END.
        AddACT(kActFrameEnd, MakeNamed(m, "new"));
    };
    RunACTs(kActFrameStart, kActFrameStart);
    // y never steps: it was released with p while x was still in its ACT_BEGIN.
    EXPECT_EQ(mid.steps, (std::map<std::string, int>{{"p", 1}, {"b", 1}}));
    EXPECT_EQ(mid.ends, (std::map<std::string, int>{})) << "no ACT_END to released actions";
    // One record is in use, by the new action. It hangs under a root outside the range being run,
    // so it is not stepped either.
    EXPECT_EQ(FreeACTCount(), kActPoolSize - kActRoots - 1);
    FreeAllACTs();   // while the callbacks still have their record of the test
    g_pMidStep = nullptr;
}

TEST_F(ActPool, ReleasingARootOrAFreeRecordAndCyclesAreRefused) {
    lib::AssertHandler previous = lib::SetAssertHandler(CountAssertion);
    g_nAssertions = 0;
    ReleaseACT(RootACT(3));
    ACT* act = MakeACT(nullptr, nullptr);
    ReleaseACT(act);
    ReleaseACT(act);
    AddACT(2, act);
    // The three refusals are the release of a root, the second release of act, and the attempt to
    // attach act while its record is free.
    EXPECT_EQ(g_nAssertions, 3);
    EXPECT_EQ(FreeACTCount(), kActPoolSize - kActRoots) << "one record, once on the free list";
    EXPECT_EQ(RootACT(2)->lastChild, nullptr);
    ACT* first = MakeACT(nullptr, nullptr);
    ACT* second = MakeACT(nullptr, nullptr);
    EXPECT_EQ(first, act);
    // Had the second release put the record on the list again, both calls would have returned the
    // same address.
    EXPECT_NE(second, act) << "the record was on the free list twice";
    // An unattached action cannot hang under its own sub-action.
    AddChildACT(first, second);
    AddChildACT(second, first);
    // The fourth refusal is the cycle: first already holds second, so it cannot hang below it.
    EXPECT_EQ(g_nAssertions, 4);
    EXPECT_EQ(first->parent, nullptr);
    // Takes second along as its sub-action, which is why the full count is back afterwards.
    ReleaseACT(first);
    lib::SetAssertHandler(previous);
    EXPECT_EQ(FreeACTCount(), kActPoolSize - kActRoots);
}

}  // namespace
