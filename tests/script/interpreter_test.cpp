// The interpreter core: the base Execute of the core kinds, label lookup, the judge
// table, Run with its start page, wait loop, control codes and run-time error reports.
#include <gtest/gtest.h>

#include <string>

#include "lib/frame_input.h"
#include "script_fixture.h"

namespace {

using namespace TextScript;
using script_test::Catch;
using script_test::Utf8;

class InterpreterTest : public script_test::ScriptTest {
protected:
    // Compiles and runs from page −1; returns Run's result.
    int RunScript(std::string_view source, std::string_view tables = {}, int page = -1) {
        // The group lives only for this call, so tests look at the results through the variable
        // store, which outlasts it.
        ScriptStateGroup group;
        Compile(group, source, tables);
        return group.Run(page);
    }
};

TEST_F(InterpreterTest, PstSetsAddsAndSubtractsWithWrapAround) {
    // 4294967295 is stored as -1 in the signed value, so adding 2 gives 1. C is never set before
    // its addition and counts from 0.
    RunScript(".PST A = 5\n.PST A - 7\n.PST B = 4294967295\n.PST B + 2\n.PST C + 3\n");
    EXPECT_EQ(Value(u"A"), -2);
    EXPECT_EQ(Value(u"B"), 1);
    EXPECT_EQ(Value(u"C"), 3);
}

// A node must not hold on to a record across runs, since clearing the store removes the records it
// used. In both runs A goes from 0 to 1 and .PJP jumps over the MISS line; a stale or leftover
// value would give 2 or let MISS be set.
TEST_F(InterpreterTest, NodesFindTheStoreAnewAfterItWasCleared) {
    ScriptStateGroup group;
    Compile(group, ".PST A + 1\n.PJP A = 1 L\n.PST MISS = 1\n\n.LAB L\n");
    group.Run(-1);
    VariableStore().Clear();  // as loading a slot does
    // Compiling made MISS once, and the clear removed it; it is put back by hand because the group
    // is not compiled again.
    VariableStore().Insert(u"MISS", 0);
    group.Run(-1);
    EXPECT_EQ(Value(u"A"), 1) << "the second run starts from a new record";
    EXPECT_EQ(Value(u"MISS"), 0) << "PJP compares the new record";
}

TEST_F(InterpreterTest, ReplayModeLeavesPstAndPjpAlone) {
    // The mode has to be set before the run. A and B still exist afterwards with value 0, since
    // compiling a .PST makes its record.
    ReplayMode = 1;
    RunScript(".PST A = 5\n.PJP 1 = 1 L\n.PST B = 1\n\n.LAB L\n");
    EXPECT_EQ(Value(u"A"), 0);
    EXPECT_EQ(Value(u"B"), 0) << "PST does nothing even when PJP did not jump";
}

// N holds -1, so "N < 0" holding shows that the comparison is signed. A jump lands on the page of
// L and sets HIT; otherwise the next line sets MISS and .JMP E passes over L, so exactly one of
// the two is set in each case.
TEST_F(InterpreterTest, PjpComparesValuesAndJumpsThroughThePageBreak) {
    struct Case {
        const char* condition;
        bool jumps;
    } cases[] = {
        {"A = 0", true}, {"3 > 2", true}, {"2 > 3", false}, {"A < 1", true}, {"N < 0", true}, {"0 = N", false},
    };
    for (const Case& c : cases) {
        // SetUp is called again between cases so that HIT and MISS of the last case do not carry
        // over.
        SetUp();
        std::string source = ".PST N = 4294967295\n.PJP " + std::string(c.condition) +
                             " L\n.PST MISS = 1\n.JMP E\n\n.LAB L\n.PST HIT = 1\n\n.LAB E\n";
        RunScript(source);
        EXPECT_EQ(Value(u"HIT") == 1, c.jumps) << c.condition;
        EXPECT_EQ(Value(u"MISS") == 1, !c.jumps) << c.condition;
    }
}

TEST_F(InterpreterTest, RstAndRsxResetByFirstCharacter) {
    for (auto [command, zeroed] : {std::pair{".RST A\n", "AB A1 a "}, std::pair{".RSX A\n", "BA "}}) {
        SetUp();
        for (const char16_t* name : {u"AB", u"A1", u"a", u"BA"}) VariableStore().Insert(name, 5);
        RunScript(command);
        std::string names;
        for (const auto& [key, record] : VariableStore())
            if (record->m_nValue == 0) names += Utf8(record->Name()) + " ";
        EXPECT_EQ(names, zeroed) << command;
    }
}

TEST_F(InterpreterTest, RspZeroesAndCreates) {
    VariableStore().Insert(u"X", 9);
    RunScript(".RSP X\n.RSP Y\n");
    EXPECT_EQ(Value(u"X"), 0);
    EXPECT_EQ(Value(u"Y"), 0);
}

TEST_F(InterpreterTest, ClmSkipsItsRun) {
    RunScript(".CLM あ\n.CLM い\n.PST A = 1\n");
    EXPECT_EQ(Value(u"A"), 1);
}

TEST_F(InterpreterTest, RunTimeErrorsAreReportedWithTheNodeLine) {
    struct Case {
        const char* source;
        int line;
        const char* message;
    } cases[] = {
        {"\n.PST A + X\n", 3, "数値を指定してください。"},
        {".JMP NOWHERE\n", 2, "ラベルが見つかりません。[NOWHERE]"},
        {".PJP 1 = 1 NOWHERE\n", 2, "ラベルが見つかりません。[NOWHERE]"},
        {".RJP A\n.RJP B\n\n.LAB A\n\n.LAB B\n", 2, "RJP: ジャンプ先を３つ指定してください。"},
        {".JMP L\n.LAB L\n", 2, "ラベルの直前にページ区切りがありません"},
        {".LAB L\n\n.JMP L\n", 4, "ラベルの直前にページ区切りがありません"},
        {".IVG 5\n", 2, "ラベルが見つかりません。[]"},
    };
    for (const Case& c : cases) {
        SetUp();
        script_test::Report report = Catch([&] { RunScript(c.source); });
        ASSERT_TRUE(report.thrown) << c.source;
        EXPECT_EQ(report.line, c.line) << c.source;
        EXPECT_EQ(report.message, c.message) << c.source;
        EXPECT_EQ(report.source, "test.txt");
        EXPECT_EQ(report.diag, "test.txt(" + std::to_string(c.line) + "): Runtime Error: " + c.message + "\n");
    }
    SetUp();
    Catch([&] { RunScript(".PST A = 3\n.PST A + X\n"); });
    EXPECT_EQ(Value(u"A"), 3) << "the variable survives the error with its old value";
}

TEST_F(InterpreterTest, FindLabelTakesTheFirstLabelIgnoringCase) {
    ScriptStateGroup group;
    Compile(group, "\n.LAB ONE\n.PST A = 1\n\n.LAB ONE\n");
    // The result is the page break before the label, not the label node, so that a jump passes
    // through the break and its page number. Here the break is the first node of the group, which
    // also proves that the second ONE was not chosen.
    ScriptStateNode* first = group.FindLabel(u"one");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, group.First());
    EXPECT_EQ(first->Kind(), NodeKind::PageBreak);
    EXPECT_EQ(group.FindLabel(u"TWO"), nullptr);
}

std::string Tables() {
    std::string text = "DAY1 first\nDAY2 second\n";
    // Two lines come before and one after these 17 empty ones, which makes the twenty jump
    // entries; only then do the judge blocks begin. LAST is entry 19.
    for (int i = 2; i < 19; ++i) text += "\n";
    text += "LAST last\n#0\nROUTE_A\nLIKE_A >= 10\nLIKE_B << LIKE_A\n#0\nROUTE_B\n#3\nNEVER\nX ?? 1\n";
    return text;
}

constexpr const char* kJudgeScript =
    ".IVG R\n.JMP FIN\n\n.LAB ROUTE_A\n.PST GOT = 1\n.JMP FIN\n\n.LAB ROUTE_B\n.PST GOT = 2\n.JMP FIN\n"
    "\n.LAB DAY2\n.PST GOT = 3\n.JMP FIN\n\n.LAB LAST\n.PST GOT = 4\n.JMP FIN\n\n.LAB NEVER\n.PST GOT = 5\n"
    "\n.LAB FIN\n";

// With route 0, LIKE_A 10 and LIKE_B 3, both 10 >= 10 and 3 < 10 hold and ROUTE_A is taken. With
// LIKE_B 10 the second condition fails and ROUTE_B follows. Route -1 counts back to entry 19,
// LAST.
TEST_F(InterpreterTest, JudgeTakesTheFirstHoldingBlockThenTheJumpTable) {
    struct Case {
        int route;
        int likeA, likeB;
        int got;
    } cases[] = {
        {0, 10, 3, 1},   // both conditions hold
        {0, 10, 10, 2},  // second fails: the next block, with no conditions, holds
        {0, 9, 3, 2},
        {1, 0, 0, 3},    // no block numbered 1: jump entry 1
        {-1, 0, 0, 4},   // counted from the end
        {3, 0, 0, 0},    // operator 0 never holds; entry 3 has no id (error)
    };
    for (const Case& c : cases) {
        SetUp();
        // The values go in before compiling and running, which must keep records that already
        // exist.
        VariableStore().Insert(u"R", c.route);
        VariableStore().Insert(u"LIKE_A", c.likeA);
        VariableStore().Insert(u"LIKE_B", c.likeB);
        script_test::Report report = Catch([&] { RunScript(kJudgeScript, Tables()); });
        // A got of 0 marks the case that ends in an error instead of a jump.
        if (c.got == 0) {
            EXPECT_EQ(report.message, "ラベルが見つかりません。[]") << c.route;
            continue;
        }
        EXPECT_FALSE(report.thrown) << report.diag;
        EXPECT_EQ(Value(u"GOT"), c.got) << "route " << c.route << " A " << c.likeA << " B " << c.likeB;
    }
}

// The judge operands become variables even where the operator never holds, as with X. The script
// is entered in the history as TEST, though error reports call it test.txt. The first call makes
// that entry, so only the second returns 1.
TEST_F(InterpreterTest, PrepareRunMakesTheJudgeVariablesAndRecordsTheScript) {
    ScriptStateGroup group;
    Compile(group, "", Tables());
    CurrentPage = 7;
    group.PrepareRun();
    EXPECT_EQ(CurrentPage, 0);
    for (const char16_t* name : {u"LIKE_A", u"LIKE_B", u"X"}) EXPECT_EQ(Value(name), 0) << Utf8(name);
    EXPECT_EQ(VariableStore().Find(u"10"), nullptr) << "numbers are not variables";
    EXPECT_TRUE(ScriptHistory().Contains(u"TEST"));
    EXPECT_EQ(group.PrepareRun(), 1) << "the second time the script is in the history";
}

TEST_F(InterpreterTest, RunResumesAfterThePageBreakOfAPage) {
    const char* source = ".PST A = 1\n\n.PST B = 1\n\n.PST C = 1\n";
    // The script has two page breaks; resuming at page 2 starts behind the second, so only C is
    // set.
    EXPECT_EQ(RunScript(source, {}, 2), 0);
    EXPECT_EQ(CurrentPage, 2);
    EXPECT_EQ(Value(u"A"), 0);
    EXPECT_EQ(Value(u"B"), 0);
    EXPECT_EQ(Value(u"C"), 1);
    // Only -1 means a start from the top; another number without a matching break is an error, and
    // the report then carries the requested page in place of a line.
    for (int page : {3, 0, -2}) {
        script_test::Report report = Catch([&] { RunScript(source, {}, page); });
        EXPECT_EQ(report.message, "再開できるページが見つかりません") << page;
        EXPECT_EQ(report.line, page);
        EXPECT_EQ(report.diag, "test.txt(" + std::to_string(page) + "): Runtime Error: 再開できるページが見つかりません\n");
    }
}

// An action that finishes after `steps` updates or when skipped.
class TestAct final : public IWaitAct {
public:
    explicit TestAct(int steps) : m_steps(steps) {}
    void Update() override {
        ++updates;
        if (updates >= m_steps) state = kActStateFinished;
    }
    int State() const override { return state; }
    void SendEvent(int event) override {
        // A skip adds 1 and another event 100, so a total of 1 proves one skip and nothing else.
        events += event == kActEventSkip ? 1 : 100;
        state = kActStateFinished;
    }
    // The action lives on the test's stack, so this only counts the call and frees nothing.
    void ReturnToPool() override { ++returned; }

    int updates = 0, events = 0, returned = 0, state = 0;

private:
    int m_steps;
};

// The program's frame step as the test installs it: counts frames, throws at a chosen
// one, and holds `held` in the input state from frame `holdFromFrame` on.
struct TestFrames {
    // Frames count from 1, so the default of -1 never triggers a throw. A throwing frame leaves
    // the input state untouched.
    void Step() {
        ++frames;
        if (frames == throwAtFrame) throw ScriptException{throwCode};
        if (frames == quitAtFrame) throw ExceptionHandleT{quitType, "main", 1, nullptr, u"quit"};
        lib::Input().Held = frames >= holdFromFrame ? held : 0;
    }

    int frames = 0, throwAtFrame = -1, throwCode = 0, quitAtFrame = -1, quitType = 1, holdFromFrame = 1 << 30;
    uint32_t held = 0;
};
TestFrames* g_pFrames = nullptr;
void TestFrameStep() { g_pFrames->Step(); }

// Nodes whose WAV command waits on the group's test action.
class WaitingNode : public ScriptStateNode {
public:
    using ScriptStateNode::ScriptStateNode;
    // The action is handed to the group and the next node returned at once; the waiting itself is
    // done by the run loop before that next node executes.
    ScriptStateNode* Execute() override {
        if (Kind() != NodeKind::WAV) return ScriptStateNode::Execute();
        Owner()->WaitAction = s_pAct;
        return Next();
    }
    // Nodes are made by the compiler, which knows nothing of the action, so it must be set here
    // before the run.
    static TestAct* s_pAct;
};
TestAct* WaitingNode::s_pAct = nullptr;

class WaitingGroup : public ScriptStateGroup {
public:
    // Overriding the factory is what makes the compiler build WaitingNode objects.
    ScriptStateNode* CreateNode() override { return new WaitingNode(static_cast<uint16_t>(Reader().Line())); }
    void FinishRun() override { ++finished; }
    int finished = 0;
};

class RunWaitTest : public InterpreterTest {
protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        g_pFrames = &hooks;
        lib::SetFrameStepFunction(&TestFrameStep);
        lib::Input() = lib::InputState();
    }
    void TearDown() override {
        // The hook is removed before the fixture and its frame counter go away, so no later frame
        // step can reach a dead object.
        lib::SetFrameStepFunction(nullptr);
        g_pFrames = nullptr;
        lib::Input() = lib::InputState();
        InterpreterTest::TearDown();
    }
    // Compiles into the fixture's own group, so a test calls it once and makes a fresh group for
    // further runs.
    int RunWaiting(TestAct& act) {
        WaitingNode::s_pAct = &act;
        Compile(group, ".WAV W\n.PST AFTER = 1\n");
        return group.Run(-1);
    }
    TestFrames hooks;
    WaitingGroup group;
};

TEST_F(RunWaitTest, RunStepsTheActionOncePerFrameUntilItFinishes) {
    TestAct act(3);
    EXPECT_EQ(RunWaiting(act), 0);
    EXPECT_EQ(act.updates, 3);
    EXPECT_EQ(hooks.frames, 3);
    EXPECT_EQ(act.events, 0);
    EXPECT_EQ(act.returned, 1);
    EXPECT_EQ(group.WaitAction, nullptr);
    EXPECT_EQ(Value(u"AFTER"), 1);
    EXPECT_EQ(group.finished, 1);
}

TEST_F(RunWaitTest, HeldSkipKeysSendTheSkipEvent) {
    for (uint32_t held : {0x10000u, 0x40000u}) {
        TestAct act(100);
        hooks = TestFrames();
        // The extra low bit shows that other keys held at the same time do not hinder the skip.
        // The keys go down at frame 2, which ends the action after two updates instead of 100.
        hooks.held = held | 0x1;
        hooks.holdFromFrame = 2;
        WaitingGroup fresh;
        WaitingNode::s_pAct = &act;
        Compile(fresh, ".WAV W\n");
        fresh.Run(-1);
        EXPECT_EQ(act.events, 1) << std::hex << held;
        EXPECT_EQ(act.updates, 2);
        EXPECT_EQ(act.returned, 1);
    }
    TestAct unskipped(4);
    hooks = TestFrames();
    hooks.held = 0x20000;  // not a skip key
    hooks.holdFromFrame = 0;
    RunWaiting(unskipped);
    EXPECT_EQ(unskipped.events, 0);
    EXPECT_EQ(unskipped.updates, 4);
}

// Code 3 returns 0 just as a normal end does; AFTER staying 0 shows that the run was cut short.
// Codes 0 and 1 also copy the variables into the snapshot.
TEST_F(RunWaitTest, ControlCodesEndTheRunAndReleaseTheAction) {
    struct Case {
        int code;
        int result;
        bool snapshot;
    } cases[] = {{0, 1, true}, {1, 2, true}, {2, kRunResultStepBack, false}, {3, 0, false}};
    for (const Case& c : cases) {
        TestAct act(100);
        hooks = TestFrames();
        hooks.throwAtFrame = 2;
        hooks.throwCode = c.code;
        // Both stores are emptied before compiling, so a V of 7 in the snapshot can only come from
        // this run.
        VariableStore().Clear();
        VariableSnapshot().Clear();
        WaitingGroup fresh;
        WaitingNode::s_pAct = &act;
        Compile(fresh, ".PST V = 7\n.WAV W\n.PST AFTER = 1\n");
        EXPECT_EQ(fresh.Run(-1), c.result) << c.code;
        EXPECT_EQ(act.returned, 1) << c.code;
        EXPECT_EQ(fresh.WaitAction, nullptr);
        EXPECT_EQ(fresh.finished, 1);
        EXPECT_EQ(Value(u"AFTER"), 0);
        const VariableRecord* saved = VariableSnapshot().Find(u"V");
        EXPECT_EQ(saved != nullptr && saved->m_nValue == 7, c.snapshot) << c.code;
    }
}

TEST_F(RunWaitTest, TheOrderlyEndIsDroppedAndAFatalErrorPassesOn) {
    TestAct act(100);
    hooks.quitAtFrame = 1;
    EXPECT_EQ(RunWaiting(act), 0);
    EXPECT_EQ(act.returned, 1);
    EXPECT_EQ(group.finished, 1);

    TestAct second(100);
    hooks = TestFrames();
    hooks.quitAtFrame = 1;
    // Type 1 ends the run quietly with 0, while type 0 leaves Run as an exception.
    hooks.quitType = 0;
    WaitingGroup fresh;
    WaitingNode::s_pAct = &second;
    Compile(fresh, ".WAV W\n");
    EXPECT_THROW(fresh.Run(-1), ExceptionHandleT);
    EXPECT_EQ(second.returned, 1) << "the action is released before the error passes on";
}

}  // namespace
