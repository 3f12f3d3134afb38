// The turn screen: the layouts by A010 … D010, the banner's caption, fades and holds, the
// buttons lit under the pointer, the value handed to the judge table, and the screen
// left clean when a control code (a menu request) arrives in any of its waits.
#include <gtest/gtest.h>

#include "game/debug_jump.h"
#include "game/turn_screen.h"
#include "lib/frame_input.h"
#include "stage_fixture.h"

namespace game_test {
namespace {

using TextScript::NodeKind;

// Joins the buttons as "key:left-right=value" with single spaces, so one string comparison checks
// keys, extents, values and order together.
std::string Layout(const std::vector<game::RouteButton>& buttons) {
    std::string text;
    for (const game::RouteButton& b : buttons) {
        if (!text.empty()) text += " ";
        text += lib::Utf16ToUtf8(b.key) + ":" + std::to_string(b.left) + "-" + std::to_string(b.right) + "=" +
                std::to_string(b.value);
    }
    return text;
}

TEST(TurnLayout, TheFourLayoutsByTheRouteVariables) {
    struct Case {
        int a, b, c, d;
        const char* layout;
    };
    // Either of the first two variables being nonzero merges A and B into AB with value 5; either
    // of the last two merges C and D into CD with value 6. The -3 row shows that a negative value
    // counts as nonzero too.
    const Case cases[] = {
        {0, 0, 0, 0, "A:36-206=1 B:222-392=2 C:408-578=3 D:594-764=4"},
        {0, 0, 1, 0, "A:36-206=1 B:222-392=2 CD:408-764=6"},
        {0, 0, 0, -3, "A:36-206=1 B:222-392=2 CD:408-764=6"},
        {1, 0, 0, 0, "AB:36-392=5 C:408-578=3 D:594-764=4"},
        {0, 2, 0, 0, "AB:36-392=5 C:408-578=3 D:594-764=4"},
        {1, 1, 1, 1, "AB:36-392=5 CD:408-764=6"},
    };
    for (const Case& c : cases) EXPECT_EQ(Layout(game::RouteLayout(c.a, c.b, c.c, c.d)), c.layout);
    // With a = 1 the first button is the merged one, so its rectangle runs from A's left edge, 36,
    // to B's right edge, 392.
    const game::RouteButton ab = game::RouteLayout(1, 0, 0, 0)[0];
    EXPECT_EQ(game::RouteButtonRect(ab), (DxDraw::RECT{36, 197, 392, 497}));
    EXPECT_EQ(game::RouteButtonPicture(ab, false), u"select/SEL_AB_0");
    EXPECT_EQ(game::RouteButtonPicture(ab, true), u"select/SEL_AB_1");
}

// A single digit gets one space in front, two digits fill the places, and a longer number is
// written whole rather than cut.
TEST(TurnLayout, TheCaptionPadsTheTurnToTwoPlaces) {
    EXPECT_EQ(game::TurnCaption(5), u"ターン 5");
    EXPECT_EQ(game::TurnCaption(12), u"ターン12");
    EXPECT_EQ(game::TurnCaption(100), u"ターン100");
}

class TurnScreenTest : public StageTest {
protected:
    // Single-pixel pictures are enough here, since the tests look at positions, sizes and choices
    // and not at the drawing. The table in iv.txt pairs each value n from 1 to 6 with the label
    // Rn, which is how a button's value becomes a place in the script.
    void SetUp() override {
        StageTest::SetUp();
        const Rgba grey{90, 90, 90, 255};
        for (std::string name : {"turnbg", "select/selbg"}) WritePng(name + ".png", {grey});
        for (std::string key : {"A", "B", "C", "D", "AB", "CD"})
            for (std::string lit : {"0", "1"}) WritePng("select/SEL_" + key + "_" + lit + ".png", {grey});
        std::string iv(20, '\n');
        for (int n = 1; n <= 6; ++n) iv += "#" + std::to_string(n) + "\nR" + std::to_string(n) + "\n";
        WriteText("iv.txt", iv);
    }
    // A script that sets the variables, shows the turn screen and marks the route taken.
    static std::string Script(const std::string& variables) {
        // The variable lines go straight in front of .SSL, so a non-empty argument must end with
        // its own newline.
        std::string script = variables + ".SSL 0\n";
        // Each label stores a scene name of its own and ends the run: value 5 leads to R5, which
        // leaves ROUTE5 in s_log.storedScenes.
        for (int n = 1; n <= 6; ++n) script += "\n.LAB R" + std::to_string(n) + "\n.SFS ROUTE" + std::to_string(n) + "\n.END1\n";
        return script;
    }
    // Once the buttons wait for the player: the pointer goes to (x, y), and a frame later
    // the left button is pressed there.
    static void ClickWhenTheButtonsWait(int x, int y) {
        // The hook runs after this function has returned, so what it reads is static. Every call
        // starts the step count again and replaces the hook set before it.
        static int s_x, s_y, s_step;
        s_x = x;
        s_y = y;
        s_step = 0;
        s_onFrame = [](const StageFrame& frame) {
            if (!frame.waiting) return;
            lib::Input().cursorX = s_x;
            lib::Input().cursorY = s_y;
            // Only waiting frames count. The first two (s_step 0 and 1) just place the pointer,
            // the third presses the button, and later ones do not press again.
            if (s_step++ == 2) lib::Input().Pressed = lib::kInputLeftButton;
        };
    }
    // The overlay's views besides the two curtains, at the route choice.
    static std::vector<DxDraw::DxSprite*> ScreenViews() {
        std::vector<DxDraw::DxSprite*> views;
        // Hooks may run on frames before the scene exists; they get an empty list then.
        if (!game::SceneBuilt()) return views;
        // Both curtains are asked for before the walk, so that making them cannot change the child
        // list while it is being counted through.
        const DxDraw::ssView* black = game::OverlayBlackSprite();   // made on first request
        const DxDraw::ssView* white = game::OverlayWhiteSprite();
        DxDraw::ssView* view = game::OverlayGroup()->FirstChild();
        // Child order is kept, and the callers rely on it: at the route choice the backdrop is at
        // index 0 and the buttons follow from left to right.
        for (int i = 0; i < game::OverlayGroup()->ChildCount(); ++i, view = view->NextSibling())
            if (view != black && view != white) views.push_back(dynamic_cast<DxDraw::DxSprite*>(view));
        return views;
    }
};

TEST_F(TurnScreenTest, ClickingTheWideButtonGivesFiveToTheJudgeTable) {
    static std::vector<std::string> s_positions;
    s_positions.clear();
    ClickWhenTheButtonsWait(100, 300);
    // The click hook is copied and called from the new one, because assigning s_onFrame replaces
    // it.
    auto click = s_onFrame;
    s_onFrame = [click](const StageFrame& frame) {
        // Only the first waiting frame that finds views is recorded; after that the list is no
        // longer empty.
        if (frame.waiting && s_positions.empty()) {
            for (DxDraw::DxSprite* sprite : ScreenViews())
                s_positions.push_back(std::to_string(int(sprite->X())) + "," + std::to_string(int(sprite->Y())));
        }
        click(frame);
    };
    EXPECT_EQ(RunScript(Script(".PST A010 = 1\n")), 1);
    EXPECT_EQ(s_positions, (std::vector<std::string>{"0,0", "36,197", "408,197", "594,197"}))
        << "the backdrop, then AB, C, D";
    EXPECT_EQ(s_log.storedScenes, std::vector<std::u16string>{u"ROUTE5"});
    const std::vector<std::string> turns = TraceLines("turn");
    // Exactly one turn line may be traced, and it must carry the value of the clicked button: x =
    // 100 lies in AB, 36 to 392, hence 5.
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_NE(turns[0].find("\"value\":5"), std::string::npos) << turns[0];
}

// The lit pictures are two pixels wide, the normal ones one: the sprites tell which they show.
TEST_F(TurnScreenTest, TheButtonUnderThePointerShowsItsSecondPicture) {
    const Rgba grey{90, 90, 90, 255};
    // Overwrites the one-pixel lit pictures from SetUp. The normal ones stay as they are, so the
    // surface width tells the two apart.
    for (std::string key : {"A", "B", "C", "D"}) WritePng("select/SEL_" + key + "_1.png", {grey, grey});
    static std::vector<std::string> s_shown;
    static int s_step;
    s_shown.clear();
    s_step = 0;
    // Each marked frame shows what the pointer set at the one before lit: C, then D, then
    // nothing (off every button), then B, which is clicked.
    s_onFrame = [](const StageFrame& frame) {
        if (!frame.waiting) return;
        std::string shown;
        const std::vector<DxDraw::DxSprite*> views = ScreenViews();
        // Starts at 1 to leave out the backdrop. The string has one digit per button in the order
        // A, B, C, D, so "0010" means that C alone is lit.
        for (size_t i = 1; i < views.size(); ++i) shown += views[i]->Surface()->Width() == 2 ? "1" : "0";
        s_shown.push_back(shown);
        // The state is recorded before the pointer moves, so each point shows up one frame later:
        // 450 lies in C (408-578) and gives the second entry, "0010"; 650 lies in D (594-764) and
        // gives the third, "0001".
        const int points[][2] = {{450, 300}, {650, 300}, {10, 10}, {300, 300}, {300, 300}};
        // Any frame after the fifth keeps the last point, which also keeps the index inside the
        // array.
        const int i = std::min(s_step, 4);
        lib::Input().cursorX = points[i][0];
        lib::Input().cursorY = points[i][1];
        if (s_step == 4) lib::Input().Pressed = lib::kInputLeftButton;
        ++s_step;
    };
    auto error = RunFailing(Script(""));
    ASSERT_FALSE(error.has_value()) << lib::Utf16ToUtf8(error->message) << Diagnostics();
    EXPECT_EQ(s_shown, (std::vector<std::string>{"0000", "0010", "0001", "0000", "0100"}));
    EXPECT_EQ(s_log.storedScenes, std::vector<std::u16string>{u"ROUTE2"});
}

TEST_F(TurnScreenTest, TheBannerFadesInHoldsTwoSecondsFadesOutAndAClickCutsTheHoldShort) {
    static std::vector<int> s_levels;
    static std::vector<std::string> s_banner;
    auto watchBanner = [](const StageFrame& frame) {
        const std::vector<DxDraw::DxSprite*> views = ScreenViews();
        // Two views outside the wait are the backdrop and the banner. The route choice has more
        // views, as its buttons join the backdrop.
        if (views.size() == 2 && !frame.waiting) {
            s_levels.push_back(views[1]->Params().level);
            auto* banner = dynamic_cast<DxDraw::DxSurfaceSprite32*>(views[1]);
            s_banner.push_back(std::to_string(banner->Width()) + "x" + std::to_string(banner->Height()) + "@" +
                               std::to_string(int(banner->X())) + "," + std::to_string(int(banner->Y())));
        }
    };
    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "a click in the hold" : "no click");
        s_levels.clear();
        s_banner.clear();
        s_watch.clear();
        ClickWhenTheButtonsWait(100, 300);
        auto choose = s_onFrame;
        // The hook reads this flag frame by frame, so it is static like the records, and it is set
        // anew for both rounds.
        static bool s_click;
        s_click = click;
        s_onFrame = [choose, watchBanner](const StageFrame& frame) {
            watchBanner(frame);
            // Ten frames into the hold (18 fade frames first).
            if (s_click && s_levels.size() == 28) lib::Input().Pressed = lib::kInputLeftButton;
            choose(frame);
        };
        RunScript(Script(".PST TURN = 4\n"));
        ASSERT_FALSE(s_banner.empty());
        // The caption shows TURN plus one. Three wide characters of 2 units, a space and a digit
        // make 8 units, at 16 pixels each 128. The position centres the banner on 800x600: 336 +
        // 128 + 336 = 800 and 284 + 32 + 284 = 600.
        EXPECT_EQ(s_banner.front(), "128x32@336,284") << "ターン 5 is 8 units wide";
        std::vector<int> fadeIn(s_levels.begin(), s_levels.begin() + 18);
        std::vector<int> expected;
        // From 0 to 255 in steps of 15 gives 18 levels, one per frame, which is where the 18 in
        // the slices and in the click's frame number comes from.
        for (int level = 0; level <= 255; level += 15) expected.push_back(level);
        EXPECT_EQ(fadeIn, expected);
        // Counting starts behind the fade-in, whose last frame is at 255 as well. With the click
        // at record 28, ten full-level frames are in by then and one more follows, hence 11.
        const int held = static_cast<int>(std::count(s_levels.begin() + 18, s_levels.end(), 255));
        if (click) {
            EXPECT_EQ(held, 11) << "the hold ended at the click";
        } else {
            EXPECT_EQ(held, 121) << "2,000 ms of frames after the last fade-in frame";
        }
        EXPECT_EQ(s_levels.back(), 0) << "faded out";
    }
}

TEST_F(TurnScreenTest, APendingDebugJumpIsTakenInsteadOfTheJudgeTable) {
    // The level is global, so it is set back to 0 after the run and does not reach other tests.
    game::DebugLevel = 1;
    ClickWhenTheButtonsWait(100, 300);
    auto click = s_onFrame;
    s_onFrame = [click](const StageFrame& frame) {
        // The jump is requested only once the buttons wait, and the click still follows. That
        // click lands on A, whose value 1 would lead to ROUTE1, so ROUTE6 proves that the jump
        // won.
        if (frame.waiting && game::CurrentScriptGroup()->DebugJumpPending == 0) {
            game::CurrentScriptGroup()->DebugJumpLabel = u"R6";
            game::CurrentScriptGroup()->DebugJumpPending = 1;
        }
        click(frame);
    };
    EXPECT_EQ(RunScript(Script("")), 1);
    game::DebugLevel = 0;
    EXPECT_EQ(s_log.storedScenes, std::vector<std::u16string>{u"ROUTE6"});
}

TEST_F(TurnScreenTest, AControlCodeInEachWaitLeavesNothingBehind) {
    CensusOnControlCode(NodeKind::SSL);
    // Frames counted from the run's start: the fade to black, the banner's fade, its hold,
    // its fade out, the last hold, the route choice.
    for (int frame : {20, 140, 150, 300, 315, 335, 400}) {
        SCOPED_TRACE(frame);
        // Emptied for each round, so that a census left from the round before cannot satisfy the
        // check below. The frame counter restarts for the same reason: the listed numbers count
        // from the start of each run.
        s_census.reset();
        s_frameCount = 0;
        ThrowAtFrame(frame);
        EXPECT_EQ(RunScript(Script("")), 1);
        ASSERT_TRUE(s_census.has_value());
        EXPECT_EQ(s_census->overlay, 2) << "only the two curtains stay";
        EXPECT_EQ(s_census->stageLayer, 1);
        EXPECT_EQ(s_census->stageFlags, DxDraw::BLT_COPY);
        ThrowAtFrame(0);
    }
}

}  // namespace
}  // namespace game_test
