// The step back on small scripts: back to the previous page's picture, music and
// variables; twice in a row; on the first page; across a choice, which is offered again.
#include <gtest/gtest.h>

#include "game/debug_jump.h"
#include "game/debug_window.h"
#include "game/script_state_app.h"
#include "game/stage_state.h"
#include "game/step_back.h"
#include "lib/errors.h"
#include "page_fixture.h"
#include "script/variables.h"

namespace game_test {
namespace {

using namespace game;

class StepBackTest : public PageTest {
protected:
    // The texts shown, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const std::string& line : TraceLines("text")) {
            const size_t at = line.find("\"text\":\"") + 8;
            texts.push_back(line.substr(at, line.find('"', at) - at));
        }
        return texts;
    }
    static int32_t Value(std::u16string_view name) { return TextScript::VariableStore().ValueOf(name, -1); }
    // At the wait: checks, then asks for the step back as the frame step does after Ctrl+Z.
    static PlayerStep StepBackAfter(std::function<void()> check) {
        return Look([check] {
            check();
            EXPECT_TRUE(CanStepBack());
            // The frame step ends its mark of a wait also when it throws.
            lib::ClearWaitingForPlayer();
            throw ScriptException{kScriptStepBack};
        });
    }
};

TEST_F(StepBackTest, BackToThePreviousPageTwiceAndOnTheFirstPage) {
    const std::string script =
        ".PST A = 1\n.WAV BGM01\n.GRP WHITE\n一\n\n"
        "二\n\n"
        ".PST A = 3\n.PST C = 9\n.WAV BGM02\n.GRP BLACK\n三\n\n"
        ".END1\n";
    Play({Press(lib::kInputEnter), Press(lib::kInputEnter),
          StepBackAfter([] {
              EXPECT_EQ(PageStartCount(), 3);
              EXPECT_EQ(Value(u"C"), 9);
              EXPECT_EQ(StageRecordName(kStageMusic), u"BGM02");
              EXPECT_EQ(StageRecord(kStageBackground).kind, kBackgroundBlack);
          }),
          // Page 2 again, as it began: the variables, the music and the picture of then.
          StepBackAfter([] {
              EXPECT_EQ(Value(u"C"), -1) << "C was made on page 3";
              EXPECT_EQ(Value(u"A"), 1);
              EXPECT_EQ(StageRecordName(kStageMusic), u"BGM01");
              EXPECT_EQ(StageRecord(kStageBackground).kind, kBackgroundWhite);
              EXPECT_EQ(PageStartCount(), 2);
              EXPECT_EQ(BacklogLength(), 2u) << "一 and 二 again; 三 and the first 二 were forgotten";
          }),
          // Page 1, the first of the run: a step back starts it again.
          StepBackAfter([] {
              EXPECT_EQ(Value(u"A"), 1);
              EXPECT_EQ(PageStartCount(), 1);
          }),
          Look([] { EXPECT_EQ(PageStartCount(), 1) << "still the first page"; })});
    EXPECT_EQ(RunScript(script), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"一", "二", "三", "二", "一", "一", "二", "三"}));
    const std::vector<std::string> loads = TraceLines("load");
    ASSERT_EQ(loads.size(), 3u);
    for (const std::string& load : loads) EXPECT_NE(load.find("\"slot\":0"), std::string::npos) << load;
    EXPECT_NE(loads[2].find("\"page\":0"), std::string::npos) << "the start of the script: " << loads[2];
    const std::vector<std::string> music = TraceLines("music");
    ASSERT_GE(music.size(), 4u);
    EXPECT_FALSE(CanStepBack()) << "the run is over";
}

TEST_F(StepBackTest, AStepBackAcrossAChoiceOffersTheChoiceAgain) {
    const std::string script =
        "一\n\n「どうする？」\n.SEL L1 はい\n.SEL L2 いいえ\n\n"
        ".LAB L1\nはいの道\n\n.END1\n\n"
        ".LAB L2\nいいえの道\n\n.END1\n";
    PlayerStep moveToYes;
    moveToYes.x = 400, moveToYes.y = 160;
    PlayerStep moveToNo;
    moveToNo.x = 400, moveToNo.y = 200;
    // The page break in front of the label ends the choice's page with a click.
    Play({Press(lib::kInputEnter), moveToYes, ClickAt(400, 160), Press(lib::kInputEnter), StepBackAfter([] {}),
          moveToNo, ClickAt(400, 200)});
    EXPECT_EQ(RunScript(script), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"一", "「どうする？」", "はいの道", "「どうする？」", "いいえの道"}));
    const std::vector<std::string> choices = TraceLines("choice");
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_NE(choices[0].find("\"label\":\"L1\""), std::string::npos) << choices[0];
    EXPECT_NE(choices[1].find("\"label\":\"L2\""), std::string::npos) << choices[1];
}

// With the back log full, every message pushes the oldest out: a step back brings back
// the entries the page started with, not just as many of the newest.
TEST_F(StepBackTest, AFullBackLogComesBackAsThePageStartedWithIt) {
    std::string script;
    for (int page = 0; page < 62; ++page) script += "頁" + std::to_string(page) + "\n\n";
    script += "最後\n\n.END1\n";
    std::vector<PlayerStep> steps(62, Press(lib::kInputEnter));
    steps.push_back(StepBackAfter([] {
        ASSERT_EQ(BacklogLength(), kBacklogCapacity);
        EXPECT_EQ(BacklogEntries().back().text, u"最後");
    }));
    steps.push_back(Look([] {
        ASSERT_EQ(BacklogLength(), kBacklogCapacity);
        // 頁1 … 頁60 when page 頁61 began, then 頁61 again; a cut to 60 entries would have
        // kept 頁3 … 最後 and shown 頁4 first.
        EXPECT_EQ(BacklogEntries().front().text, u"頁2");
        EXPECT_EQ(BacklogEntries().back().text, u"頁61");
        for (const BacklogEntry& entry : BacklogEntries()) EXPECT_NE(entry.text, u"最後");
    }));
    s_steps.insert(s_steps.end(), steps.begin(), steps.end());
    EXPECT_EQ(RunScript(script), 1);
}

TEST_F(StepBackTest, OnlyTheLastThirtyTwoPageStartsAreKept) {
    std::string script;
    for (int page = 0; page < 40; ++page) script += "頁\n\n";
    script += ".END1\n";
    Play({});
    s_onFrame = [](int) {
        EXPECT_LE(PageStartCount(), 32);
    };
    EXPECT_EQ(RunScript(script), 1);
    EXPECT_EQ(TraceLines("page").size(), 40u);
}

TEST_F(StepBackTest, TheSceneReplayKeepsNoPageStarts) {
    ClearPageStarts();
    TextScript::ReplayMode = 1;
    RecordPageStart(3);
    EXPECT_EQ(PageStartCount(), 0);
    EXPECT_FALSE(CanStepBack());
    TextScript::ReplayMode = 0;
    RecordPageStart(3);
    EXPECT_TRUE(CanStepBack());
    ClearPageStarts();
}

// The debug window's jump is taken at the end of the next page break: the pages between
// are not played.
TEST_F(StepBackTest, TheDebugWindowsJumpLandsAtTheNextPageBreak) {
    DebugLevel = 1;
    const std::string script = "一\n\n二\n\n.LAB THERE\n三\n\n.END1\n";
    Play({Look([] {
        DebugWindowModel window(*CurrentScriptGroup());
        window.Set("label", "THERE");
        window.Press("ジャンプ");
        EXPECT_EQ(window.Result(), DebugWindowModel::kJumped);
    })});
    EXPECT_EQ(RunScript(script), 1);
    DebugLevel = 0;
    EXPECT_EQ(Texts(), (std::vector<std::string>{"一", "三"}));
}

}  // namespace
}  // namespace game_test
