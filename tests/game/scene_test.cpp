// The scene a run builds and tears down, the stage rebuilt from its records after a load,
// the group's service requests, the debug jump and the menu items around a wait.
#include <gtest/gtest.h>

#include <cstring>

#include "dxdraw/dxsurface.h"
#include "game/debug_jump.h"
#include "game/script_state_app.h"
#include "game/stage_state.h"
#include "game/wait_menu_items.h"
#include "scenario_fixture.h"

namespace game_test {
namespace {

using TextScript::NodeKind;

// The colour of pixel (x, y) as 0xTTRRGGBB (T = 255 − alpha).
uint32_t PixelOf(DxDraw::DxSurface32* surface, int x, int y) {
    // Copying the four bytes avoids reading the buffer through a cast pointer, so neither its type
    // nor its alignment matters. An opaque white pixel reads 0x00FFFFFF, since T is 255 − 255 = 0.
    uint32_t pixel = 0;
    std::memcpy(&pixel, surface->PixelAddress(x, y), 4);
    return pixel;
}

// What a command sees of the scene while the script runs.
struct SceneView {
    // The counts start at -1, which no check expects, so they show whether the probe ran. The
    // pixel fields cannot show it: their 0 is also what opaque black reads as.
    int rootChildren = -1;
    int layers = -1;
    bool stageSpriteInLayer0 = false;
    int overlayChildren = -1;
    int overlayBeforeAsked = -1;
    bool curtainsLowest = false;
    bool overlayHidden = false;
    uint32_t overlayBlack = 0, overlayWhite = 0;
    uint32_t stage = 0, stageFar = 0, stageSprite = 0;   // pixels (2, 0), (500, 0), (2, 0)
    uint32_t stageFlags = 0;
    bool backToTitleOpen = false, loadOpen = false;
};

// The probe is handed nothing but the node, so it leaves what it saw here for the test to check
// after RunScript has returned and the scene is gone.
SceneView g_view;

// A probe in the place of FLS: looks at the scene and goes on.
TextScript::ScriptStateNode* LookAtTheScene(game::ScriptStateNode_App& node) {
    // The scene group is found as the parent of layer 0, and its own parent is the test's root.
    DxDraw::DxDrawGroup* sceneGroup = game::SceneLayer(0) != nullptr
                                          ? dynamic_cast<DxDraw::DxDrawGroup*>(game::SceneLayer(0)->Parent())
                                          : nullptr;
    g_view.rootChildren = sceneGroup != nullptr ? sceneGroup->Parent()->ChildCount() : -1;
    g_view.layers = sceneGroup != nullptr ? sceneGroup->ChildCount() : -1;
    g_view.stageSpriteInLayer0 =
        game::SceneLayer(0)->ChildCount() == 1 &&
        game::SceneLayer(0)->FirstChild() == static_cast<DxDraw::ssView*>(game::StageSprite());
    // This count has to come before the first call of OverlayBlackSprite or OverlayWhiteSprite,
    // because asking for a curtain makes it.
    g_view.overlayBeforeAsked = game::OverlayGroup()->ChildCount();
    // A screen's sprite in the overlay before the curtains are asked for stays above them.
    auto* screenSprite = new DxDraw::DxSurfaceSprite32(4, 4);
    game::OverlayGroup()->AddChild(screenSprite);
    // Both curtains are first asked for here; the white one is reached because the black one is
    // hidden. The overlay then holds three children, and the count below takes off the probe's own
    // sprite to give 2.
    g_view.overlayHidden = !game::OverlayBlackSprite()->IsVisible() && !game::OverlayWhiteSprite()->IsVisible();
    g_view.overlayChildren = game::OverlayGroup()->ChildCount() - 1;
    // The first child is the lowest. The three comparisons together fix the whole order, though
    // the screen's sprite was added before either curtain existed.
    g_view.curtainsLowest = game::OverlayGroup()->FirstChild() == game::OverlayBlackSprite() &&
                            game::OverlayBlackSprite()->NextSibling() == game::OverlayWhiteSprite() &&
                            game::OverlayGroup()->LastChild() == screenSprite;
    // Released only now, because the order check above still compares against this pointer.
    screenSprite->Release();
    g_view.overlayBlack = PixelOf(game::OverlayBlackSprite(), 400, 300);
    g_view.overlayWhite = PixelOf(game::OverlayWhiteSprite(), 400, 300);
    // The same point is read from the stage surface and from the stage sprite, so a test can tell
    // a picture that is composed from one that is already shown.
    g_view.stage = PixelOf(game::StageSurface(), 2, 0);
    g_view.stageFar = PixelOf(game::StageSurface(), 500, 0);
    g_view.stageSprite = PixelOf(game::StageSprite(), 2, 0);
    g_view.stageFlags = game::StageFlags;
    g_view.backToTitleOpen = !ui::Menu().IsGrayed(ui::kCmdBackToTitle);
    g_view.loadOpen = !ui::Menu().IsGrayed(ui::kCmdLoad);
    // Going on to the next node lets the script reach its .END1, so the probe does not change how
    // the run ends.
    return node.Next();
}

class SceneTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        g_view = SceneView();
        // Registered after the base SetUp, which calls RegisterGameCommands, so that the probe is
        // the last handler set for FLS.
        game::RegisterCommand(NodeKind::FLS, &LookAtTheScene);
    }
    void TearDown() override {
        // Stage records are global and a test may set them outside any run, so they are cleared
        // here to keep them out of the next test.
        game::ClearStageRecords();
        ScenarioTest::TearDown();
    }
};

TEST_F(SceneTest, TheOutermostRunBuildsTheSceneAndTearsItDown) {
    // Taken before the run and compared as a difference, so surfaces that exist already do not
    // count as leaks.
    const int surfacesBefore = DxDraw::DxSurface32::LiveCount();
    EXPECT_EQ(RunScript(".FLS 1\n.END1\n"), 1);
    EXPECT_EQ(g_view.rootChildren, 2) << "the scene group, then the overlay group";
    EXPECT_EQ(g_view.layers, game::kSceneLayerCount);
    EXPECT_TRUE(g_view.stageSpriteInLayer0);
    EXPECT_EQ(g_view.overlayBeforeAsked, 0) << "the curtains are made when first asked for";
    EXPECT_EQ(g_view.overlayChildren, 2);
    EXPECT_TRUE(g_view.curtainsLowest) << "black lowest in the overlay group, white above it, the rest above";
    EXPECT_TRUE(g_view.overlayHidden);
    EXPECT_EQ(g_view.overlayBlack, 0x00000000u);
    EXPECT_EQ(g_view.overlayWhite, 0x00FFFFFFu);
    EXPECT_EQ(g_view.stage, 0x00000000u) << "the stage starts black and opaque";
    EXPECT_EQ(g_view.stageFlags, game::kStagePlainColour);
    EXPECT_TRUE(g_view.backToTitleOpen);
    EXPECT_TRUE(g_view.loadOpen);
    EXPECT_EQ(Root()->ChildCount(), 0);
    EXPECT_EQ(DxDraw::DxSurface32::LiveCount(), surfacesBefore) << "every surface of the scene is released";
}

TEST_F(SceneTest, ALoadRestoresAPlainBackgroundAtOnce) {
    // The slot is the title's answer less 1, so 2 loads slot 1. With -1 as the page, the script
    // plays from its first node and reaches the probe.
    s_titleAnswer = 2;
    s_log.slotPage = -1;
    // The hook stands for the contents of the slot: its records are in place when LoadSlot
    // returns, and the run rebuilds the stage from them.
    s_log.onLoadSlot = [] { game::SetStageRecord(game::kStageBackground, game::kBackgroundWhite, u""); };
    RunScript(".FLS 1\n.END1\n");
    EXPECT_EQ(g_view.stage, 0x00FFFFFFu);
    EXPECT_EQ(g_view.stageSprite, 0x00FFFFFFu) << "a plain colour is shown at once";
    EXPECT_EQ(g_view.stageFlags & game::kStagePlainColour, game::kStagePlainColour);
}

TEST_F(SceneTest, ALoadComposesTheSavedPicturesForTheFirstMessage) {
    // The background has 800 red pixels and the overlay 4 green ones. Point (2, 0) lies under both
    // and must be green; point (500, 0) lies under the background alone and must stay red.
    WritePng("ABC0000.png", std::vector<Rgba>(800, Rgba{255, 0, 0, 255}));
    WritePng("a000100.png", std::vector<Rgba>(4, Rgba{0, 255, 0, 255}));
    s_titleAnswer = 2;
    s_log.slotPage = -1;
    s_log.onLoadSlot = [] {
        game::SetStageRecord(game::kStageBackground, game::kBackgroundLayered, u"ABC0000");
        game::SetStageRecord(game::kStageOverlay, 1, u"a000100");
    };
    RunScript(".FLS 1\n.END1\n");
    EXPECT_EQ(g_view.stage, 0x0000FF00u) << "the overlay character over the layered background";
    EXPECT_EQ(g_view.stageFar, 0x00FF0000u) << "the layered background";
    EXPECT_EQ(g_view.stageSprite, 0x00000000u) << "pending until a message or choice shows it";
    EXPECT_EQ(g_view.stageFlags & game::kStagePicturePending, game::kStagePicturePending);
    EXPECT_TRUE(MessageBoxes().empty());
}

// The music and the looping effects start again after a load; an effect that was played
// once is not repeated.
TEST_F(SceneTest, ALoadRestartsTheMusicAndTheLoopingEffects) {
    game::Archives().sound = Archive();
    s_titleAnswer = 2;
    s_log.slotPage = -1;
    s_log.onLoadSlot = [] {
        game::SetStageRecord(game::kStageMusic, 1, u"BGM01");
        // The record's kind tells the two effects apart: kLoopLooping marks one to start again,
        // while the 1 below marks one that was played once.
        game::SetStageRecord(game::kStageLoop1, game::kLoopLooping, u"SE_WAVE");
        game::SetStageRecord(game::kStageLoop2, 1, u"SE_BELL");
    };
    RunScript(".END1\n");
    std::vector<std::string> music = TraceLines("music");
    ASSERT_FALSE(music.empty());
    EXPECT_NE(music.front().find("\"name\":\"BGM01\""), std::string::npos) << music.front();
    std::vector<std::string> effects = TraceLines("effect");
    ASSERT_FALSE(effects.empty());
    EXPECT_NE(effects.front().find("\"channel\":1,\"name\":\"SE_WAVE\",\"loop\":true"), std::string::npos)
        << effects.front();
    for (const std::string& effect : effects)
        EXPECT_EQ(effect.find("SE_BELL"), std::string::npos) << "played once, not restarted: " << effect;
    game::Archives().sound = nullptr;
}

TEST_F(SceneTest, StageRecordNamesAreCutOnACharacterBoundary) {
    // The 29 letters take one byte each and あ would take bytes 30 and 31, so the name is cut
    // before it and い goes too. A cut at 30 bytes would keep half a character.
    game::SetStageRecord(game::kStageMusic, 1, u"ABCDEFGHIJKLMNOPQRSTUVWXYZABC" u"あい");
    const game::RESUMEITEM& record = game::StageRecord(game::kStageMusic);
    EXPECT_EQ(std::strlen(record.name), 29u) << "the two-byte あ would end past byte 30";
    EXPECT_EQ(game::StageRecordName(game::kStageMusic), u"ABCDEFGHIJKLMNOPQRSTUVWXYZABC");
    EXPECT_NE(Diagnostics().find("was cut"), std::string::npos);
    game::SetStageRecord(game::kStageMusic, 1, u"BGM01");
    EXPECT_EQ(game::StageRecordName(game::kStageMusic), u"BGM01");
    // The reference shows the second write to the same record. "BGM01" fills bytes 0 to 4 and its
    // terminator byte 5, so byte 6 would still hold the G of the longer name if the rest were not
    // cleared.
    EXPECT_EQ(record.name[6], 0) << "the rest of the record is zero";
}

TEST_F(SceneTest, TheGroupServesItsTwoRequests) {
    WriteText("other.txt", "text of another file");
    // RunScript normally sets the script archive; this test never calls it and must do so itself.
    game::Archives().script = Archive();
    game::ScriptStateGroup_App group;
    // The answer is the length of the file's text, 20 characters here; the text itself is fetched
    // through RequestedFile.
    EXPECT_EQ(group.Request(game::kRequestScriptFile, u"other.txt", 0), 20);
    EXPECT_EQ(group.RequestedFile(), "text of another file");
    EXPECT_EQ(group.Request(game::kRequestStopAndClear, u"", 0), 1);
    EXPECT_EQ(group.Request(12345, u"", 0), 0);
}

TEST_F(SceneTest, TheDebugJumpIsTakenOnlyWithADebugLevel) {
    game::ScriptStateGroup_App group;
    group.LoadTables("", "iv.txt");
    // The empty line makes the page break that the jump is expected to land on. The label is asked
    // for in lower case below, so the search has to ignore case.
    group.Compile(".SFS A\n\n.LAB TARGET\n.END1\n", "jump.txt");
    TextScript::ScriptStateNode* next = group.First();
    group.DebugJumpLabel = u"target";
    group.DebugJumpPending = 1;
    game::DebugLevel = 0;
    // At level 0 the next node comes back unchanged and the request stays pending, so the same
    // request can be taken once the level is raised.
    EXPECT_EQ(game::TakeDebugJump(group, next), next);
    EXPECT_EQ(group.DebugJumpPending, 1);
    game::DebugLevel = 1;
    game::BuildScene();
    // Cleared after BuildScene so that the plain colour flag found below can only come from the
    // jump.
    game::StageFlags = 0;
    TextScript::ScriptStateNode* target = game::TakeDebugJump(group, next);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Kind(), NodeKind::PageBreak) << "the page break in front of the label";
    EXPECT_EQ(group.DebugJumpPending, 0);
    EXPECT_EQ(game::StageFlags & game::kStagePlainColour, game::kStagePlainColour);
    // The jump just taken cleared the request, so it has to be raised again.
    group.DebugJumpPending = 1;
    group.DebugJumpLabel = u"NOWHERE";
    EXPECT_EQ(game::TakeDebugJump(group, next), nullptr) << "a missing label ends the script";
    // No run owns this scene, so the test takes it down itself, before the fixture deletes the
    // root group it hangs in.
    game::TearDownScene();
    game::DebugLevel = 0;
}

TEST_F(SceneTest, SaveAndTheDebugWindowAreOpenOnlyWhileThePlayerIsWaitedFor) {
    struct Case {
        int replay;
        bool saveOpen;
    };
    for (Case c : {Case{0, true}, Case{1, false}}) {
        TextScript::ReplayMode = c.replay;
        {
            // The object's lifetime is the wait: making it opens the items and leaving the inner
            // block closes them. ReplayMode is set beforehand because it decides whether Save
            // opens.
            game::WaitMenuItems wait;
            EXPECT_FALSE(ui::Menu().IsGrayed(ui::kCmdDebugWindow));
            EXPECT_EQ(!ui::Menu().IsGrayed(ui::kCmdSave), c.saveOpen);
        }
        EXPECT_TRUE(ui::Menu().IsGrayed(ui::kCmdDebugWindow));
        EXPECT_TRUE(ui::Menu().IsGrayed(ui::kCmdSave));
    }
    TextScript::ReplayMode = 0;
}

}  // namespace
}  // namespace game_test
