// The game main: where it takes its archives from, what it tells the player when they are
// missing, and a whole game played from the test game's archives.
#include <gtest/gtest.h>

#include "../common/scratch_folder.h"
#include "../common/test_game.h"
#include "dxdraw/dxsurface.h"
#include "game/game_main.h"
#include "game/interface_resources.h"
#include "game/script_state_app.h"
#include "sound/device.h"
#include "scenario_fixture.h"

namespace game_test {
namespace {

using TextScript::NodeKind;

class GameMainTest : public ScenarioTest {
protected:
    // The first title starts the story, the next one quits.
    static void StartThenQuit() {
        static int titles = 0;
        titles = 0;
        s_onTitle = [] { s_titleAnswer = titles++ == 0 ? 1 : 0; };
    }
    game::GameMainEnd Play(bool archivesOnly = false) {
        game::GameMainOptions options;
        options.gameDir = m_game;
        options.archivesOnly = archivesOnly;
        return game::GameMain(options);
    }

    testing_common::ScratchFolder m_scratch{"tamsel-game-main"};
    const fs::path m_game = m_scratch / "game";
};

TEST_F(GameMainTest, TheScriptFoldersServeUnlessArchivesAreAskedFor) {
    test_game::WriteTestGame(m_game);
    struct Case {
        bool startInFolder;
        bool archivesOnly;
        bool folders;
    };
    for (Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.startInFolder << c.archivesOnly);
        if (!c.startInFolder) fs::remove(m_game / "script" / "data" / "_start.txt");
        game::ArchivePlan plan = game::PlanArchives(m_game, c.archivesOnly);
        EXPECT_EQ(plan.folders, c.folders);
        EXPECT_EQ(plan.system, m_game / "system.saf");
        EXPECT_EQ(plan.script, c.folders ? m_game / "script" / "data" : m_game / "script.saf");
        EXPECT_EQ(plan.sound, c.folders ? m_game / "script" / "sound" : m_game / "sound.saf");
    }
}

TEST_F(GameMainTest, TheBaseIsTheGameFolderOrTheProgramsOrItsDataFolder) {
    test_game::WriteTestGame(m_game);
    EXPECT_EQ(game::GameBase("/somewhere", m_game), fs::path("/somewhere"));
    EXPECT_EQ(game::GameBase("", m_game), m_game) << "system.saf beside the program";
    EXPECT_EQ(game::GameBase("", m_game / "script"), m_game / "script" / ".." / "data");
    // An installation: bin/tamsel and share/tamsel/game/system.saf.
    const fs::path installed = m_game / "prefix" / "share" / "tamsel" / "game";
    fs::create_directories(installed);
    fs::copy_file(m_game / "system.saf", installed / "system.saf");
    const fs::path bin = m_game / "prefix" / "bin";
    fs::create_directories(bin);
    EXPECT_EQ(fs::weakly_canonical(game::GameBase("", bin)), fs::weakly_canonical(installed))
        << "the game installed beside the program";
}

// The scenario of the folder and the one packed in script.saf unlock different scenes, so
// the stored scene list tells which archive served the run.
TEST_F(GameMainTest, ThePlayedScenarioComesFromTheChosenArchive) {
    test_game::TestGame layout;
    layout.startScript = ".SFS FOLDER\n.END1\n";
    layout.packedStartScript = ".SFS PACKED\n.END1\n";
    test_game::WriteTestGame(m_game, layout);
    StartThenQuit();
    EXPECT_EQ(Play(false), game::GameMainEnd::Played);
    std::vector<std::string> scenes = TraceLines("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_NE(scenes[0].find("FOLDER"), std::string::npos);
    StartThenQuit();
    EXPECT_EQ(Play(true), game::GameMainEnd::Played);
    scenes = TraceLines("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_NE(scenes[1].find("PACKED"), std::string::npos) << "-A takes script.saf";
}

// Mend: missing data is told to the player, naming what was searched, and is no success.
TEST_F(GameMainTest, MissingDataIsReportedNamingWhatWasSearched) {
    struct Case {
        const char* remove;
        bool archivesOnly;
        fs::path searched;
    };
    for (const Case& c : {Case{"system.saf", false, "system.saf"}, Case{"script.saf", true, "script.saf"},
                          Case{"sound.saf", true, "sound.saf"}, Case{"script/sound", false, "script/sound"}}) {
        SCOPED_TRACE(c.remove);
        test_game::WriteTestGame(m_game);
        fs::remove_all(m_game / c.remove);
        port::headless::QueueAnswer(port::MsgAnswer::Ok);
        EXPECT_EQ(Play(c.archivesOnly), game::GameMainEnd::DataMissing);
        std::vector<std::string> boxes = MessageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back(), "エラー|データがありません。\\n" + (m_game / c.searched).string());
        EXPECT_EQ(game::Archives().system, nullptr) << "nothing stays open";
    }
}

// A probe in the place of FLS: what the game main provides while the story plays.
bool g_systemLoaded = false;
size_t g_fontsListed = 0;
bool g_anAtFont = false;

TextScript::ScriptStateNode* LookAtTheGame(game::ScriptStateNode_App& node) {
    g_systemLoaded = game::SystemPicture() != nullptr && game::SystemPicture()->Width() == 4;
    g_fontsListed = game::FontList().size();
    for (const std::u16string& font : game::FontList()) g_anAtFont |= !font.empty() && font[0] == u'@';
    return node.Next();
}

TEST_F(GameMainTest, TheGameHoldsItsInterfaceResourcesWhileItPlays) {
    test_game::TestGame layout;
    layout.startScript = ".FLS 1\n.END1\n";
    test_game::WriteTestGame(m_game, layout);
    game::RegisterCommand(NodeKind::FLS, &LookAtTheGame);
    // At the title the run has opened "タイトルに戻る" only; saving, loading and the debug
    // window stay grey as the game main left them.
    static int titles = 0;
    static std::vector<bool> grey;
    titles = 0;
    grey.clear();
    s_onTitle = [] {
        for (ui::MenuCommand item : {ui::kCmdBackToTitle, ui::kCmdSave, ui::kCmdLoad, ui::kCmdDebugWindow})
            grey.push_back(ui::Menu().IsGrayed(item));
        s_titleAnswer = titles++ == 0 ? 1 : 0;
    };
    TextScript::VariableStore().Insert(u"LEFT", 1);
    EXPECT_EQ(Play(), game::GameMainEnd::Played);
    EXPECT_TRUE(g_systemLoaded);
    EXPECT_EQ(g_fontsListed, port::JapaneseFontFamilies(true).size());
    EXPECT_FALSE(g_anAtFont);
    EXPECT_EQ(grey, (std::vector<bool>{false, true, true, true, false, true, true, true}));
    EXPECT_EQ(game::SystemPicture(), nullptr) << "released at the end";
    EXPECT_TRUE(game::FontList().empty());
    EXPECT_EQ(TextScript::VariableStore().Size(), 0u);
    EXPECT_EQ(game::Globals().heroName[0], u"Test") << "the defaults of config.xml";
    EXPECT_EQ(TraceLines("scenario").size(), 2u) << "the story, then the title that quits";
}

// With a sound device, SUBMIT.WAV and CANCEL.WAV of the system archive become static
// sounds 0 and 1 for the whole game.
bool g_interfaceSounds[2] = {};

TEST_F(GameMainTest, TheInterfaceSoundsAreStaticSoundsZeroAndOne) {
    test_game::TestGame layout;
    layout.startScript = ".FLS 1\n.END1\n";
    layout.systemMembers = {{"SUBMIT.WAV", test_game::SilentWav(64)}, {"CANCEL.WAV", test_game::SilentWav(32)}};
    test_game::WriteTestGame(m_game, layout);
    game::RegisterCommand(NodeKind::FLS, [](game::ScriptStateNode_App& node) {
        g_interfaceSounds[0] = sound::PlayStaticSound(0);
        g_interfaceSounds[1] = sound::PlayStaticSound(1);
        return node.Next();
    });
    sound::SOUNDSTARTPARAMS params{1, 44100, 0, 2, 16, 2, 4};
    ASSERT_EQ(sound::SoundStart(params), 0);
    StartThenQuit();
    EXPECT_EQ(Play(), game::GameMainEnd::Played);
    sound::SoundStop();
    EXPECT_TRUE(g_interfaceSounds[0]);
    EXPECT_TRUE(g_interfaceSounds[1]);
}

}  // namespace
}  // namespace game_test
