// Input: the key table, edges, the repeat rule, the cursor-outside rule, the wheel and the
// typed-character bit, read through InputReader from raw states built in the tests.
#include <gtest/gtest.h>

#include <vector>

#include "app/input.h"

namespace app {
namespace {

constexpr uint64_t kStep = 100;   // repeat step in counter ticks

class InputReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        raw = port::RawInput{};
        raw.cursorX = 400;
        raw.cursorY = 300;
        reader.Start(kStep, 0);
    }
    // One reading `ticks` after the previous one.
    const lib::InputState& Read(uint64_t ticks = kStep) {
        now += ticks;
        reader.Read(raw, now, state);
        return state;
    }
    void Key(int code, bool down) { raw.keys[code] = down ? 0x80 : 0; }
    void Button(int index, bool down) { raw.buttons[index] = down ? 0x80 : 0; }

    InputReader reader;
    lib::InputState state;
    port::RawInput raw{};
    uint64_t now = 0;
};

TEST_F(InputReaderTest, HeldEnterPressesOnceAndRepeatsAtUpdates1And17ThenEvery4th) {
    Key(dik::kReturn, true);
    std::vector<int> repeats;
    for (int update = 1; update <= 30; ++update) {
        const lib::InputState& s = Read();
        EXPECT_EQ(s.Held, lib::kInputEnter);
        EXPECT_EQ(s.Pressed, update == 1 ? lib::kInputEnter : 0u) << "update " << update;
        if (s.Repeat & lib::kInputEnter) repeats.push_back(update);
    }
    EXPECT_EQ(repeats, (std::vector<int>{1, 17, 21, 25, 29}));
    Key(dik::kReturn, false);
    EXPECT_EQ(Read().Released, lib::kInputEnter);
    EXPECT_EQ(state.Held, 0u);
}

TEST_F(InputReaderTest, FramesFasterThanTheStepSeeRepeatOnlyAtUpdates) {
    Key(dik::kUp, true);
    EXPECT_EQ(Read(kStep).Repeat, lib::kInputUp);
    EXPECT_EQ(Read(kStep / 2).Repeat, 0u) << "no repeat update happened in this frame";
    EXPECT_EQ(Read(kStep / 2).Repeat, 0u) << "the second update of a held key is off";
}

// Frames a little early or late keep the step's pace; a long pause is not caught up.
TEST_F(InputReaderTest, RepeatUpdatesKeepTheStepsPaceAcrossJitterAndPauses) {
    Key(dik::kUp, true);
    // 60 frames alternately 20 ticks early and late against the step: when each takes
    // its update, the held key repeats at updates 1, 17, 21 … 57.
    std::vector<int> repeats;
    for (int frame = 1; frame <= 60; ++frame) {
        if (Read(kStep + (frame % 2 == 0 ? 20 : -20)).Repeat != 0) repeats.push_back(frame);
    }
    EXPECT_EQ(repeats, (std::vector<int>{1, 17, 21, 25, 29, 33, 37, 41, 45, 49, 53, 57}));
    // A pause of ten steps: one update, not ten, and then the pace again.
    Read(10 * kStep);
    EXPECT_EQ(Read(kStep / 2).Repeat, 0u) << "no burst after the pause";
}

TEST_F(InputReaderTest, KeyTableFoldsSharedBits) {
    struct Case {
        int key;
        uint32_t bit;
    } cases[] = {
        {dik::kLControl, lib::kInputSkip1}, {dik::kNumpad7, lib::kInputSkip1},
        {dik::kRControl, lib::kInputSkip2}, {dik::kNumpad9, lib::kInputSkip2},
        {dik::kNumpadEnter, lib::kInputEnter}, {dik::kNumpad0, lib::kInputEscape},
        {dik::kNumpad8, lib::kInputUp},        {dik::kNumpad6, lib::kInputRight},
        {dik::kF12, lib::kInputQuit},          {dik::kNumpad3, lib::kInputKeypad3},
    };
    for (const Case& c : cases) {
        Key(c.key, true);
        EXPECT_EQ(Read().Held, c.bit) << "scan code " << c.key;
        Key(c.key, false);
        Read();
    }
    Key(0x1E, true);   // A: not in the table
    EXPECT_EQ(Read().Held, 0u);
}

TEST_F(InputReaderTest, ClickOutsideTheClientAreaSetsNoMouseBitAndKeepsTheCursor) {
    raw.cursorX = 120;
    raw.cursorY = 80;
    Read();
    raw.cursorX = 800;
    Button(0, true);
    Key(dik::kEscape, true);
    const lib::InputState& s = Read();
    EXPECT_EQ(s.Held, lib::kInputEscape);
    EXPECT_EQ(s.Pressed, lib::kInputEscape);
    EXPECT_EQ(s.cursorX, 120);
    EXPECT_EQ(s.cursorY, 80);
    raw.cursorX = 799;
    raw.cursorY = 599;
    EXPECT_EQ(Read().Held & lib::kInputMouseButtons, lib::kInputLeftButton);
    EXPECT_EQ(state.cursorX, 799);
}

TEST_F(InputReaderTest, WheelAndTypedCharacterLastOneRead) {
    raw.wheel = -2;
    reader.OnChar(u'あ', 1, state);
    const lib::InputState& s = Read();
    EXPECT_EQ(s.wheel, -2);
    EXPECT_EQ(s.Held, lib::kInputCharTyped);
    EXPECT_EQ(s.typedChar, u'あ');
    raw.wheel = 0;
    EXPECT_EQ(Read().Held, 0u) << "the typed-character bit lasts one read";
    EXPECT_EQ(state.wheel, 0);
}

TEST_F(InputReaderTest, MouseButtonsAndReleaseOfARepeatingKeyResetsItsDelay) {
    Button(1, true);
    EXPECT_EQ(Read().Pressed, lib::kInputRightButton);
    Button(1, false);
    Read();
    Button(1, true);
    EXPECT_EQ(Read().Repeat, lib::kInputRightButton) << "a new press starts the repeat over";
}

}  // namespace
}  // namespace app
