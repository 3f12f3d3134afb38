// The pages of the picture album and the scene replay: their layout in config.xml (what
// the writer may leave out), the thumbnails' rows, the hidden page buttons, unlocking,
// viewing an entry's pictures, and playing a scene in replay mode.
#include <gtest/gtest.h>

#include "game/command_dispatch.h"
#include "game/config_file.h"
#include "game/global_records.h"
#include "game/picture_album.h"
#include "game/run_state.h"
#include "game/save_paths.h"
#include "game/scene_replay.h"
#include "game/script_state_app.h"
#include "game/thumbnail_pages.h"
#include "lib/xml_tree.h"
#include "screen_fixture.h"
#include "script/variables.h"
#include "ui/dialog_stack.h"
#include "ui/menu_model.h"

namespace game_test {
namespace {

using TextScript::NodeKind;

// Owns the tree that ParseXml builds from a string and hands it to FreeXml at the end of the
// scope, also when an ASSERT leaves the test early. Tests of ParseThumbnailLayout can thus work on
// a literal, without a config.xml on disk.
struct ParsedConfig {
    XmlNode* root = nullptr;
    explicit ParsedConfig(const std::string& text) { root = ParseXml(text.data(), text.size(), XML::kXmlTrimText); }
    ~ParsedConfig() { FreeXml(root); }
};

class ThumbnailLayoutTest : public ArchiveFolderTest {};

// Entries are numbered through all pages: six on page 0 make 0 to 5, so page 1 starts at 6 and the
// total is 10. That number picks the row in the thumbnail picture. Neither width nor height is
// given here, so the test also shows that thumbsize sets only the distances between cells and not
// their size.
TEST_F(ThumbnailLayoutTest, GlobalIndexesRowsAndTheLockedRow) {
    ParsedConfig config(
        "<config><cgalbum thumbsize=\"150,110\" exit=\"1,2,3,4,5,6,7,8\" prev=\"1,2,3,4,5,6,7,8\" next=\"1,2,3,4,5,6,7,8\">"
        "<page><cg pos=\"0,0\" flag=\"A\"/><cg pos=\"0,0\" flag=\"B\"/><cg pos=\"0,0\" flag=\"C\"/>"
        "<cg pos=\"0,0\" flag=\"D\"/><cg pos=\"0,0\" flag=\"E\"/><cg pos=\"0,0\" flag=\"F\"/></page>"
        "<page><cg pos=\"5,6\" flag=\"G\">G0000</cg><cg pos=\"0,0\" flag=\"H\"/><cg pos=\"0,0\" flag=\"I\"/>"
        "<cg pos=\"0,0\" flag=\"J\"/></page></cgalbum></config>");
    const game::ThumbnailLayout layout = game::ParseThumbnailLayout(config.root, u"cgalbum");
    EXPECT_EQ(layout.PageCount(), 2);
    EXPECT_EQ(layout.EntryCount(), 10);
    EXPECT_EQ(layout.FirstIndex(1), 6);
    EXPECT_EQ(layout.width, 140) << "the default width";
    EXPECT_EQ(layout.height, 105);
    // Index 6 times the row distance 110 gives top 660. The cell ends at 660 + 105 = 765, so 5
    // rows of pixels lie unused before the next thumbnail.
    const DxDraw::SPRITECELL first = layout.ThumbnailCell(layout.FirstIndex(1), false);
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.top, 6 * 110) << "the first thumbnail of page 1 is row 6";
    EXPECT_EQ(first.right - first.left, 140);
    EXPECT_EQ(first.bottom - first.top, 105);
    EXPECT_EQ(layout.ThumbnailCell(6, true).left, 150) << "the lit look at HX";
    // The locked look has no entry of its own: it comes directly after the last one, at row
    // EntryCount(). With 10 entries its top is 1100; adding an entry to the config moves it down a
    // row.
    EXPECT_EQ(layout.LockedCell().top, 10 * 110) << "the locked look is row T";
    EXPECT_EQ(layout.pages[1][0].x, 5);
    EXPECT_EQ(layout.pages[1][0].y, 6);
    EXPECT_EQ(layout.pages[1][0].text, u"G0000");
    // The eight numbers of a button are its place and size, then the left and top of the normal
    // look and of the lit look. The last one therefore arrives as litY.
    EXPECT_TRUE(layout.buttons[game::kPageNext].usable);
    EXPECT_EQ(layout.buttons[game::kPageNext].litY, 8);
}

// Each attribute here is broken in its own way, and the parser must go on after each: a number
// that does not parse, a list that is too short, an attribute that is absent. Only the damaged
// part is lost, so height="90" counts although width="abc" does not.
TEST_F(ThumbnailLayoutTest, WhatTheWriterLeftOutIsSkippedWithALine) {
    ParsedConfig config(
        "<config><sceneplay width=\"abc\" height=\"90\" thumbsize=\"7\" exit=\"1,2,3,4,5,6,7\" next=\"x\">"
        "<page><cg flag=\"A\"/><cg pos=\"3\" flag=\"B\"/><cg pos=\"1,2\"/><cg pos=\"4,5\" flag=\"D\"/>"
        "<cg pos=\"6,7\" flag=\"\"/></page>"
        "</sceneplay></config>");
    const game::ThumbnailLayout layout = game::ParseThumbnailLayout(config.root, u"sceneplay");
    EXPECT_EQ(layout.width, 140) << "no number: the default";
    EXPECT_EQ(layout.height, 90);
    EXPECT_EQ(layout.litX, 7);
    EXPECT_EQ(layout.rowStep, 0) << "the second number keeps its default";
    // The three buttons fail for different reasons: exit has seven numbers, prev is absent and
    // next is no number. None may stay half filled, since a usable button would be drawn and
    // clickable.
    for (int b = 0; b < game::kPageButtonCount; ++b) EXPECT_FALSE(layout.buttons[b].usable) << b;
    ASSERT_EQ(layout.pages.size(), 1u);
    // If unusable entries were dropped from the list, the ones behind them would slide to lower
    // indexes and show the wrong row of the thumbnail picture. The fourth entry, flag D, has to
    // stay at index 3.
    ASSERT_EQ(layout.pages[0].size(), 5u) << "skipped entries keep their place in the count";
    EXPECT_FALSE(layout.pages[0][0].usable) << "no pos";
    EXPECT_FALSE(layout.pages[0][1].usable) << "pos with one number";
    EXPECT_FALSE(layout.pages[0][2].usable) << "no flag";
    EXPECT_TRUE(layout.pages[0][3].usable);
    EXPECT_FALSE(layout.pages[0][4].usable) << "an empty flag names nothing to unlock it";
    EXPECT_NE(Diagnostics().find("\"exit\" of \"config/sceneplay\" does not hold eight numbers"), std::string::npos)
        << Diagnostics();
    EXPECT_NE(Diagnostics().find("\"prev\""), std::string::npos) << "a missing button attribute is told too";
    EXPECT_NE(Diagnostics().find("a \"cg\" of \"config/sceneplay/page\" lacks"), std::string::npos) << Diagnostics();
}

// The first text is well formed but lacks the element, the second breaks off inside an attribute
// value. Both make ReadThumbnailLayout return false after a message box, unlike the smaller gaps
// above, which leave only a line in the diagnostics.
TEST_F(ThumbnailLayoutTest, AMissingElementOrAnUnreadableFileIsReportedInABox) {
    struct Case {
        const char* text;
        const char* box;
    } cases[] = {
        {"<config><system/></config>", R"(config.xml: the element \"config\" has no child \"cgalbum\")"},
        {"<config><cgalbum width=\"1></config>", "config.xml("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteText("config.xml", c.text);
        // The answer must be queued before the call, because the box is opened and answered inside
        // ReadThumbnailLayout.
        port::headless::QueueAnswer(port::MsgAnswer::Ok);
        game::ThumbnailLayout layout;
        EXPECT_FALSE(game::ReadThumbnailLayout(Archive(), u"cgalbum", layout));
        ASSERT_FALSE(MessageBoxes().empty());
        // rfind with position 0 matches only at the start of the string, so this checks the
        // caption and the beginning of the message, not just that the words occur somewhere.
        EXPECT_EQ(MessageBoxes().back().rfind("エラー|config.xml", 0), 0u) << MessageBoxes().back();
        // The trace holds the box text with its quotes escaped, which is why the expected text is
        // a raw string that contains the backslashes.
        EXPECT_NE(TraceText().find(c.box), std::string::npos) << "the box names the file and the element";
    }
}

// Blanks around a name are cut off, and a part that is empty after this is dropped. So " A1 ,
// ,B2," gives two names and not four, and a list of commas and blanks gives none, the same as an
// entry without text.
TEST(PictureNames, SplitAtCommasWithoutBlanksOrEmptyNames) {
    using Names = std::vector<std::u16string>;
    EXPECT_EQ(game::SplitPictureNames(u"ABC1000,ABC1100"), (Names{u"ABC1000", u"ABC1100"}));
    EXPECT_EQ(game::SplitPictureNames(u" A1 , ,B2,"), (Names{u"A1", u"B2"}));
    EXPECT_TRUE(game::SplitPictureNames(u"").empty());
    EXPECT_TRUE(game::SplitPictureNames(u" , ").empty());
}

// ---------------------------------------------------------------------------------------
// The album

class PictureAlbumTest : public ScreenTest {
protected:
    // Each picture is filled with its own red value, so the colour of the top sprite tells which
    // layer was drawn last: 10 is 0x0A0000, 20 is 0x140000 and 30 is 0x1E0000. As all are opaque,
    // a lower layer never shines through.
    void SetUp() override {
        ScreenTest::SetUp();
        // ABC1000 draws ABC0000 and ABC1000; ABC1100 also ABC0100 (all opaque).
        WriteSolidPng({"ABC0000.png", 800, 600, {10, 0, 0, 255}});
        WriteSolidPng({"ABC1000.png", 800, 600, {20, 0, 0, 255}});
        WriteSolidPng({"ABC0100.png", 800, 600, {30, 0, 0, 255}});
        // The album asks for its music by name when it opens, so the test's own archive is set as
        // the sound archive too.
        game::Archives().sound = Archive();
    }
};

// Look, Click and RightClick only queue steps; they take place while RunPictureAlbum runs further
// down. Each Look records five cell tops at the places of the thumbnails and buttons, with -1
// where nothing is visible. The default rows are 105 apart, so row 6 is 630 and the locked row 10
// is 1050.
TEST_F(PictureAlbumTest, PagesShowUnlockedAndLockedThumbnailsAndHideTheEndButtons) {
    game::Globals().albumList = {u"abc", u"EVG"};
    struct PageLook {
        int first, second, previous, next, exit;
    };
    std::vector<PageLook> looks;
    auto look = [&] { looks.push_back({CellTopAt(10, 10), CellTopAt(160, 10), CellTopAt(500, 540), CellTopAt(600, 540),
                                       CellTopAt(700, 540)}); };
    Look(look);
    Click(610, 550);   // next
    Look(look);
    Click(610, 550);   // next on the last page: nothing
    Look(look);
    Click(510, 550);   // previous
    Look(look);
    // A right click on the page leaves the album. Without a last step of this kind RunPictureAlbum
    // would have no reason to return.
    RightClick();
    game::RunPictureAlbum();
    EXPECT_EQ(Root()->ChildCount(), 0);
    ASSERT_EQ(looks.size(), 4u);
    // Page 0: ABC (flag in the album, other case) row 0; EVB locked (row T = 10); no previous.
    EXPECT_EQ(looks[0].first, 0);
    // 10 * 105 = 1050. EVB is not in albumList, so it gets the locked row instead of its own row
    // 1.
    EXPECT_EQ(looks[0].second, 1050);
    EXPECT_EQ(looks[0].previous, -1);
    EXPECT_EQ(looks[0].next, 0);
    EXPECT_EQ(looks[0].exit, 0);
    // Page 1: EVG (g = 6) row 6, EVH locked; no next.
    EXPECT_EQ(looks[1].first, 630);
    EXPECT_EQ(looks[1].second, 1050);
    EXPECT_EQ(looks[1].previous, 0);
    EXPECT_EQ(looks[1].next, -1);
    EXPECT_EQ(looks[2].first, 630) << "still page 1";
    EXPECT_EQ(looks[3].first, 0) << "back on page 0";
    const std::vector<std::string> music = TraceLines("music");
    ASSERT_FALSE(music.empty());
    EXPECT_NE(music[0].find("\"name\":\"ALBUM\""), std::string::npos) << music[0];
}

// The pointer visits an unlocked thumbnail, a locked one and the exit button. A lit thumbnail is
// taken from the column at 140, the normal one from 0; a lit button moves its cell down instead,
// to top 50.
TEST_F(PictureAlbumTest, UnlockedThumbnailsAndButtonsLightUpLockedOnesDoNot) {
    game::Globals().albumList = {u"ABC"};
    std::vector<int> lefts;
    Move(20, 20);
    Look([&] { lefts.push_back(CellLeftAt(10, 10)); });
    Move(170, 20);
    // This look records two values: ABC has to fall back to 0 once the pointer has left it, and
    // EVB under the pointer has to stay at 0.
    Look([&] {
        lefts.push_back(CellLeftAt(10, 10));
        lefts.push_back(CellLeftAt(160, 10));
    });
    Move(710, 550);
    Look([&] { lefts.push_back(SpriteAt(700, 540)->Cell().top); });
    Click(710, 550);   // exit
    game::RunPictureAlbum();
    EXPECT_EQ(lefts, (std::vector<int>{140, 0, 0, 50})) << "lit ABC, then normal; locked EVB unchanged; lit exit";
}

// A click on an entry shows its first picture, each further click the next one, and after the last
// the first comes again. Only a right click leads back to the page, so the second right click is
// needed to leave the album.
TEST_F(PictureAlbumTest, AnEntrysPicturesFollowOneAnotherAndWrap) {
    game::Globals().albumList = {u"ABC", u"EVC", u"EVE"};
    std::vector<uint32_t> viewed;
    auto view = [&] { viewed.push_back(ColourOf(TopSprite())); };
    // Two clicks that must not open a view: if either did, the click on ABC would be taken as a
    // step to the next picture and the recorded colours would shift.
    Click(160 + 10, 20);   // locked: nothing
    Click(160 + 10, 200 + 10);   // EVE names no picture: nothing
    Click(20, 20);     // ABC
    Look(view);
    Click(400, 300);
    Look(view);
    Click(400, 300);
    Look(view);
    RightClick();      // back to the page
    // The last value in the list is no colour but the cell top of ABC's thumbnail, which is 0 for
    // row 0. It shows that the page was drawn again after the pictures.
    Look([&] { viewed.push_back(uint32_t(CellTopAt(10, 10))); });
    RightClick();      // leaves the album
    game::RunPictureAlbum();
    EXPECT_EQ(viewed, (std::vector<uint32_t>{0x140000, 0x1E0000, 0x140000, 0}))
        << "ABC1000, ABC1100, ABC1000 again, then page 0 rebuilt";
    EXPECT_TRUE(MessageBoxes().empty()) << "every layer was there";
    EXPECT_EQ(Root()->ChildCount(), 0);
}

// ABC2000 has no file, while its base ABC0000 does. The picture is still shown with the layers
// that could be read, and the one that failed gives a single box.
TEST_F(PictureAlbumTest, AMissingLayerIsReportedAndLeftOut) {
    WriteConfig("<cgalbum exit=\"700,540,90,40,0,0,0,50\"><page><cg pos=\"10,10\" flag=\"ABC\">ABC2000</cg></page></cgalbum>");
    game::Globals().albumList = {u"ABC"};
    // The box opens in the middle of the steps, when the click on the thumbnail loads the layers,
    // so its answer has to be waiting by then.
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    uint32_t shown = 0;
    Click(20, 20);
    Look([&] { shown = ColourOf(TopSprite()); });
    RightClick();
    // The layout of this test names only exit. A button without its attribute gets no sprite at
    // all, which differs from the end buttons of a full layout: those are made and hidden.
    Look([&] {
        EXPECT_FALSE(SpriteAt(500, 540)) << "no prev: the button is left out";
        EXPECT_TRUE(SpriteAt(700, 540));
    });
    RightClick();
    game::RunPictureAlbum();
    EXPECT_EQ(shown, 0x0A0000u) << "the base picture alone";
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_NE(MessageBoxes()[0].find("CG-MODE:画像ファイル ABC2000"), std::string::npos) << MessageBoxes()[0];
}

// With one page, page 0 is both the first and the last, so prev and next are hidden together
// although the config describes both. The click at the hidden prev must not be taken for a page
// change.
TEST_F(PictureAlbumTest, ASinglePageHidesBothPageButtons) {
    WriteConfig("<cgalbum exit=\"700,540,90,40,0,0,0,50\" prev=\"500,540,90,40,0,0,0,50\" "
                "next=\"600,540,90,40,0,0,0,50\"><page><cg pos=\"10,10\" flag=\"X\">X000000</cg></page></cgalbum>");
    int previous = 0, next = 0, exit = 0;
    Look([&] {
        previous = CellTopAt(500, 540);
        next = CellTopAt(600, 540);
        exit = CellTopAt(700, 540);
    });
    Click(510, 550);   // hidden previous: nothing
    Click(710, 550);
    game::RunPictureAlbum();
    EXPECT_EQ(previous, -1);
    EXPECT_EQ(next, -1);
    EXPECT_EQ(exit, 0);
    // An empty queue proves that both clicks were consumed, so the first one was really ignored
    // and the second one ended the album.
    EXPECT_TRUE(s_steps.empty());
}

// No steps are queued here: RunPictureAlbum has to return by itself after the box. If it went on
// to show a page, nothing would end it.
TEST_F(PictureAlbumTest, WithoutItsElementTheAlbumIsABoxAndTheMenuStays) {
    WriteConfig("");
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    game::RunPictureAlbum();
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_NE(TraceText().find(R"(has no child \"cgalbum\")"), std::string::npos) << TraceText();
    EXPECT_EQ(Root()->ChildCount(), 0);
}

// A ScriptException thrown while the album waits has to travel on to the caller, since the album
// does not know what the code asks for. On its way out the album still has to take its sprites off
// the root.
TEST_F(PictureAlbumTest, AControlCodeRemovesTheAlbumAndPassesOn) {
    game::Globals().albumList = {u"ABC"};
    Click(20, 20);
    // The fixture throws s_throwWith when its frame count reaches s_throwAt; at 30 the click on
    // ABC comes first.
    s_throwAt = 30;
    s_throwWith = kScriptBackToTitle;
    EXPECT_THROW(game::RunPictureAlbum(), ScriptException);
    EXPECT_EQ(Root()->ChildCount(), 0);
}

// ---------------------------------------------------------------------------------------
// The replay, from the title's extras menu inside a scenario run

// What the probe in the place of FLS saw while the scene played.
struct SceneSeen {
    int runs = 0;
    std::u16string menuText;
    int replayMode = -1;
    int variable = -1;
    bool loadOpen = false;
    int raise = -1;   // a control code the probe raises, −1 none
};
// A global, because the command table takes a plain function pointer and LookAtTheScene cannot
// capture anything. SetUp resets it, so no test sees the values or the raise code of the one
// before.
SceneSeen g_seen;

// Runs in place of the .FLS command and notes what the rest of the game can see in the middle of a
// replayed scene. Then it either raises a control code, as a menu choice would, or returns the
// next node so that the script plays on.
TextScript::ScriptStateNode* LookAtTheScene(game::ScriptStateNode_App& node) {
    ++g_seen.runs;
    g_seen.menuText = ui::Menu().Text(ui::kCmdBackToTitle);
    g_seen.replayMode = TextScript::ReplayMode;
    g_seen.variable = TextScript::VariableStore().ValueOf(u"A", -1);
    g_seen.loadOpen = !ui::Menu().IsGrayed(ui::kCmdLoad);
    if (g_seen.raise >= 0) {
        // The slot index has to be set before the throw, because whoever catches kScriptLoadSlot
        // reads it from there. For the other codes it does no harm.
        game::RequestedLoadSlot = 4;
        throw ScriptException{g_seen.raise};
    }
    return node.Next();
}

// A blank line ends a page. The first page is a bare .END1, so a game that starts or is loaded
// there is over at once. .SFS marks the path taken: JUMPED would appear only if .PJP jumped, AFTER
// shows that the scene went on. NOPAGE is a label in the middle of SC01's page, with no break
// before it.
constexpr const char* kReplayScript =
    ".END1\n"
    "\n"
    ".LAB JUMPED\n"
    ".SFS JUMPED\n"
    ".END1\n"
    "\n"
    ".LAB SC01\n"
    ".PST A = 5\n"
    ".PJP A = 0 JUMPED\n"
    ".FLS 1\n"
    ".SFS AFTER\n"
    ".LAB NOPAGE\n"
    ".SFS SC02\n";

class SceneReplayTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_seen = SceneSeen();
        game::RegisterCommand(NodeKind::FLS, &LookAtTheScene);
        game::Archives().sound = Archive();
    }
    // From the title: extras, scene replay (the scene "sc01" unlocked as SFS does it).
    static void OpenReplay() {
        // The scene is unlocked inside a step, when the script run is under way and has a current
        // group. The name is in lower case on purpose, while the label and the config use
        // capitals.
        Look([] { game::CurrentScriptGroup()->AddScene(u"sc01"); });
        ClickItem(game::kItemExtras);
        ClickItem(1);
    }
    // Undoes OpenReplay level by level: each of the three steps closes one screen, and the queue
    // ends with the choice that makes RunScript return 0.
    static void QuitFromTitle() {
        RightClick();   // replay page: leave
        ClickItem(5);   // extras: back
        ClickItem(game::kItemQuit);
    }
};

// In replay mode a scene must not touch the state of the game: .PST stores nothing and .PJP does
// not branch, yet the text commands and .SFS work as usual. The probe looks in the middle of the
// scene, the checks after RunScript see that menu text and ReplayMode were put back.
TEST_F(SceneReplayTest, AnUnlockedSceneReplaysWithoutChangingVariablesOrJumping) {
    int sc01 = -1, sc02 = -1;
    OpenReplay();
    Look([&] {
        sc01 = CellTopAt(10, 10);
        sc02 = CellTopAt(160, 10);
    });
    Click(160 + 10, 20);   // SC02 locked: nothing
    Click(20, 20);         // SC01
    // An empty look waits for the page to be shown again, so that the right click queued next
    // reaches the page and not the scene.
    Look([] {});           // back on the page
    QuitFromTitle();
    EXPECT_EQ(RunScript(kReplayScript, 1), 0) << "quit";
    EXPECT_EQ(sc01, 0) << "SFS in lower case unlocks the scene";
    // The replay page of the default config has four entries, so the locked look starts at 4 * 105
    // = 420.
    EXPECT_EQ(sc02, 4 * 105) << "locked: row T = 4";
    EXPECT_EQ(g_seen.runs, 1);
    EXPECT_EQ(g_seen.menuText, u"再生メニューに戻る(&X)");
    EXPECT_EQ(g_seen.replayMode, 1);
    EXPECT_EQ(g_seen.variable, -1) << "PST leaves the variable as it was (none)";
    EXPECT_TRUE(g_seen.loadOpen);
    EXPECT_EQ(ui::Menu().Text(ui::kCmdBackToTitle), u"タイトルに戻る(&X)") << "the old text is back";
    EXPECT_EQ(TextScript::ReplayMode, 0);
    // SC01 comes from the unlocking step and is stored in capitals; AFTER and SC02 come from the
    // replayed page itself.
    EXPECT_EQ(s_log.storedScenes, (std::vector<std::u16string>{u"SC01", u"AFTER", u"SC02"}))
        << "PJP did not jump to JUMPED; the scene played on to the end of the script";
    const std::vector<std::string> replays = TraceLines("replay");
    ASSERT_EQ(replays.size(), 2u);
    EXPECT_NE(replays[0].find("\"scene\":\"SC01\",\"end\":false"), std::string::npos) << replays[0];
    EXPECT_NE(replays[1].find("\"end\":true"), std::string::npos) << replays[1];
    EXPECT_TRUE(s_steps.empty());
}

// While a scene replays, the menu item for the title means the way back to the replay page. The
// replay therefore catches kScriptBackToTitle itself, and QuitFromTitle still finds all three
// screens to close.
TEST_F(SceneReplayTest, BackToTitleDuringTheSceneReturnsToThePage) {
    g_seen.raise = kScriptBackToTitle;
    int pageTop = -1;
    OpenReplay();
    Click(20, 20);
    Look([&] { pageTop = CellTopAt(10, 10); });
    QuitFromTitle();
    EXPECT_EQ(RunScript(kReplayScript, 1), 0);
    EXPECT_EQ(g_seen.runs, 1);
    EXPECT_EQ(pageTop, 0) << "the page is shown again";
    EXPECT_EQ(ui::Menu().Text(ui::kCmdBackToTitle), u"タイトルに戻る(&X)");
    EXPECT_TRUE(s_steps.empty());
}

// A load is not caught by the replay as the way back is. It passes through the page, the extras
// and the title, whose answer then carries the slot: list index 4 becomes 6 in the title's result
// and slot number 5 for the load.
TEST_F(SceneReplayTest, ALoadChosenDuringTheSceneLeavesTheReplayAndTheTitle) {
    g_seen.raise = kScriptLoadSlot;
    // The loaded slot points at page 0, the bare .END1, so the run ends right after the load and
    // returns 1.
    s_log.slotPage = 0;
    OpenReplay();
    Click(20, 20);
    EXPECT_EQ(RunScript(kReplayScript, 1), 1) << "the loaded game plays to its END1";
    EXPECT_EQ(s_log.loadedSlot, 5) << "list index 4";
    const std::vector<std::string> titles = TraceLines("title");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_NE(titles[0].find("\"result\":6"), std::string::npos) << titles[0];
    EXPECT_EQ(TextScript::ReplayMode, 0);
    EXPECT_EQ(ui::Menu().Text(ui::kCmdBackToTitle), u"タイトルに戻る(&X)");
}

// A replay starts at the beginning of a page, so a label in the middle of one cannot be played:
// the click is ignored and the page stays. A label that does not exist at all ends the run with an
// error that names it.
TEST_F(SceneReplayTest, ALabelBehindNoPageBreakDoesNothingAndAMissingOneIsAScriptError) {
    bool stillThere = false;
    OpenReplay();
    // Both scenes are added while the replay page is already open. The page is then left and
    // opened again, so that it is built with them unlocked.
    Look([] {
        game::CurrentScriptGroup()->AddScene(u"NOPAGE");
        game::CurrentScriptGroup()->AddScene(u"MISSING");
    });
    RightClick();
    ClickItem(1);    // the replay again, now with both unlocked
    Click(320, 20);  // NOPAGE: nothing
    // NOPAGE is entry 2, so its unlocked look is at 2 * 105 = 210, neither the locked row at 420
    // nor an empty place.
    Look([&] { stillThere = CellTopAt(310, 10) == 2 * 105; });
    Click(20, 210);  // MISSING
    const std::optional<ExceptionHandleT> error = RunFailing(kReplayScript, 1);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(lib::Utf16ToUtf8(error->message).find("ラベルが見つかりません。[MISSING]"), std::string::npos)
        << lib::Utf16ToUtf8(error->message);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(g_seen.runs, 0);
    EXPECT_EQ(Root()->ChildCount(), 0) << "the screens are gone";
}

// ---------------------------------------------------------------------------------------
// The title's load item, over the save database of a user folder of the test

class TitleLoadTest : public ScreenTest {
protected:
    // The base fixture has already started the port, and its user folder is fixed at the start. So
    // the port is stopped and started again on a folder of this test, and only then are the
    // globals loaded and slot 5 written, which puts the save database there.
    void SetUp() override {
        ScreenTest::SetUp();
        port::Stop();
        port::StartOptions options;
        options.backend = port::BackendKind::Headless;
        options.userDir = m_user.Path().string();
        ASSERT_TRUE(port::Start(options));
        game::Globals() = game::GlobalData();
        game::TheSaveDatabase().LoadGlobals(game::Globals());
        game::TheSaveDatabase().SaveSlot(5, u"", game::SlotContent{});
        // A value different from the index 4 chosen below, so that a change made by the title
        // would show.
        game::Globals().lastSaveIndex = 2;
    }
    // As a member it lives until after TearDown, so the folder exists as long as the port uses it.
    testing_common::ScratchFolder m_user{"tamsel_titleload"};
};

// The load dialog opens from inside the title. Cancel brings back the menu, which must still react
// to the second click on load; OK ends the title. Entry 4 of the list is slot 5, and the title
// answers 6, since 0 and 1 already mean quit and new game.
TEST_F(TitleLoadTest, CancelledTheMenuStaysAChosenSlotIsTheAnswer) {
    ClickItem(game::kItemLoad);
    Look([] { ui::TopDialog()->Press("ｷｬﾝｾﾙ"); });
    ClickItem(game::kItemLoad);
    Look([] {
        ui::TopDialog()->Select(4);
        ui::TopDialog()->Press("OK");
    });
    EXPECT_EQ(game::screens::RunTitleScreen(1), 6) << "list index 4: slot 5";
    EXPECT_EQ(game::Globals().lastSaveIndex, 2) << "the title does not change it";
    EXPECT_TRUE(s_steps.empty());
    const std::vector<std::string> dialogs = TraceLines("dialog");
    EXPECT_EQ(dialogs.size(), 4u) << "opened and closed twice";
}

}  // namespace
}  // namespace game_test
