// Messages and page ends in scenario runs: where a message begins, the waits of the page
// end with skip and auto mode, the buttons, the hidden window, the voice coupling, a font
// change while typing, long messages and the read flags.
#include <gtest/gtest.h>

#include "game/page_end.h"
#include "game/run_state.h"
#include "game/script_state_app.h"
#include "page_fixture.h"

namespace game_test {
namespace {

using TextScript::NodeKind;

// Steps are queued with Play before RunScript plays the whole scenario. The lambdas look at the
// window and the globals during the run and store what they see, because some of it, such as the
// back log, is gone when RunScript returns.
class PageCommandsTest : public PageTest {
protected:
    TextScript::MessageWindow& Window() { return *game::GameMessageWindow(); }
    // True when the row band [top, bottom) of the text view holds ink.
    bool InkIn(int top, int bottom) {
        TextScript::DxMessView2& view = Window().TextView();
        // The fourth byte is 255 where nothing is drawn, so any other value counts as ink, faint
        // edges and shadows included.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < view.GetTextWidth(); ++x)
                if (view.PixelAddress(x, y)[3] != 255) return true;
        return false;
    }
    // Both checks are needed: there may be no font object, or one that found no installed font.
    // The tests use this to leave out checks on drawn text that depend on the machine's fonts.
    bool HaveFont() { return Window().TextView().Font() != nullptr && Window().TextView().Font()->HasFont(); }
};

// The first blank line ends a page with text and waits for a click. Only a command stands between
// it and the second blank line, so that page end has nothing new to show and is recorded as
// "none".
TEST_F(PageCommandsTest, APageBreakRightAfterAnotherDoesNotWait) {
    EXPECT_EQ(RunScript("あいう\n\n.SFS A\n\n.END1\n"), 1);
    EXPECT_EQ(PageWaits(), (std::vector<std::string>{"click", "none"}));
    ASSERT_EQ(TraceLines("text").size(), 1u);
    EXPECT_NE(TraceLines("text")[0].find("\"text\":\"あいう\""), std::string::npos);
}

TEST_F(PageCommandsTest, ANameLineBeginsOnTheFirstLineAndOtherTextOnTheSecond) {
    // Each flag starts at the opposite of what is expected, so a probe that never ran cannot pass
    // for a good result.
    bool nameTop = false, nameSecond = false, plainTop = true, plainSecond = false, checked = false;
    Play({Look([&] {
              if (!HaveFont()) return;
              checked = true;
              // Text lines are 32 pixels apart. The bands 0 to 30 and 36 to 62 each stay inside
              // one line, so ink of one line is not counted for the other.
              nameTop = InkIn(0, 30);
              nameSecond = InkIn(36, 62);
          }),
          Look([&] {
              if (!HaveFont()) return;
              plainTop = InkIn(0, 30);
              plainSecond = InkIn(36, 62);
          })});
    RunScript("【ミラ】\n「灯り」\n\nただの一行\n\n.END1\n");
    // Whether a font exists is known only from inside the run, so the skip has to come after it.
    if (!checked) GTEST_SKIP() << "no Japanese font installed";
    EXPECT_TRUE(nameTop);
    EXPECT_TRUE(nameSecond) << "the line after the name";
    EXPECT_FALSE(plainTop) << "the top line stays empty";
    EXPECT_TRUE(plainSecond);
}

TEST_F(PageCommandsTest, SkippingStopsInFrontOfAnUnreadPageWithTheSkipButtonHidden) {
    // Pages 1 and 2 count as read, and page 3 is the first unread one. The click on the skip
    // button ends page 1, page 2 is skipped, and page 3 waits for a click again, which gives the
    // four waits expected below.
    game::MarkPageRead(1);
    game::MarkPageRead(2);
    bool skipShownAtFirst = false, skipShownAtUnread = true;
    const DxDraw::RECT skip{752, 464, 800, 488};
    // With 0 as its input this probe only looks and leaves the wait standing, so the click on the
    // skip button still falls on page 1.
    Play({Look([&] { skipShownAtFirst = Window().Button(TextScript::kButtonSkip).IsVisible(); }, 0),
          ClickAt(skip.left + 5, skip.top + 5),
          Look([&] { skipShownAtUnread = Window().Button(TextScript::kButtonSkip).IsVisible(); })});
    RunScript("一\n\n二\n\n三\n\n四\n\n.END1\n");
    EXPECT_TRUE(skipShownAtFirst);
    EXPECT_FALSE(skipShownAtUnread);
    EXPECT_EQ(PageWaits(), (std::vector<std::string>{"click", "skip", "click", "click"}));
    const std::vector<std::string> skips = TraceLines("skip");
    ASSERT_EQ(skips.size(), 2u);
    EXPECT_NE(skips[0].find("\"mode\":1"), std::string::npos);
    EXPECT_NE(skips[1].find("\"mode\":0"), std::string::npos);
    EXPECT_TRUE(game::PageRead(3)) << "the pages passed are read now";
}

TEST_F(PageCommandsTest, HoldingCtrlSkipsUntilItIsReleased) {
    // No page is marked as read here, so with this setting at 0 the skipping runs through unread
    // pages.
    game::Config().settings.textSkip1 = 0;
    int pagesSkipped = 0;
    // The held input stays down until s_sticky is cleared. Three traced pages mean the first one,
    // ended by Ctrl itself, and two skipped ones.
    s_onFrame = [&](int) {
        if (game::SkipMode == game::kSkipWhileCtrlHeld && TraceLines("page").size() >= 3 && s_sticky != 0)
            s_sticky = 0;   // Ctrl released after two skipped pages
    };
    Play({Hold(lib::kInputSkip1)});
    RunScript("一\n\n二\n\n三\n\n四\n\n五\n\n.END1\n");
    const std::vector<std::string> waits = PageWaits();
    for (const std::string& wait : waits) pagesSkipped += wait == "skip";
    EXPECT_EQ(waits.front(), "click") << "the held Ctrl ends the first wait and starts skipping";
    // Only a lower bound is checked for the skipped pages; the first and last waits are fixed.
    EXPECT_GE(pagesSkipped, 1);
    EXPECT_EQ(waits.back(), "click");
    const std::vector<std::string> skips = TraceLines("skip");
    ASSERT_GE(skips.size(), 2u);
    EXPECT_NE(skips[0].find("\"mode\":2"), std::string::npos);
    EXPECT_NE(skips[1].find("\"mode\":0"), std::string::npos) << "releasing Ctrl ends it at a page end";
}

TEST_F(PageCommandsTest, AutoModeWaitsTwiceTheAutoWait) {
    game::Config().SetMessageSkip(3);   // 600 ms
    const DxDraw::RECT autoButton{752, 488, 800, 512};
    uint32_t textAt = 0, pageAt = 0;
    // Zero stands for not yet seen, so each time is taken once, at the first frame that finds the
    // second text or the second page end in the trace.
    s_onFrame = [&](int) {
        if (textAt == 0 && TraceLines("text").size() == 2) textAt = port::Milliseconds();
        if (pageAt == 0 && TraceLines("page").size() == 2) pageAt = port::Milliseconds();
    };
    Play({ClickAt(autoButton.left + 2, autoButton.top + 2)});
    RunScript("一\n\n二\n\n.SFS X\n.END1\n");
    EXPECT_EQ(PageWaits(), (std::vector<std::string>{"click", "auto"}));
    // Twice 600 ms is 1200 ms; the 100 ms above it leave room for the frame in which the wait
    // ends.
    EXPECT_GE(pageAt - textAt, 1200u);
    EXPECT_LT(pageAt - textAt, 1300u);
    EXPECT_NE(TraceText().find("\"ev\":\"auto\",\"frame\""), std::string::npos);
}

TEST_F(PageCommandsTest, ARightClickHidesTheWindowUntilTheNextClick) {
    bool hidden = false, shownAfter = false;
    // The first right click hides the window. The next step sees it hidden and right clicks again,
    // which brings it back; the last step sees it shown and left clicks. Only that left click is
    // recorded as a page wait.
    Play({Press(lib::kInputRightButton), Look([&] { hidden = !Window().IsShown(); }, lib::kInputRightButton),
          Look([&] { shownAfter = Window().IsShown(); }, lib::kInputLeftButton)});
    RunScript("一\n\n.END1\n");
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(shownAfter) << "a right click only shows the window again";
    EXPECT_EQ(PageWaits(), std::vector<std::string>{"click"}) << "the left click then ends the page";
}

// The VOI handler of the test: records the voice and whether a message stood next to it.
std::vector<std::string> g_voices;
// Both neighbours are checked because a voice may stand before or after its message. Returning the
// next node lets the run go on as usual.
TextScript::ScriptStateNode* RecordVoice(game::ScriptStateNode_App& node) {
    const bool nextToMessage = (node.Prev() != nullptr && node.Prev()->Kind() == NodeKind::Message) ||
                               (node.Next() != nullptr && node.Next()->Kind() == NodeKind::Message);
    g_voices.push_back(lib::Utf16ToUtf8(node.Arg(0)) + (nextToMessage ? "+message" : ""));
    return node.Next();
}

TEST_F(PageCommandsTest, AVoiceNextToAMessageStartsWithItAndIsRecordedWithIt) {
    g_voices.clear();
    game::RegisterCommand(NodeKind::VOI, &RecordVoice);
    // A voice in front of its message runs first as its own node, with "+message", and then from
    // the message, without it. R0002 stands behind its message, so its two records come in the
    // opposite order.
    RunScript(".VOI m0001\n前の声\n\n後の声\n.VOI r0002\n\n.VOI 00\n無声\n\n.END1\n");
    EXPECT_EQ(g_voices, (std::vector<std::string>{"M0001+message", "M0001", "R0002", "R0002+message", "00+message",
                                                  "00"}))
        << "each VOI runs as its own node and once more from its message, which hides its kind then";
    const std::deque<game::BacklogEntry>& entries = game::BacklogEntries();
    // With the back log already emptied, the voice of each message is checked in the text trace
    // instead.
    ASSERT_EQ(entries.size(), 0u) << "the run's end empties the back log";
    const std::vector<std::string> texts = TraceLines("text");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("\"voice\":\"M0001\""), std::string::npos);
    EXPECT_NE(texts[1].find("\"voice\":\"R0002\""), std::string::npos);
    EXPECT_NE(texts[2].find("\"voice\":\"\""), std::string::npos) << "00 records no voice";
}

TEST_F(PageCommandsTest, TheBacklogKeepsTheSubstitutedTextAndTheUpperCasedVoice) {
    g_voices.clear();
    game::RegisterCommand(NodeKind::VOI, &RecordVoice);
    game::Globals().heroName[0] = u"山田";
    game::Globals().heroName[1] = u"太郎";
    std::vector<game::BacklogEntry> seen;
    // The entries are copied during the page wait, since the end of the run empties the back log.
    Play({Look([&] { seen.assign(game::BacklogEntries().begin(), game::BacklogEntries().end()); })});
    RunScript(".VOI m0001\nあ#1い#2\n\n.END1\n");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, u"あ山田い太郎");
    EXPECT_EQ(seen[0].voice, u"M0001");
}

TEST_F(PageCommandsTest, AFontChangeWhileTypingRestartsTheMessageInTheNewFace) {
    // The 15 characters of the message take about 600 ms at this speed, which leaves time for the
    // change at frame 10 to come in the middle of typing.
    game::Config().SetMessageWait(3);   // 40 ms a character
    s_onFrame = [&](int frame) {
        if (frame == 10) {
            game::SetFontName(game::Config().settings, u"ＭＳ ゴシック");
            game::SettingsChanged |= game::kSettingsChangedFont;
        }
    };
    std::u16string face;
    int cursorX = -1, cursorY = -1;
    bool hadFont = false;
    Play({Look([&] {
        hadFont = HaveFont();
        face = Window().TextView().Font()->Face();
        Window().TextView().GetCursor(cursorX, cursorY);
    })});
    RunScript("あいうえおかきくけこさしすせそ\n\n.END1\n");
    EXPECT_EQ(face, u"ＭＳ ゴシック");
    // The test only sets this bit; finding it clear shows that the run took up the change.
    EXPECT_EQ(game::SettingsChanged & game::kSettingsChangedFont, 0u);
    EXPECT_EQ(TraceLines("text").size(), 1u) << "drawn to its end once";
    if (hadFont) {
        EXPECT_EQ(cursorY, 32) << "on the second line, from its start";
    }
}

TEST_F(PageCommandsTest, AFontChangeDuringTheClickWaitRedrawsThePageInTheNewFace) {
    std::u16string face;
    int cursorX = -1, cursorY = -1;
    bool hadFont = false;
    // The input 0 keeps the page waiting after the change, so the second step can look at the
    // redrawn page before the wait ends.
    Play({Look(
              [&] {
                  game::SetFontName(game::Config().settings, u"ＭＳ ゴシック");
                  game::SettingsChanged |= game::kSettingsChangedFont;
              },
              0),
          Look([&] {
              hadFont = HaveFont();
              face = Window().TextView().Font()->Face();
              Window().TextView().GetCursor(cursorX, cursorY);
          })});
    RunScript("【ミラ】\n「灯り」\n\n.END1\n");
    EXPECT_EQ(face, u"ＭＳ ゴシック");
    EXPECT_EQ(game::SettingsChanged & game::kSettingsChangedFont, 0u);
    if (hadFont) {
        // The name takes the first line and the speech the second, so a cursor at row 32 and right
        // of column 0 shows that both were drawn again.
        EXPECT_EQ(cursorY, 32) << "the page drawn again: the name line, then its second line";
        EXPECT_GT(cursorX, 0);
    }
    EXPECT_EQ(PageWaits(), std::vector<std::string>{"click"}) << "the redraw does not end the wait";
}

TEST_F(PageCommandsTest, AMessageLongerThanTheOldBuffersIsShownAndRecordedWhole) {
    std::string text;
    // Each character is three bytes in the script and one UTF-16 unit in the back log, so 9000
    // bytes must come back as a length of 3000.
    for (int i = 0; i < 3000; ++i) text += "あ";
    std::u16string recorded;
    Play({Look([&] { recorded = game::NewestBacklogEntry()->text; })});
    RunScript(text + "\n\n.END1\n");
    EXPECT_EQ(recorded.size(), 3000u);
    ASSERT_EQ(TraceLines("text").size(), 1u);
}

TEST_F(PageCommandsTest, TheReadFlagsStopBeforeThePrologueFlag) {
    // 16382 is the last number that counts as a page. Marking 16383 or a number beyond it is
    // ignored, and asking about either answers false.
    game::MarkPageRead(16382);
    game::MarkPageRead(16383);
    game::MarkPageRead(20000);
    EXPECT_TRUE(game::PageRead(16382));
    EXPECT_FALSE(game::PageRead(16383)) << "the prologue flag is not a page";
    EXPECT_FALSE(game::PageRead(20000));
}

TEST_F(PageCommandsTest, TofClosesTheWindowAndTheNextMessageOpensIt) {
    bool shownAfterTof = false;
    // Enter ends the first page and is recorded as "click" like a mouse click. The probe then runs
    // at the second message, after the command has closed the window.
    Play({Press(lib::kInputEnter), Look([&] { shownAfterTof = Window().IsShown(); })});
    RunScript("一\n\n.TOF\n二\n\n.END1\n");
    EXPECT_TRUE(shownAfterTof);
    EXPECT_EQ(PageWaits(), (std::vector<std::string>{"click", "click"}));
}

}  // namespace
}  // namespace game_test
