// The text choice on small scripts: the panel and the lines, white and red under the
// pointer, the label of the clicked line, the refusal of more than three lines and of a
// missing label, the menu items while it waits, the font-change redraw, and the scene
// left clean when a control code (a menu request) arrives during the wait.
#include <gtest/gtest.h>

#include "dxdraw/dxfont.h"
#include "game/choice_text.h"
#include "game/debug_jump.h"
#include "game/interface_resources.h"
#include "game/text_view.h"
#include "game/run_state.h"
#include "game/settings_changed.h"
#include "lib/frame_input.h"
#include "stage_fixture.h"
#include "ui/menu_command.h"

namespace game_test {
namespace {

using TextScript::NodeKind;

// The colours drawn in one line's area of the text view: 'W' white, 'R' red, '-' nothing.
char LineColour(const DxDraw::DxSurfaceSprite32& view, int line) {
    bool white = false, red = false;
    for (int y = line * 42; y < line * 42 + 32; ++y) {
        const uint8_t* row = view.Bits() + (view.Height() - 1 - y) * view.Pitch();
        for (int x = 0; x < view.Width(); ++x) {
            const uint8_t* p = row + x * 4;   // blue, green, red, 255 − alpha
            if (p[3] == 255) continue;
            if (p[2] > 200 && p[1] > 200 && p[0] > 200) white = true;
            if (p[2] > 200 && p[1] < 60 && p[0] < 60) red = true;
        }
    }
    return red ? 'R' : white ? 'W' : '-';
}

// The bytes of the view inside `area`, row by row.
std::vector<uint8_t> AreaBytes(const DxDraw::DxSurfaceSprite32& view, const DxDraw::RECT& area) {
    std::vector<uint8_t> bytes;
    for (int y = area.top; y < area.bottom; ++y) {
        const uint8_t* row = view.Bits() + (view.Height() - 1 - y) * view.Pitch();
        bytes.insert(bytes.end(), row + area.left * 4, row + area.right * 4);
    }
    return bytes;
}

// A hover change puts back kept pixels: they must be the pixels typing the line gives.
TEST(ChoiceText, KeptLinesAreThePixelsTypingGives) {
    port::StartOptions options;
    options.backend = port::BackendKind::Headless;
    ASSERT_TRUE(port::Start(options));
    {
        lib::Ref<TextScript::DxMessView2> view(new TextScript::DxMessView2(720, 126));
        view->SetTextFont(32, 0, u"ＭＳ 明朝");
        if (view->Font() == nullptr) {
            view.Reset();
            port::Stop();
            GTEST_SKIP() << "no Japanese font installed";
        }
        view->SetTextFlags(view->GetTextFlags() | DxDraw::TEXT_ANTIALIAS);
        const game::ChoiceItem item = game::LayoutChoiceItem(u"灯台へ行く", 1);
        const DxDraw::RECT area = game::ChoiceItemArea(item);
        auto typed = [&](uint32_t colour) {
            view->Fill(&area, 0, 0);
            view->SetCursor(item.x, item.y);
            view->DrawTextNow(colour, 0, item.text);
            return AreaBytes(*view, area);
        };
        const std::vector<uint8_t> white = typed(game::kChoiceColour);
        const std::vector<uint8_t> red = typed(game::kChoiceHoverColour);
        ASSERT_NE(white, red);
        game::ChoiceText lines(*view, {game::LayoutChoiceItem(u"港へ行く", 0), item});
        lines.DrawAll();
        EXPECT_EQ(AreaBytes(*view, area), white);
        lines.Show(1, true);
        EXPECT_EQ(AreaBytes(*view, area), red);
        lines.Show(1, false);
        EXPECT_EQ(AreaBytes(*view, area), white);

        // 30 full-width characters are 960 pixels: clipped at the view's edges, not
        // wrapped onto the next line.
        game::ChoiceText wide(*view, {game::LayoutChoiceItem(std::u16string(30, u'霧'), 0)});
        wide.DrawAll();
        auto inked = [&](const DxDraw::RECT& rect) {
            const std::vector<uint8_t> bytes = AreaBytes(*view, rect);
            for (size_t i = 3; i < bytes.size(); i += 4)
                if (bytes[i] != 255) return true;
            return false;
        };
        EXPECT_TRUE(inked(DxDraw::RECT{0, 0, 16, 32})) << "the line reaches the left edge";
        EXPECT_TRUE(inked(DxDraw::RECT{704, 0, 720, 32})) << "and the right edge";
        EXPECT_FALSE(inked(DxDraw::RECT{0, 33, 720, 126})) << "nothing wrapped below";
    }
    port::Stop();
}

class ChoiceTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        auto* system = new DxDraw::DxSurface32();
        system->Create(800, 816);
        system->Fill(nullptr, 0x203040, 255);
        game::SetSystemPicture(system);
        DxDraw::DxFont* probe = new DxDraw::DxFont();
        m_hasFont = probe->SetFont(u"ＭＳ 明朝", 32);
        probe->Release();
    }
    void TearDown() override {
        game::SetSystemPicture(nullptr);
        StageTest::TearDown();
    }
    // The panel and the text view of the choice waiting now, the last two views of the
    // message window's layer (null when none).
    static DxDraw::DxSprite* Panel() { return dynamic_cast<DxDraw::DxSprite*>(View(2)); }
    static DxDraw::DxSurfaceSprite32* TextView() { return dynamic_cast<DxDraw::DxSurfaceSprite32*>(View(1)); }
    // At each frame the choice waits: the pointer goes to the next point; at the last one
    // the left button is pressed.
    static void PointAt(std::vector<std::pair<int, int>> points) {
        static std::vector<std::pair<int, int>> s_points;
        static size_t s_next;
        s_points = std::move(points);
        s_next = 0;
        s_onFrame = [](const StageFrame& frame) {
            if (!frame.waiting || s_next >= s_points.size()) return;
            lib::Input().cursorX = s_points[s_next].first;
            lib::Input().cursorY = s_points[s_next].second;
            if (++s_next == s_points.size()) lib::Input().Pressed = lib::kInputLeftButton;
        };
    }
    static std::string Script(const std::string& choices) {
        return "「どうする？」\n" + choices + "\n.LAB L0\n.SFS GOT0\n.END1\n\n.LAB L1\n.SFS GOT1\n.END1\n\n.LAB L2\n.SFS GOT2\n.END1\n";
    }

    bool m_hasFont = false;

private:
    // The view `fromTop` places below the top of the message window's layer (1 the top).
    static DxDraw::ssView* View(int fromTop) {
        if (!game::SceneBuilt()) return nullptr;
        DxDraw::DxDrawGroup* layer = game::SceneLayer(game::kMessageWindowLayer);
        const int index = layer->ChildCount() - fromTop;
        if (index < 0) return nullptr;
        DxDraw::ssView* view = layer->FirstChild();
        for (int i = 0; i < index; ++i) view = view->NextSibling();
        return view;
    }
};

TEST_F(ChoiceTest, ASingleLineIsChosenAnywhereAcrossThePanel) {
    static std::string s_panel;
    s_onFrame = nullptr;
    PointAt({{195, 150}, {195, 150}});
    auto point = s_onFrame;
    s_onFrame = [point](const StageFrame& frame) {
        if (frame.waiting && s_panel.empty()) {
            DxDraw::DxSprite* panel = Panel();
            s_panel = std::to_string(panel->Cell().width) + "x" + std::to_string(panel->Cell().height) + "@" +
                      std::to_string(int(panel->X())) + "," + std::to_string(int(panel->Y())) + " level " +
                      std::to_string(panel->Params().level);
        }
        point(frame);
    };
    s_panel.clear();
    EXPECT_EQ(RunScript(Script(".SEL L0 はい\n")), 1);
    EXPECT_EQ(s_panel, "584x40@108,148 level 128");
    EXPECT_EQ(s_log.storedScenes, std::vector<std::u16string>{u"GOT0"}) << "192 is inside a short line's rectangle";
    const std::vector<std::string> choices = TraceLines("choice");
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_NE(choices[0].find("\"items\":[\"はい\"],\"chosen\":0,\"label\":\"L0\""), std::string::npos) << choices[0];
}

TEST_F(ChoiceTest, TheLineUnderThePointerIsRedAndTheOthersWhite) {
    if (!m_hasFont) GTEST_SKIP() << "no Japanese font installed";
    static std::vector<std::string> s_colours;
    s_colours.clear();
    // Item 0, item 1, off every item, then item 2, which is clicked.
    PointAt({{400, 160}, {400, 200}, {10, 10}, {400, 240}, {400, 240}});
    auto point = s_onFrame;
    s_onFrame = [point](const StageFrame& frame) {
        if (frame.waiting) {
            std::string colours;
            for (int line = 0; line < 3; ++line) colours += LineColour(*TextView(), line);
            s_colours.push_back(colours);
        }
        point(frame);
    };
    EXPECT_EQ(RunScript(Script(".SEL L0 はい\n.SEL L1 いいえ\n.SEL L2 わからない\n")), 1);
    EXPECT_EQ(s_colours, (std::vector<std::string>{"WWW", "RWW", "WRW", "WWW", "WWR"}));
    EXPECT_EQ(s_log.storedScenes, std::vector<std::u16string>{u"GOT2"});
}

TEST_F(ChoiceTest, FourLinesAndAMissingLabelAreScriptErrorsOnTheirLines) {
    std::optional<ExceptionHandleT> error = RunFailing(Script(".SEL L0 あ\n.SEL L1 い\n.SEL L2 う\n.SEL L0 え\n"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, u"SEL: 選択肢が4個続いています。一度に選べるのは３つまでです。");
    EXPECT_EQ(error->line, 3) << "the first SEL's line";
    EXPECT_FALSE(game::SceneBuilt());

    PointAt({{400, 200}, {400, 200}});
    error = RunFailing(Script(".SEL L0 あ\n.SEL NOPE い\n"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, u"ラベルが見つかりません。[NOPE]");
    EXPECT_EQ(error->line, 4) << "the chosen SEL's own line";
}

TEST_F(ChoiceTest, TheMenuItemsAreOpenWhileItWaitsAndSkippingEnds) {
    static bool s_open;
    static int s_skip;
    game::Config().settings.textSkip2 = 1;
    s_beforeCommit = [](std::u16string_view) { game::SkipMode = game::kSkipByButton; };
    PointAt({{400, 160}, {400, 160}});
    auto point = s_onFrame;
    s_onFrame = [point](const StageFrame& frame) {
        if (frame.waiting) {
            s_open = !ui::Menu().IsGrayed(ui::kCmdDebugWindow) && !ui::Menu().IsGrayed(ui::kCmdSave);
            s_skip = game::SkipMode;
        }
        point(frame);
    };
    EXPECT_EQ(RunScript(Script(".SEL L0 あ\n")), 1);
    EXPECT_TRUE(s_open);
    EXPECT_EQ(s_skip, game::kSkipOff) << "TextSkip2 ends skipping at a choice";
    EXPECT_TRUE(ui::Menu().IsGrayed(ui::kCmdDebugWindow));
    EXPECT_TRUE(ui::Menu().IsGrayed(ui::kCmdSave));
}

TEST_F(ChoiceTest, ANewFontRedrawsTheLinesAndIsPassedOnToTheWindow) {
    static int s_step;
    static bool s_bitDuringWait;
    s_step = 0;
    game::SettingsChanged = 0;
    s_onFrame = [](const StageFrame& frame) {
        if (!frame.waiting) return;
        if (s_step == 0) game::SettingsChanged |= game::kSettingsChangedFont;
        if (s_step == 1) s_bitDuringWait = (game::SettingsChanged & game::kSettingsChangedFont) != 0;
        lib::Input().cursorX = 400;
        lib::Input().cursorY = 160;
        if (s_step == 2) lib::Input().Pressed = lib::kInputLeftButton;
        ++s_step;
    };
    EXPECT_EQ(RunScript(Script(".SEL L0 あ\n")), 1);
    EXPECT_FALSE(s_bitDuringWait) << "the choice took the change";
    EXPECT_NE(game::SettingsChanged & game::kSettingsChangedFont, 0u) << "set again for the message window";
    game::SettingsChanged = 0;
}

// The debug window's jump, asked for while the choice waits, wins over the line clicked.
TEST_F(ChoiceTest, APendingDebugJumpIsTakenInsteadOfTheLabel) {
    game::DebugLevel = 1;
    PointAt({{400, 160}, {400, 160}});
    auto point = s_onFrame;
    s_onFrame = [point](const StageFrame& frame) {
        if (frame.waiting && game::CurrentScriptGroup()->DebugJumpPending == 0) {
            game::CurrentScriptGroup()->DebugJumpLabel = u"L2";
            game::CurrentScriptGroup()->DebugJumpPending = 1;
        }
        point(frame);
    };
    EXPECT_EQ(RunScript(Script(".SEL L0 あ\n.SEL L1 い\n")), 1);
    game::DebugLevel = 0;
    EXPECT_EQ(s_log.storedScenes, std::vector<std::u16string>{u"GOT2"});
    EXPECT_EQ(TraceLines("choice").size(), 1u) << "the choice was made all the same";
}

TEST_F(ChoiceTest, AControlCodeDuringTheWaitLeavesNothingBehind) {
    CensusOnControlCode(NodeKind::SEL);
    static int s_waited;
    s_waited = 0;
    // The third frame of the wait raises the code, as a menu request would.
    s_onFrame = [](const StageFrame& frame) {
        if (frame.waiting && ++s_waited == 3) throw ScriptException{kScriptBackToTitle};
    };
    EXPECT_EQ(RunScript(Script(".SEL L0 あ\n.SEL L1 い\n")), 1) << "the code reached the run";
    ASSERT_TRUE(s_census.has_value());
    EXPECT_EQ(s_census->messageLayer, 1) << "the message window alone: no panel and no text view left";
    EXPECT_EQ(s_census->stageLayer, 1);
    EXPECT_TRUE(ui::Menu().IsGrayed(ui::kCmdSave));
}

}  // namespace
}  // namespace game_test
