// A scenario run on the real save database of a scratch user folder: the records a run
// reads and writes, a run that could not read them, and a load that resumes at the saved
// page with the saved stage and variables.
#include <gtest/gtest.h>

#include <cstring>

#include "../common/scratch_folder.h"
#include "dxdraw/dxsurface.h"
#include "game/save_database.h"
#include "game/script_state_app.h"
#include "game/stage_state.h"
#include "scenario_fixture.h"

namespace game_test {
namespace {

class ScenarioDatabaseTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ASSERT_TRUE(port::Start({port::BackendKind::Headless, m_user.string()}));
        game::SetGlobalStore({});
    }
    void TearDown() override {
        game::ClearStageRecords();
        ScenarioTest::TearDown();
    }
    // The records as the database holds them now.
    game::GlobalData Stored() {
        game::GlobalData data;
        game::SaveDatabase(( m_user / "save.dat").string()).LoadGlobals(data);
        return data;
    }

    testing_common::ScratchFolder m_scratch{"tamsel-game-db"};
    const fs::path m_user = m_scratch / "user";
};

TEST_F(ScenarioDatabaseTest, ARunReadsAndWritesTheRecordsOfTheDatabase) {
    game::Globals().heroName[0] = u"Test";
    game::Globals().albumList = {};
    EXPECT_EQ(RunScript(".SFS abc\n.PST REPR = 1\n.END1\n"), 1);
    game::GlobalData stored = Stored();
    EXPECT_EQ(stored.sceneList, std::vector<std::u16string>{u"ABC"});
    EXPECT_TRUE(game::IsFlagSet(stored.readFlags, game::kPrologueFlag));
    EXPECT_EQ(stored.heroName[0], u"Test");
    EXPECT_TRUE(game::Globals().sceneList.empty()) << "the scenes travel with the run's group";
    // The next run reads them back, keeps them and adds its own.
    EXPECT_EQ(RunScript(".SFS XYZ\n.END1\n"), 1);
    EXPECT_EQ(Stored().sceneList, (std::vector<std::u16string>{u"ABC", u"XYZ"}));
    // A script that does not compile reads nothing and so writes nothing.
    EXPECT_TRUE(RunFailing(".NOPE\n").has_value());
    EXPECT_EQ(Stored().sceneList, (std::vector<std::u16string>{u"ABC", u"XYZ"}));
}

// A load from the title resumes after the saved page, with the saved variables and stage.
TEST_F(ScenarioDatabaseTest, ALoadResumesWithTheSavedVariablesAndStage) {
    RunScript(".END1\n");   // makes the database
    TextScript::VariableTable variables;
    variables.Insert(u"COUNT", 7);
    game::SlotContent content;
    content.page = 1;
    content.variables = &variables;
    content.resume[game::kStageBackground].kind = game::kBackgroundWhite;
    game::TheSaveDatabase().SaveSlot(3, u"", content);
    s_titleAnswer = 2 + 2;   // list index 2: slot 3
    static uint32_t s_stage = 0;
    game::RegisterCommand(TextScript::NodeKind::FLS, [](game::ScriptStateNode_App& node) {
        std::memcpy(&s_stage, game::StageSurface()->PixelAddress(0, 0), 4);
        return node.Next();
    });
    // A COUNT other than 7 would jump to a label that is not there and fail the run.
    EXPECT_EQ(RunScript(".SFS SKIPPED\n.END1\n\n.PJP COUNT < 7 NOWHERE\n.PJP COUNT > 7 NOWHERE\n.FLS 1\n"
                        ".SFS SEVEN\n.END1\n"),
              1);
    EXPECT_EQ(Stored().sceneList, std::vector<std::u16string>{u"SEVEN"}) << "resumed after page 1";
    EXPECT_EQ(s_stage, 0x00FFFFFFu) << "the saved white background";
    EXPECT_EQ(TextScript::VariableSnapshot().ValueOf(u"COUNT", 0), 7) << "the snapshot of the loaded page";
}

}  // namespace
}  // namespace game_test
