// The back log screen in a scenario run: opened from the page end's button with the
// window hidden, its sprites over the scene (the shade at 192, the text view, the track,
// the thumb at the bottom of its track), the report for a voice no face stands for,
// scrolling, and leaving with Esc, after which the window shows again.
#include <gtest/gtest.h>

#include "game/backlog_screen.h"
#include "game/script_state_app.h"
#include "lib/assert.h"
#include "page_fixture.h"

namespace game_test {
namespace {

using TextScript::NodeKind;

// Reports caught during the running test, as "expression|text". The assert handler is a plain
// function without a context argument, so the list lives at namespace scope, and SetUp empties it
// so that one test can't see another's reports.
std::vector<std::string> g_reports;
void RecordReport(const char* expression, const char*, int) {
    g_reports.push_back(std::string(expression) + "|" + (lib::AssertText() ? lib::AssertText() : ""));
}

// Stands in for the .VOI command and only goes on to the next node. The back log still learns the
// voice names without it: the tests below get reports and faces for them.
TextScript::ScriptStateNode* IgnoreVoice(game::ScriptStateNode_App& node) { return node.Next(); }

// Prepares what the back log screen reads, a face table and a face picture, and diverts assert
// reports into g_reports while a test runs.
class BacklogScreenTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        g_reports.clear();
        // The handler in force before is kept, because TearDown has to put it back for the tests
        // that follow.
        m_previous = lib::SetAssertHandler(&RecordReport);
        game::RegisterCommand(NodeKind::VOI, &IgnoreVoice);
        // Two faces on purpose: "m" points at a face the picture has, "R" at number 5, which it
        // lacks.
        WriteText("config.xml", "<config><system><backlog><face chr=\"m\" number=\"0\"/><face chr=\"R\" number=\"5\"/>"
                                "</backlog></system></config>");
        testing_dx::PngPicture faces;
        // 96 by 48 pixels hold two faces of 48 by 48. Filling the bytes with 200 gives them a
        // colour other than 0, which the wide-line test looks for on the shade.
        faces.width = 96, faces.height = 48, faces.colorType = PNG_COLOR_TYPE_RGBA;
        faces.pixels.assign(size_t(96) * 48 * 4, 200);
        WriteMember("title/backlogface.png", testing_dx::EncodePng(faces));
    }
    void TearDown() override {
        lib::SetAssertHandler(m_previous);
        PageTest::TearDown();
    }
    // The screen's sprites: the last four children of the scene's parent.
    std::vector<DxDraw::ssView*> LastChildren(int count) {
        std::vector<DxDraw::ssView*> views;
        for (DxDraw::ssView* view = Root()->FirstChild(); view != nullptr; view = view->NextSibling()) {
            views.push_back(view);
            // The last child is pushed before the loop stops, so it is part of the result.
            if (view == Root()->LastChild()) break;
        }
        // With fewer children than asked for, the result is shorter instead of reaching before the
        // vector's start. Callers that index it rely on the screen being open.
        return std::vector<DxDraw::ssView*>(views.end() - std::min<int>(count, int(views.size())), views.end());
    }
    lib::AssertHandler m_previous = nullptr;
};

// Each page is a voice, one line of text and the blank line that ends it. Counting from 1000 keeps
// the names at one letter and four digits: page 0 is M1000, page 13 is M1013.
std::string VoicedPages(int count) {
    std::string script;
    for (int i = 0; i < count; ++i) script += ".VOI M" + std::to_string(1000 + i) + "\n台詞\n\n";
    return script;
}

TEST_F(BacklogScreenTest, OpensOverTheHiddenWindowWithTheThumbAtTheBottomAndLeavesWithEsc) {
    // These start at values the expectations below reject, so a Look that is never reached fails
    // the test.
    bool windowHidden = false, windowShownAfter = false;
    int shadeLevel = 0, thumbY = 0, thumbCellLeft = 0;
    int thumbAfterUp = 0;
    // Fourteen Enters turn the fourteen voiced pages; the click that opens the log then falls on
    // the fifteenth, the X0001 page.
    for (int page = 0; page < 14; ++page) Play({Press(lib::kInputEnter)});
    // A Look examines the screen before its key takes effect: the first still finds the thumb at
    // the bottom, and its Up shows only in the second.
    Play({ClickAt(776, 452),
          Look(
              [&] {
                  windowHidden = !game::GameMessageWindow()->IsShown();
                  const std::vector<DxDraw::ssView*> sprites = LastChildren(4);
                  auto* shade = dynamic_cast<DxDraw::DxSprite*>(sprites[0]);
                  auto* thumb = dynamic_cast<DxDraw::DxSprite*>(sprites[3]);
                  // An ASSERT inside a lambda leaves only the lambda. The script plays on, and the
                  // values not yet read keep their failing defaults.
                  ASSERT_NE(shade, nullptr);
                  ASSERT_NE(thumb, nullptr);
                  shadeLevel = shade->Params().level;
                  thumbY = int(thumb->Y());
                  thumbCellLeft = thumb->Cell().left;
              },
              lib::kInputUp),
          Look([&] { thumbAfterUp = int(dynamic_cast<DxDraw::DxSprite*>(LastChildren(1)[0])->Y()); },
               lib::kInputEscape),
          Look([&] { windowShownAfter = game::GameMessageWindow()->IsShown(); })});
    RunScript(VoicedPages(14) + ".VOI X0001\n名無し\n\n.END1\n");
    const std::vector<std::string> opened = TraceLines("backlog");
    ASSERT_EQ(opened.size(), 1u);
    // Fifteen entries of one text line and one empty line make 30 lines.
    EXPECT_NE(opened[0].find("\"entries\":15,\"lines\":30"), std::string::npos) << opened[0];
    EXPECT_TRUE(windowHidden);
    EXPECT_EQ(shadeLevel, 192);
    EXPECT_EQ(thumbCellLeft, 32);
    EXPECT_EQ(thumbY, 532) << "the newest lines shown";
    EXPECT_EQ(thumbAfterUp, 36 + 4 * 496 / 5) << "one line up of five";
    EXPECT_TRUE(windowShownAfter);
    ASSERT_FALSE(g_reports.empty()) << "X0001 has no face";
    EXPECT_EQ(g_reports.front(), "BackLog|ボイス番号が規定外です");
    EXPECT_EQ(game::SettingsChanged & game::kSettingsChangedFont, 0u);
}

// Forty full-width characters are wider than the 576-pixel view: the line is cut before it
// reaches the scroll track (so the view never wraps it), and the next entry's text and its
// face stand on the same line.
TEST_F(BacklogScreenTest, ALineWiderThanTheViewIsCutWhereItWouldWrap) {
    // The empty line starts as inked and the other two as missing, so that a Look that doesn't run
    // can't pass.
    bool inkOnFaceLine = false, inkOnEmptyLine = true, faceOnItsLine = false;
    // The first Enter turns the wide page, so the log opened on the second page holds both
    // entries.
    Play({Press(lib::kInputEnter), ClickAt(776, 452),
          Look(
              [&] {
                  // Three sprites here, not four: five lines fit without scrolling, so there is no
                  // thumb on top.
                  const std::vector<DxDraw::ssView*> sprites = LastChildren(3);
                  auto* shade = dynamic_cast<DxDraw::DxSurfaceSprite32*>(sprites[0]);
                  auto* text = dynamic_cast<TextScript::DxMessView2*>(sprites[1]);
                  ASSERT_NE(shade, nullptr);
                  ASSERT_NE(text, nullptr);
                  // True when anything is drawn in the first 48 pixels of the 24-pixel line at
                  // `top`. The fourth byte is 255 where a pixel is empty.
                  auto inkIn = [&](int top) {
                      for (int y = top; y < top + 24; ++y)
                          for (int x = 0; x < 48; ++x)
                              if (text->PixelAddress(x, y)[3] != 255) return true;
                      return false;
                  };
                  inkOnEmptyLine = inkIn(48);
                  inkOnFaceLine = inkIn(72);
                  faceOnItsLine = shade->PixelAddress(40, 90)[0] != 0 && shade->PixelAddress(40, 60)[0] == 0;
              },
              lib::kInputEscape),
          Press(lib::kInputEnter)});
    // Forty characters stay below the limit of 46, so only the width can cut this line.
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "あ";
    RunScript(wide + "\n\n.VOI M0001\n台詞\n\n.END1\n");
    const std::vector<std::string> opened = TraceLines("backlog");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("\"lines\":5"), std::string::npos) << "23 + 17 characters, an empty line, the voiced line, an empty line: " << opened[0];
    EXPECT_FALSE(inkOnEmptyLine) << "the line after the wide entry stays empty";
    EXPECT_TRUE(inkOnFaceLine) << "the voiced line is drawn on its own line";
    EXPECT_TRUE(faceOnItsLine) << "its face stands beside it";
}

// "R" is in the config, but its entry is dropped for its number, so R0001 ends in the same report
// as a voice with no entry.
TEST_F(BacklogScreenTest, AFaceNumberBeyondThePictureIsSkippedAndItsVoicesReported) {
    Play({ClickAt(776, 452), Press(lib::kInputEscape)});
    RunScript(".VOI R0001\n台詞\n\n.END1\n");
    EXPECT_NE(Diagnostics().find("outside"), std::string::npos) << "face 5 of a picture of two";
    ASSERT_FALSE(g_reports.empty());
    EXPECT_EQ(g_reports.front(), "BackLog|ボイス番号が規定外です");
}

}  // namespace
}  // namespace game_test
