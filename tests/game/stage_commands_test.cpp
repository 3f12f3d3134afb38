// The picture commands on small scripts: the fades frame by frame, the plain colours, the
// flashes, the stage records and the album, and the scene left clean when a control code
// (a menu request) arrives in any of their waits.
#include <gtest/gtest.h>

#include "game/settings.h"
#include "stage_fixture.h"

namespace game_test {
namespace {

using TextScript::NodeKind;

// Levels 0, step, 2·step … then 255.
std::vector<int> Rising(int step) {
    // The closing 255 is added by hand because the steps may miss it. Step 16 gives 0 to 240, 16
    // levels, and 255 makes 17; step 2 gives 0 to 254, 128 levels, and 255 makes 129. The loop
    // stops below 255, so the last level is not doubled.
    std::vector<int> levels;
    for (int level = 0; level < 255; level += step) levels.push_back(level);
    levels.push_back(255);
    return levels;
}

// Adds the pictures and two frame counters to the stage fixture. The tests read s_watch, the list
// of drawn frames, and s_frameCount, which they reset themselves between scripts run in one test.
class StageCommandsTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // All pictures are the same plain red, so the tests go by names, fade levels and records,
        // not by what a picture shows.
        const Rgba red{255, 0, 0, 255};
        for (const char* name : {"ABC0000.png", "ABC1000.png", "abc0000.png", "abc1000.png", "XYZ0000.png",
                                 "H010000.png", "a000300.png"})
            WritePng(name, {red, red});
    }
    // The frames run before the first message of a script that starts with it.
    int FramesBeforeFirstMessage() {
        static int s_at;
        // Set on each call because a static keeps its value. The -1 also means that no message has
        // been seen, so the hook notes only the first.
        s_at = -1;
        s_beforeCommit = [](std::u16string_view) {
            if (s_at < 0) s_at = s_frameCount;
        };
        RunScript("「x」\n");
        // Hook, frames and counter are reset here, so the caller's own script starts from an empty
        // state and its frame numbers compare with the returned one.
        s_beforeCommit = nullptr;
        s_watch.clear();
        s_frameCount = 0;
        return s_at;
    }
    static int CountStageFrames(uint32_t blend) {
        int count = 0;
        // Compares the whole flag value, so a frame that combines this blend with another flag is
        // not counted.
        for (const StageFrame& frame : s_watch) count += frame.stageFlags == blend;
        return count;
    }
};

TEST_F(StageCommandsTest, APictureFadesInOver17FramesAndOver129AfterAPlainColour) {
    RunScript(".GRP ABC0000\n「一」\n.GRP XYZ0000\n「二」\n");
    std::vector<int> expected = Rising(2);   // the run starts on a black stage
    const std::vector<int> picture = Rising(16);
    expected.insert(expected.end(), picture.begin(), picture.end());
    EXPECT_EQ(FadeLevels(), expected);
    EXPECT_EQ(Rising(16).size(), 17u);
    EXPECT_EQ(Rising(2).size(), 129u);

    // Without this the frames of the first script would be counted with those of the second.
    s_watch.clear();
    RunScript(".GRP ABC0000\n「一」\n.GRP BLACK\n.GRP XYZ0000\n「二」\n");
    const std::vector<int> slow = Rising(2);
    // The slow fade is expected twice: once because a run starts on a black stage, once because
    // BLACK comes before the second picture.
    expected = slow;
    expected.insert(expected.end(), slow.begin(), slow.end());
    EXPECT_EQ(FadeLevels(), expected) << "after BLACK the next picture comes in slowly";
    // These frames have the stage sprite itself fading out for BLACK. Frame k has level 255 - 2k,
    // so frame 127 stands at 1, and a last frame at 0 makes 129.
    std::vector<int> fadeOut;
    for (const StageFrame& frame : s_watch)
        if (frame.stageFlags == DxDraw::BLT_OPACITY) fadeOut.push_back(frame.stageLevel);
    ASSERT_EQ(fadeOut.size(), 129u);
    EXPECT_EQ(fadeOut.front(), 255);
    EXPECT_EQ(fadeOut[1], 253);
    EXPECT_EQ(fadeOut[127], 1);
    EXPECT_EQ(fadeOut.back(), 0);
    const std::vector<std::string> shows = TraceLines("show");
    // The trace is not cleared between the two scripts: each shows two pictures, and BLACK adds no
    // such line. Entry 3 is therefore XYZ0000 of the second script.
    ASSERT_EQ(shows.size(), 4u);
    EXPECT_NE(shows[3].find("\"frames\":129"), std::string::npos) << shows[3];
}

TEST_F(StageCommandsTest, WithoutEffectsColoursAndPicturesTakeOneFrame) {
    // Measured before displaySpeed is changed, with a script that has only a message. Whatever a
    // script needs beyond this number is the cost of its picture command.
    const int baseline = FramesBeforeFirstMessage();
    game::Config().settings.displaySpeed = 1;
    static int s_at;
    static int s_background;
    s_beforeCommit = [](std::u16string_view) {
        if (s_at < 0) s_at = s_frameCount;
        s_background = game::StageRecord(game::kStageBackground).kind;
    };
    for (const char* script : {".GRP black\n「x」\n", ".GRP Black\n「x」\n"}) {
        SCOPED_TRACE(script);
        s_watch.clear();
        s_frameCount = 0;
        s_at = -1;
        // A value no background uses here, so a hook that never ran cannot pass for a black
        // background.
        s_background = 99;
        RunScript(script);
        EXPECT_EQ(s_at, baseline + 1) << "black in one frame";
        EXPECT_EQ(s_background, game::kBackgroundBlack);
        EXPECT_EQ(CountStageFrames(DxDraw::BLT_OPACITY), 0) << "no fade";
    }

    // Effects are allowed again, so missing fades in the next script can come only from the skip
    // mode.
    game::Config().settings.displaySpeed = 0;
    s_watch.clear();
    s_beforeCommit = [](std::u16string_view) { game::SkipMode = game::kSkipByButton; };
    RunScript(".GRP ABC0000\n「x」\n.GRP BLACK\n.GRP XYZ0000\n「y」\n");
    EXPECT_TRUE(FadeLevels().empty()) << "skipping shows pictures at once";
    EXPECT_EQ(CountStageFrames(DxDraw::BLT_OPACITY), 0) << "and BLACK without its fade";
    const std::vector<std::string> shows = TraceLines("show");
    ASSERT_FALSE(shows.empty());
    EXPECT_NE(shows.back().find("\"frames\":0"), std::string::npos) << shows.back();
}

TEST_F(StageCommandsTest, TheAlbumTakesEachThreeLetterNameOnce) {
    // An entry is the first three letters in capitals: ABC0000 and abc1000 both give ABC, so three
    // pictures make two entries.
    RunScript(".GRP ABC0000\n.GRP abc1000\n.GRP XYZ0000\n「x」\n");
    EXPECT_EQ(s_log.storedAlbum, (std::vector<std::u16string>{u"ABC", u"XYZ"}));
    EXPECT_EQ(TraceLines("album").size(), 2u);
    // The next run starts from this list and not from the entries stored before. The lower-case
    // entry counts as held and keeps its spelling.
    s_log.loadedAlbum = {u"xyz"};
    RunScript(".GRP XYZ0000\n「x」\n");
    EXPECT_EQ(s_log.storedAlbum, (std::vector<std::u16string>{u"xyz"})) << "held already in another case";
}

TEST_F(StageCommandsTest, ChrClearsTheOverlayAndChlKeepsTheBackground) {
    static std::vector<std::pair<int, int>> s_kinds;
    static std::vector<std::u16string> s_names;
    s_kinds.clear();
    s_names.clear();
    s_beforeCommit = [](std::u16string_view) {
        s_kinds.emplace_back(game::StageRecord(game::kStageBackground).kind, game::StageRecord(game::kStageOverlay).kind);
        s_names.push_back(game::StageRecordName(game::kStageBackground) + u"|" + game::StageRecordName(game::kStageOverlay));
    };
    // Each pair is background and overlay at one message. CHL sets only the overlay; CHR becomes
    // the background with kind 3 and empties the overlay, so the second message sees {3, 0}. WHITE
    // clears the overlay as well and leaves no name. Names are kept in capitals however the script
    // writes them.
    RunScript(".GRP ABC0000\n.CHL a000300\n「1」\n.CHR a010300\n「2」\n.CHL a000300\n「3」\n.GRP WHITE\n「4」\n");
    EXPECT_EQ(s_kinds, (std::vector<std::pair<int, int>>{{2, 1}, {3, 0}, {3, 1}, {1, 0}}));
    EXPECT_EQ(s_names, (std::vector<std::u16string>{u"ABC0000|A000300", u"A010300|", u"A010300|A000300", u"|"}));
    const std::vector<std::string> pictures = TraceLines("picture");
    ASSERT_EQ(pictures.size(), 5u);
    EXPECT_NE(pictures[1].find("\"cmd\":\"CHL\",\"name\":\"A000300\""), std::string::npos) << pictures[1];
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(StageCommandsTest, FlashesAreHundredMillisecondsWithGapsAndLeaveTheStageWhite) {
    struct Case {
        const char* script;
        int flashes;
    };
    // The count may be a number or a variable set by PST. NONE has never been set and counts as 0,
    // which makes no flash but still leaves the stage white.
    for (Case c : {Case{".FLS 3\n", 3}, Case{".FLS 0\n", 0}, Case{".PST N = 2\n.FLS N\n", 2}, Case{".FLS NONE\n", 0}}) {
        SCOPED_TRACE(c.script);
        static uint32_t s_pixel;
        static int s_background;
        game::SetStageRecord(game::kStageBackground, 2, u"KEEP");
        s_beforeCommit = [](std::u16string_view) {
            // Reads the first pixel of the stage and masks off the top byte, so only the colour is
            // compared.
            s_pixel = *reinterpret_cast<const uint32_t*>(game::StageSprite()->Bits()) & 0xFFFFFF;
            s_background = game::StageRecord(game::kStageBackground).kind;
        };
        s_watch.clear();
        RunScript(std::string(c.script) + "「x」\n");
        std::vector<int> runs;   // lengths of the runs of flash frames and of gaps, in turn
        bool up = false;
        for (const StageFrame& frame : s_watch) {
            // A new run begins whenever the flash goes up or down. Frames before the first flash
            // open no run, so even entries are flashes and odd ones the gaps between them.
            if (frame.flashUp != up || runs.empty()) {
                if (frame.flashUp || !runs.empty()) runs.push_back(0);
                up = frame.flashUp;
            }
            if (!runs.empty()) ++runs.back();
        }
        if (!runs.empty() && !up) runs.pop_back();   // the frames after the last flash
        // Three flashes have two gaps between them, so five runs. Zero is handled apart because 2
        // * 0 - 1 is negative and would turn into a huge size_t.
        ASSERT_EQ(runs.size(), c.flashes == 0 ? 0u : size_t(2 * c.flashes - 1));
        // Six frames at 60 a second last 6 * 1000 / 60 = 100 ms; the gaps have the same length.
        for (int length : runs) EXPECT_EQ(length, 6) << "100 ms of frames at 60 a second";
        EXPECT_EQ(s_pixel, 0xFFFFFFu) << "the stage is white";
        EXPECT_EQ(s_background, 0) << "the run's start cleared the record; FLS does not set it";
    }
}

// A menu request arriving in a frame of each wait: the code passes on, and the wait has
// removed what it made and left the stage sprite opaque.
TEST_F(StageCommandsTest, AControlCodeDuringEachWaitLeavesNothingBehind) {
    // The frames a run needs before its first command are added to each case's frame, so the code
    // arrives inside the command's wait and not while the run is still starting.
    const int baseline = FramesBeforeFirstMessage();
    CensusOnControlCode(NodeKind::GRP);
    CensusOnControlCode(NodeKind::FLS);
    struct Case {
        const char* script;
        int frame;   // after the baseline
    };
    // The frames are chosen to fall inside different waits: 5 and 40 in fades, 3 in the first
    // flash, which lasts six frames, and 9 in the gap after it. If the length of a fade or flash
    // changes, these numbers have to be checked again.
    for (Case c : {Case{".GRP ABC0000\n「x」\n", 5}, Case{".GRP BLACK\n", 5}, Case{".GRP WHITE\n", 40},
                   Case{".FLS 2\n", 3}, Case{".FLS 2\n", 9}}) {
        SCOPED_TRACE(c.script);
        // Emptied for each case, so a census left by the case before cannot satisfy the check that
        // the code passed through this command.
        s_census.reset();
        s_frameCount = 0;
        ThrowAtFrame(baseline + c.frame, kScriptBackToTitle);
        EXPECT_EQ(RunScript(c.script), 1) << "the code reached the run: back to the title";
        ASSERT_TRUE(s_census.has_value()) << "the code passed through the command";
        EXPECT_EQ(s_census->stageLayer, 1) << "no fade sprite left";
        EXPECT_EQ(s_census->overlay, 2) << "no flash left";
        EXPECT_EQ(s_census->stageFlags, DxDraw::BLT_COPY) << "the stage sprite is not left half faded";
        ThrowAtFrame(0);
    }
}

}  // namespace
}  // namespace game_test
