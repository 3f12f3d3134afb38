// The text command list and the text view: the "#1"/"#2" conversion, surrogate pairs and
// the lone high surrogate, typing with and without a delay, a held Ctrl, the hook, and the
// colour order of the text state.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "game/click_icon.h"
#include "game/global_records.h"
#include "game/interface_resources.h"
#include "lib/act.h"
#include "game/text_command_list.h"
#include "game/text_view.h"
#include "game_fixture.h"
#include "lib/frame_input.h"

namespace game_test {
namespace {

using TextScript::ConvertText;
using TextScript::DxMessView2;
using TextScript::kTextChar;
using TextScript::kTextEnd;
using TextScript::TEXTCOMMAND;

// Checks the way of a message from its text to the screen: ConvertText makes a list of commands
// closed by an end command, and DxMessView2 draws such text on its own surface, with or without
// waits. The list tests need no view. The view tests put their own Frame in place of the frame
// step, so waiting shows as a count of frames, and held keys and clicks come from the static
// fields. The cursor's x after drawing stands for the width drawn.
std::u16string Units(const std::vector<TEXTCOMMAND>& list) {
    std::u16string units;
    for (const TEXTCOMMAND& command : list) {
        if (command.kind == kTextEnd) break;
        EXPECT_EQ(command.kind, kTextChar);
        units.push_back(static_cast<char16_t>(command.value));
    }
    EXPECT_EQ(list.back().kind, kTextEnd) << "the list ends with kind 0";
    return units;
}

// Only "#1" and "#2" are markers. In "##1" the first hash is followed by neither digit and stays,
// then the second starts a marker: "#山田".
TEST(TextCommandList, HeroNameMarkersAreReplacedAndOtherHashesStay) {
    const TextScript::HeroNameParts hero{u"山田", u"太郎"};
    struct Case {
        std::u16string_view text, expected;
    };
    for (const Case& c : {Case{u"あ#1い", u"あ山田い"}, Case{u"#2さん", u"太郎さん"}, Case{u"#3#a#", u"#3#a#"},
                          Case{u"##1", u"#山田"}, Case{u"#1#2", u"山田太郎"}, Case{u"", u""}}) {
        EXPECT_EQ(Units(ConvertText(c.text, hero)), c.expected);
        EXPECT_EQ(TextScript::SubstituteHeroName(c.text, hero), c.expected);
    }
    EXPECT_EQ(Units(ConvertText(u"あ#1い", hero)).size(), 4u) << "あ, 山, 田, い";
}

// Inserted names are not searched again, so a name that holds "#1" cannot expand itself without
// end.
TEST(TextCommandList, ANameHoldingAMarkerIsDrawnAsItStands) {
    EXPECT_EQ(Units(ConvertText(u"#1!", {u"#1#2", u"x"})), u"#1#2!");
}

TEST(TextCommandList, ALongMessageConvertsWhole) {
    const std::u16string text(3000, u'あ');
    const auto list = ConvertText(text + u"#1", {u"山田", u""});
    // 3000 characters, two for the name that replaces "#1", and the end command.
    EXPECT_EQ(list.size(), 3000u + 2 + 1);
}

// A view with a 24-pixel font, frames counted and input set per frame by the test.
class TextViewTest : public ArchiveFolderTest {
protected:
    void SetUp() override {
        ArchiveFolderTest::SetUp();
        // The counters are static because Frame is a plain function, so they outlive a test and
        // must be reset here.
        s_frames = 0;
        s_held = 0;
        s_pressAt = 0;
        InitACTs();
        lib::SetFrameStepFunction(&Frame);
        m_view = new DxMessView2(480, 100);
        m_view->SetTextFont(24, 0, u"ＭＳ 明朝");
        // A skip in SetUp keeps the test body from running, but TearDown still runs and releases
        // the view made above.
        if (!m_view->Font()->HasFont()) GTEST_SKIP() << "no Japanese font installed";
        m_view->SetTextFlags(0);   // fixed widths: 12 for half-width, 24 for the others
    }
    void TearDown() override {
        if (m_view != nullptr) m_view->Release();
        lib::SetFrameStepFunction(nullptr);
        lib::Input() = lib::InputState();
        ArchiveFolderTest::TearDown();
    }
    int CursorX() {
        int x = 0, y = 0;
        m_view->GetCursor(x, y);
        return x;
    }
    static void Frame() {
        // Counted first, so frames are numbered from 1 and an s_pressAt of 0 never matches.
        ++s_frames;
        lib::Input().Held = s_held;
        lib::Input().Pressed = s_frames == s_pressAt ? lib::kInputLeftButton : 0;
        port::WaitNextFrame();
        // Runs after the input is set, so the actions see the keys of this same frame.
        RunACTs(0, -1);
    }

    static inline int s_frames = 0;
    static inline uint32_t s_held = 0;
    static inline int s_pressAt = 0;   // the frame with a left click (0: none)
    DxMessView2* m_view = nullptr;
};

TEST_F(TextViewTest, SurrogatePairsJoinAndABrokenPairDropsItsHighHalf) {
    struct Case {
        const char* what;
        std::u16string text;
        int width;
    };
    // U+20BB7 is the pair D842 DFB7, and the rows try its halves apart. The "A" is a literal of
    // its own because the escape \xD842 would otherwise swallow it as one more hex digit.
    const Case cases[] = {
        {"a pair is one character", u"\U00020BB7", 24},
        {"a lone high surrogate at the end draws nothing", u"\xD842", 0},
        {"a high surrogate before another unit is dropped", std::u16string(u"\xD842") + u"A", 12},
        {"a low surrogate alone is drawn as the unit", u"\xDFB7", 24},
    };
    for (const Case& c : cases) {
        m_view->SetCursor(0, 0);
        m_view->DrawTextNow(0xFFFFFF, 0, c.text);
        EXPECT_EQ(CursorX(), c.width) << c.what;
    }
}

TEST_F(TextViewTest, DelayZeroDrawsEverythingWithoutAFrame) {
    m_view->DrawTextNow(0xFFFFFF, 0, u"あいうえお");
    EXPECT_EQ(s_frames, 0);
    EXPECT_EQ(CursorX(), 5 * 24);
}

TEST_F(TextViewTest, TheDelayWaitsAfterEachCharacterAndAHeldCtrlGivesOneCharacterAFrame) {
    m_view->DrawTextNow(0xFFFFFF, 40, u"あいうえお");
    // At about 16.7 ms a frame, 40 ms spans at least two frames, so five characters take ten or
    // more.
    EXPECT_GE(s_frames, 5 * 2) << "40 ms is more than two frames after each character";
    s_frames = 0;
    s_held = lib::kInputSkip1;
    m_view->SetCursor(0, 0);
    m_view->DrawTextNow(0xFFFFFF, 40, u"あいうえおかきくけこ");
    EXPECT_EQ(s_frames, 10) << "one frame per character while Ctrl is held";
}

TEST_F(TextViewTest, TheHookRunsBeforeEveryCharactersWaitAndMayEndTheTyping) {
    // A static local needs no capture, so the hook can add to it while its only argument is the
    // data value, 10.
    static int s_calls = 0;
    s_calls = 0;
    m_view->DrawTextNow(0xFFFFFF, 5, u"あいう", [](int data) { s_calls += data; }, 10);
    // Three characters with 10 added each time: the hook ran once per character.
    EXPECT_EQ(s_calls, 30);
    m_view->SetCursor(0, 0);
    EXPECT_THROW(m_view->DrawTextNow(0xFFFFFF, 5, u"あいう", [](int) { throw ScriptException{3}; }, 0),
                 ScriptException);
    // The hook threw at the first character, which was already drawn: 24 pixels, and the second
    // was never reached.
    EXPECT_EQ(CursorX(), 24) << "the text drawn before the code stays";
    m_view->SetTextFont(24, 0, nullptr);   // the text state was ended: the font can be remade
    EXPECT_EQ(m_view->Font()->BeginCount(), 0);
}

TEST_F(TextViewTest, CallersGiveRgbAndTheTextStateHoldsRedAndBlueSwapped) {
    // Starts from black, so any strong red or blue found below comes from the drawn character.
    m_view->ClearText(0);
    m_view->DrawTextNow(0xFF0000, 0, u"■");
    EXPECT_EQ(m_view->GetColor(), 0x0000FFu);
    bool red = false, blue = false;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // The bytes of a pixel lie blue, green, red, so p[2] is red and p[0] is blue.
            const uint8_t* p = m_view->PixelAddress(x, y);
            red |= p[2] > 200 && p[0] < 40;
            blue |= p[0] > 200;
        }
    EXPECT_TRUE(red) << "red text is red on the surface";
    EXPECT_FALSE(blue);
}

TEST_F(TextViewTest, MetricsAndClearing) {
    m_view->SetTextFont(32, 3, nullptr);
    int w = 0, h = 0;
    m_view->GetFontMetrics(w, h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 35) << "four lines of 35 pixels fit the window's 140";
    // A null face selects this default; it does not keep the face set before.
    EXPECT_EQ(m_view->Font()->Face(), u"ＭＳ ゴシック");
    m_view->ClearText(0x123456);
    EXPECT_EQ(m_view->PixelAddress(5, 5)[3], 255) << "cleared transparent";
    EXPECT_EQ(m_view->GetTextWidth(), 480);
    EXPECT_EQ(m_view->GetTextHeight(), 100);
}

// A clear undoes what was written since the last clear in that colour and marks only
// that part for the screen; every pixel ends as a clear of the whole surface leaves it.
TEST_F(TextViewTest, AClearFillsOnlyWhatWasWrittenSinceTheLastOne) {
    // Names the first pixel that differs, which a plain true or false would not.
    auto everyPixelIs = [&](uint32_t expected) {
        for (int y = 0; y < m_view->Height(); ++y)
            for (int x = 0; x < m_view->Width(); ++x) {
                uint32_t pixel;
                std::memcpy(&pixel, m_view->PixelAddress(x, y), 4);
                if (pixel != expected)
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << pixel;
            }
        return ::testing::AssertionSuccess();
    };
    const DxDraw::RECT whole{0, 0, 480, 100};
    struct Step {
        const char* what;
        std::vector<std::pair<int, int>> typedAt;   // where "あい" is typed before the clear
        uint32_t colour;
        DxDraw::RECT markedWithin;                  // the marked part lies in this
    };
    // The order matters, since each step starts from the surface and colour the one before left.
    // "あい" covers 48 by 24 pixels, so typing at (200, 60) ends at (248, 84), inside the 250 and 86
    // allowed. Another colour changes every pixel and so marks the whole surface.
    const Step steps[] = {
        {"the view's first clear", {}, 0, whole},
        {"after typing at the top", {{0, 0}}, 0, {0, 0, 50, 26}},
        {"with nothing written since", {}, 0, {0, 0, 0, 0}},
        {"in another colour", {}, 0x123456, whole},
        {"after typing lower down", {{200, 60}}, 0x123456, {200, 60, 250, 86}},
        {"after typing in two places", {{0, 0}, {200, 60}}, 0x123456, {0, 0, 250, 86}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (auto [x, y] : step.typedAt) {
            m_view->SetCursor(x, y);
            m_view->DrawTextNow(0xFFFFFF, 0, u"あい");
        }
        // Without this the typing itself would still be marked, and the mark left by the clear
        // could not be told from it.
        m_view->ClearModifiedRect();   // a frame has shown what was typed
        m_view->ClearText(step.colour);
        EXPECT_TRUE(everyPixelIs(0xFF000000u | step.colour));
        const DxDraw::RECT marked = m_view->ModifiedRect();
        EXPECT_TRUE(DxDraw::RectContains(step.markedWithin, marked));
        // An empty rectangle could pass as lying within any other, so being empty is compared as
        // well.
        EXPECT_EQ(DxDraw::IsRectEmpty(marked), DxDraw::IsRectEmpty(step.markedWithin));
    }
}

// The click icon (slots 20 and 23): at the text cursor in the view's group, its four cells
// in turn every 100 ms, ended by a click, or by the auto wait after a held skip key.
TEST_F(TextViewTest, TheClickIconBlinksAtTheCursorUntilAClick) {
    auto* system = new DxDraw::DxSurface32();
    system->Create(800, 808);
    game::SetSystemPicture(system);
    auto* group = new DxDraw::DxDrawGroup();
    m_view->SetPosition(10, 20);
    group->AddChild(m_view);
    m_view->DrawTextNow(0xFFFFFF, 0, u"あい");
    // Taken before any icon exists; the same count at the end shows that every action was given
    // back.
    const int freeBefore = FreeACTCount();

    EXPECT_EQ(m_view->MakeClickIcon(7), nullptr) << "no such icon";
    EXPECT_EQ(m_view->WaitClickWithIcon(7), 0u);
    ACT* act = m_view->MakeClickIcon(game::kClickIconArrow);
    ASSERT_NE(act, nullptr);
    auto* icon = dynamic_cast<DxDraw::DxSprite*>(group->LastChild());
    ASSERT_NE(icon, nullptr);
    // The view's x of 10 plus two characters of 24.
    EXPECT_EQ(icon->X(), 10 + 48);
    EXPECT_EQ(icon->Y(), 20);
    EXPECT_EQ(icon->Cell().left, 64);
    EXPECT_EQ(icon->Cell().top, 16);
    AddACT(kActGeneralFirst, act);
    for (int i = 0; i < 7; ++i) lib::FrameStep();   // 116 ms: the second cell
    // The cells are 16 pixels apart: 116 / 100 is 1, so the left edge is 64 + 16.
    EXPECT_EQ(icon->Cell().left, 80);
    ReleaseACT(act);
    // The old pointer is only compared here, never followed, because the sprite may be gone.
    EXPECT_NE(dynamic_cast<DxDraw::DxSprite*>(group->LastChild()), icon) << "released with its action";

    // The click comes in the tenth frame from here, and the wait must return in that very frame.
    s_pressAt = s_frames + 10;
    EXPECT_EQ(m_view->WaitClickWithIcon(game::kClickIconArrow), lib::kInputLeftButton);
    EXPECT_EQ(s_frames, s_pressAt);
    m_view->SetAutoWait(300);
    // The click's frame has passed, so nothing but the auto wait can end the next call.
    s_held = lib::kInputSkip1;
    const int start = s_frames;
    m_view->WaitClickWithIcon(game::kClickIconArrow);
    EXPECT_GE(s_frames - start, 300 / 17) << "the auto wait passed after the skip key was seen";
    EXPECT_EQ(FreeACTCount(), freeBefore);
    // Taken out before the group is deleted, because TearDown still releases the view.
    m_view->DetachQuiet();
    delete group;
    game::SetSystemPicture(nullptr);
}

}  // namespace
}  // namespace game_test
