// A scenario run on small scripts written by the tests: the title's answers, the flow
// commands, the records read before and written after the run, the clean-up on every path,
// the refusal of commands whose module is not built in, and the faults mended on the way.
#include <gtest/gtest.h>

#include "dxdraw/dxsurface.h"
#include "game/flow_commands.h"
#include "game/script_state_app.h"
#include "game/stage_state.h"
#include "game/timed_frames.h"
#include "scenario_fixture.h"

namespace game_test {
namespace {

using TextScript::NodeKind;

class ScenarioRunTest : public ScenarioTest {};

TEST_F(ScenarioRunTest, EndingsFadeHoldAndRollOnlyForEndAndEnd2) {
    struct Case {
        const char* script;
        bool roll;
    };
    for (Case c : {Case{".END\n", true}, Case{".END1\n", false}, Case{".END2 x\n", true}}) {
        SCOPED_TRACE(c.script);
        s_rolls = 0;
        s_frames = 0;
        const uint32_t start = port::Milliseconds();
        EXPECT_EQ(RunScript(c.script), 1) << "the story ended: back to the title";
        EXPECT_EQ(s_rolls, c.roll ? 1 : 0);
        EXPECT_GE(port::Milliseconds() - start, 3000u + 52 * 16) << "52 fade frames and the 3-second hold";
        EXPECT_GE(s_frames, 52 + 1 + 3000 / 17);
        std::vector<std::string> endings = TraceLines("ending");
        ASSERT_FALSE(endings.empty());
        EXPECT_NE(endings.back().find(c.roll ? "\"roll\":true" : "\"roll\":false"), std::string::npos) << endings.back();
    }
}

// The roll comes after the curtain has reached 255 in layer 23, above the message window.
TEST_F(ScenarioRunTest, TheEndingCurtainIsFullyDrawnBeforeTheRoll) {
    static int s_level = -1;
    static uint32_t s_flags = 0;
    game::SetTitleScreenHooks(game::TitleScreenHooks{[](int) { return 1; }, nullptr, [] {
        auto* curtain = dynamic_cast<DxDraw::DxSprite*>(game::SceneLayer(game::kMessageWindowLayer)->LastChild());
        ASSERT_NE(curtain, nullptr);
        s_level = curtain->Params().level;
        s_flags = curtain->Params().flags;
    }});
    EXPECT_EQ(RunScript(".END\n"), 1);
    EXPECT_EQ(s_level, 255);
    EXPECT_EQ(s_flags, DxDraw::BLT_OPACITY);
}

TEST_F(ScenarioRunTest, AScriptThatEndsWithoutEndCleansUpAsEndDoes) {
    game::SetStageRecord(game::kStageMusic, 1, u"BGM01");
    EXPECT_EQ(RunScript(".SFS A\n"), 0);
    EXPECT_EQ(s_log.stores, 1);
    EXPECT_EQ(s_log.storedScenes, std::vector<std::u16string>{u"A"});
    EXPECT_EQ(game::CurrentScriptGroup(), nullptr);
    EXPECT_FALSE(game::SceneBuilt());
    EXPECT_EQ(Root()->ChildCount(), 0);
    for (int i = 0; i < game::kStageRecordCount; ++i) EXPECT_EQ(game::StageRecord(i).kind, 0) << i;
    EXPECT_TRUE(game::Globals().albumList.empty());
}

TEST_F(ScenarioRunTest, SceneFlagsIgnoreLetterCaseAndAreStoredUpperCased) {
    EXPECT_EQ(RunScript(".SFS abc\n.SFS ABC\n.SFS Def\n.END1\n"), 1);
    EXPECT_EQ(s_log.storedScenes, (std::vector<std::u16string>{u"ABC", u"DEF"}));
    std::vector<std::string> scenes = TraceLines("scene");
    ASSERT_EQ(scenes.size(), 2u) << "a name already unlocked is not new";
    EXPECT_NE(scenes[0].find("\"name\":\"ABC\""), std::string::npos) << scenes[0];
    EXPECT_NE(scenes[1].find("\"name\":\"DEF\""), std::string::npos) << scenes[1];
}

TEST_F(ScenarioRunTest, SedDoesNothingOutsideTheReplay) {
    EXPECT_EQ(RunScript(".SED\n.SFS AFTER\n.END1\n"), 1);
    EXPECT_EQ(s_log.storedScenes, std::vector<std::u16string>{u"AFTER"});
}

TEST_F(ScenarioRunTest, SedInTheReplayEndsTheSceneAfterThePageEndWork) {
    static int s_pageEnds = 0;
    s_pageEnds = 0;
    game::ScriptStateGroup_App group;
    group.LoadTables("", "iv.txt");
    group.Compile(".SED\n.SFS AFTER\n", "replay.txt");
    TextScript::ReplayMode = 1;
    game::SetReplayPageEnd(nullptr);
    EXPECT_THROW(group.Run(-1), ExceptionHandleT) << "SED in the replay needs the page end";
    game::SetReplayPageEnd([](game::ScriptStateNode_App&) { ++s_pageEnds; });
    EXPECT_EQ(group.Run(-1), 0);
    game::SetReplayPageEnd(nullptr);
    TextScript::ReplayMode = 0;
    EXPECT_EQ(s_pageEnds, 1);
    EXPECT_TRUE(group.SceneList.empty()) << "the replayed scene ends at SED";
}

TEST_F(ScenarioRunTest, ReprSetsThePrologueFlagAfterTheRun) {
    struct Case {
        const char* script;
        bool flag;
    };
    for (Case c : {Case{".PST REPR = 1\n.END1\n", true}, Case{".PST REPR = 0\n.END1\n", false},
                   Case{".END1\n", false}}) {
        SCOPED_TRACE(c.script);
        game::Globals() = game::GlobalData();
        RunScript(c.script);
        EXPECT_EQ(game::IsFlagSet(game::Globals().readFlags, game::kPrologueFlag), c.flag);
        EXPECT_EQ(game::Globals().readFlags[2047], c.flag ? 0x01 : 0x00) << "flag 16,383 is the last bit";
    }
}

TEST_F(ScenarioRunTest, TheTitleScreensAnswerDecidesTheRun) {
    struct Case {
        int answer;
        int result;
        bool played;
        int slot;
    };
    for (Case c : {Case{-1, 1, false, 0}, Case{0, 0, false, 0}, Case{1, 1, true, 0}, Case{6, 1, true, 5}}) {
        SCOPED_TRACE(c.answer);
        s_titleAnswer = c.answer;
        s_log = StoreLog();
        s_log.slotPage = -1;
        EXPECT_EQ(RunScript(".SFS PLAYED\n.END1\n"), c.result);
        EXPECT_EQ(!s_log.storedScenes.empty(), c.played);
        EXPECT_EQ(s_log.loadedSlot, c.slot);
        EXPECT_EQ(s_log.stores, 1) << "the records are written whatever the title answered";
    }
}

TEST_F(ScenarioRunTest, AModeOfTwoOrMoreLoadsItsSlotWithoutTheTitle) {
    bool titleShown = false;
    s_onTitle = [&] { titleShown = true; };
    s_log.slotPage = -1;
    EXPECT_EQ(RunScript(".END1\n", 4), 1);
    EXPECT_FALSE(titleShown);
    EXPECT_EQ(s_log.loadedSlot, 3);
}

TEST_F(ScenarioRunTest, GameKindsWithoutTheirModuleAreRefusedNamingTheCommand) {
    struct Case {
        NodeKind kind;
        const char* script;
        const char16_t* message;
        int line;
    };
    for (Case c : {Case{NodeKind::Message, "テスト\n", u"メッセージ: このコマンドはこのゲームではまだ使えません。", 2},
                   Case{NodeKind::GRP, ".SFS A\n.GRP ABC0000\n", u"GRP: このコマンドはこのゲームではまだ使えません。", 3},
                   Case{NodeKind::S1M, ".S1M\n", u"S1M: このコマンドはこのゲームではまだ使えません。", 2},
                   Case{NodeKind::PageBreak, ".SFS A\n\n.SFS B\n", u"ページ区切り: このコマンドはこのゲームではまだ使えません。", 3}}) {
        SCOPED_TRACE(c.script);
        game::RegisterCommand(c.kind, nullptr);
        s_log = StoreLog();
        std::optional<ExceptionHandleT> error = RunFailing(c.script);
        ASSERT_TRUE(error.has_value()) << "never skipped silently";
        EXPECT_EQ(error->message, c.message);
        EXPECT_STREQ(error->source, "_start.txt");
        EXPECT_EQ(error->line, c.line);
        EXPECT_EQ(s_log.stores, 1) << "the records read are written back after the error";
        EXPECT_FALSE(game::SceneBuilt());
    }
    EXPECT_NE(Diagnostics().find("_start.txt(2): Runtime Error: メッセージ: "), std::string::npos) << Diagnostics();
}

// Mend: the album read from the store is kept (not replaced by an empty list), so the
// run's end writes it back instead of wiping it.
TEST_F(ScenarioRunTest, TheStoredAlbumSurvivesTheRun) {
    s_log.loadedAlbum = {u"ABC", u"XYZ"};
    RunScript(".END1\n");
    EXPECT_EQ(s_log.storedAlbum, (std::vector<std::u16string>{u"ABC", u"XYZ"}));
    EXPECT_TRUE(game::Globals().albumList.empty()) << "freed at the end of the run";
}

// Mend: a run that did not read the records (a script that does not compile, a store
// that fails) must not overwrite them with the defaults.
TEST_F(ScenarioRunTest, RecordsAreWrittenOnlyWhenThisRunReadThem) {
    struct Case {
        const char* script;
        bool failLoad;
        int loads, stores;
        bool fails;
    };
    for (Case c : {Case{".XYZ\n", false, 0, 0, true}, Case{".END1\n", true, 1, 0, true},
                   Case{".END1\n", false, 1, 1, false}}) {
        SCOPED_TRACE(c.script);
        s_log = StoreLog();
        s_log.failLoad = c.failLoad;
        EXPECT_EQ(RunFailing(c.script).has_value(), c.fails);
        EXPECT_EQ(s_log.loads, c.loads);
        EXPECT_EQ(s_log.stores, c.stores);
        EXPECT_EQ(game::CurrentScriptGroup(), nullptr);
    }
    EXPECT_NE(Diagnostics().find("Compile Error"), std::string::npos) << Diagnostics();
}

// Mend: a missing "PRSK" is reported as a script error of the file, not read through null.
TEST_F(ScenarioRunTest, ThePrologueSkipStartsAtPrskOrReportsItMissing) {
    s_onTitle = [] { game::PrologueSkip = true; };
    std::optional<ExceptionHandleT> error = RunFailing(".END1\n");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, u"ラベルが見つかりません。[PRSK]");
    EXPECT_STREQ(error->source, "_start.txt");
    EXPECT_NE(Diagnostics().find("_start.txt(0): Runtime Error: ラベルが見つかりません。[PRSK]"), std::string::npos)
        << Diagnostics();
    EXPECT_EQ(RunScript(".SFS SKIPPED\n\n.LAB PRSK\n.SFS AFTER\n.END1\n"), 1);
    EXPECT_EQ(s_log.storedScenes, std::vector<std::u16string>{u"AFTER"});
    EXPECT_FALSE(game::PrologueSkip) << "the request is taken";
}

// Mend: a slot saved before the first page break holds page 0 and starts at the first
// node; another page resumes after its page break.
TEST_F(ScenarioRunTest, ASlotResumesAfterItsPageAndPageZeroAtTheStart) {
    struct Case {
        int page;
        std::vector<std::u16string> scenes;
    };
    for (const Case& c : {Case{0, {u"FIRST"}}, Case{1, {u"SECOND"}}}) {
        SCOPED_TRACE(c.page);
        s_log = StoreLog();
        s_log.slotPage = c.page;
        s_titleAnswer = 2;
        EXPECT_EQ(RunScript(".SFS FIRST\n.END1\n\n.SFS SECOND\n.END1\n"), 1);
        EXPECT_EQ(s_log.storedScenes, c.scenes);
        EXPECT_EQ(TextScript::CurrentPage, c.page);
    }
}

// Mend: a new game's first page saves the new game's (empty) variables, not the last game's.
TEST_F(ScenarioRunTest, ANewGameStartsWithNoVariablesAndAnEmptySnapshot) {
    TextScript::VariableStore().Insert(u"OLD", 5);
    TextScript::TakeVariableSnapshot();
    size_t storeSize = 99, snapshotSize = 99;
    s_onTitle = [&] {
        storeSize = TextScript::VariableStore().Size();
        snapshotSize = TextScript::VariableSnapshot().Size();
    };
    RunScript(".END1\n");
    EXPECT_EQ(storeSize, 0u);
    EXPECT_EQ(snapshotSize, 0u);
}

// Mend: a control code raised where no run can take it is dropped, not left to end the
// program: between runs, and in the frame after a run's tear-down.
TEST_F(ScenarioRunTest, ControlCodesOutsideARunAreDropped) {
    s_throwAtFrame = 1;
    s_throwCode = 0;
    EXPECT_NO_THROW(game::RunFrameOutsideScript());
    s_frames = 0;
    EXPECT_EQ(RunScript(".SFS A\n"), 0) << "the tear-down frame is the run's first frame here";
    EXPECT_NE(Diagnostics().find("control code 0 outside a scenario run: dropped"), std::string::npos);
}

TEST_F(ScenarioRunTest, ControlCodesDuringTheEndingEndTheRunAsTheyAsk) {
    struct Case {
        int code;
        int result;
    };
    game::RequestedLoadSlot = 4;
    // A step back on the only page of the run starts it again: the second END plays whole.
    for (Case c : {Case{kScriptBackToTitle, 1}, Case{kScriptLoadSlot, 6}, Case{kScriptStepBack, 1}}) {
        SCOPED_TRACE(c.code);
        s_frames = 0;
        s_throwAtFrame = 10;
        s_throwCode = c.code;
        s_rolls = 0;
        EXPECT_EQ(RunScript(".END\n"), c.result);
        EXPECT_EQ(s_rolls, c.code == kScriptStepBack ? 1 : 0) << "the fade was cut short";
        EXPECT_FALSE(game::SceneBuilt());
    }
    game::RequestedLoadSlot = 0;
}

// The work of other modules around a run (the back log) begins after the records are
// read and ends on every path, an error too.
TEST_F(ScenarioRunTest, RunPartsBeginAndEndAroundEveryRun) {
    static std::vector<std::string> s_calls;
    s_calls.clear();
    static bool s_added = false;
    if (!s_added) {
        game::AddScenarioRunPart({[] { s_calls.push_back("begin"); }, [] { s_calls.push_back("end"); }});
        s_added = true;
    }
    RunScript(".END1\n");
    EXPECT_EQ(s_calls, (std::vector<std::string>{"begin", "end"}));
    s_calls.clear();
    game::RegisterCommand(NodeKind::GRP, nullptr);
    EXPECT_TRUE(RunFailing(".GRP X\n").has_value());
    EXPECT_EQ(s_calls, (std::vector<std::string>{"begin", "end"}));
    s_calls.clear();
    EXPECT_TRUE(RunFailing(".NOPE\n").has_value());
    EXPECT_EQ(s_calls, (std::vector<std::string>{"end"})) << "a script that does not compile begins nothing";
}

}  // namespace
}  // namespace game_test
