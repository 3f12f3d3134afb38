// Headless events and raw input as the input script sets them.
#include "../common/headless_fixture.h"
#include "port/input_keys.h"

using InputTest = HeadlessTest;

// WaitEvent and PollEvent take from the same queue: the wait removes the first event and the polls
// go on with the second. Nothing else pushes events here, so a wait that blocked on the empty
// queue would hang the test.
TEST_F(InputTest, EventsComeOutInOrderAndWaitingNeverBlocks) {
    port::headless::PushEvent({port::EventType::Deactivate});
    port::headless::PushEvent({port::EventType::Char, {}, u'あ'});
    port::headless::PushEvent({port::EventType::Expose, {0, 0, 800, 600}});
    port::Event event;
    ASSERT_TRUE(port::WaitEvent(event));
    EXPECT_EQ(event.type, port::EventType::Deactivate);
    ASSERT_TRUE(port::PollEvent(event));
    EXPECT_EQ(event.type, port::EventType::Char);
    EXPECT_EQ(event.ch, u'あ');
    ASSERT_TRUE(port::PollEvent(event));
    EXPECT_EQ(event.type, port::EventType::Expose);
    EXPECT_EQ(event.rect.right, 800);
    EXPECT_FALSE(port::PollEvent(event));
    EXPECT_FALSE(port::WaitEvent(event)) << "an empty queue does not block";
}

TEST_F(InputTest, RawStateHoldsUntilChangedAndWheelStepsAreReadOnce) {
    port::headless::SetKey(port::dik::kReturn, true);
    port::headless::SetKey(port::dik::kRControl, true);
    port::headless::SetButton(0, true);
    port::headless::SetCursor(640, 480);
    port::headless::AddWheel(2);
    port::headless::AddWheel(-3);
    port::RawInput input;
    port::ReadRawInput(input);
    // The key codes are written as numbers here to pin the named constants to the indexes of the
    // state array. A held key or button reads as 0x80, a free one as 0.
    EXPECT_EQ(input.keys[0x1C], 0x80);
    EXPECT_EQ(input.keys[0x9D], 0x80);
    EXPECT_EQ(input.keys[port::dik::kEscape], 0);
    EXPECT_EQ(input.buttons[0], 0x80);
    EXPECT_EQ(input.buttons[1], 0);
    EXPECT_EQ(input.cursorX, 640);
    EXPECT_EQ(input.cursorY, 480);
    // Steps add up with their sign between reads: 2 - 3 = -1.
    EXPECT_EQ(input.wheel, -1);

    port::headless::SetKey(port::dik::kReturn, false);
    port::headless::SetKey(300, true);     // out of range: ignored
    port::headless::SetButton(3, true);    // likewise
    // Reads into the same structure as before, so the old 0x80 and -1 must be overwritten, not
    // left or added to.
    port::ReadRawInput(input);
    EXPECT_EQ(input.keys[0x1C], 0);
    EXPECT_EQ(input.keys[0x9D], 0x80) << "held keys stay held";
    EXPECT_EQ(input.buttons[0], 0x80);
    EXPECT_EQ(input.wheel, 0) << "wheel steps are counted since the last read";
}

TEST_F(InputTest, HeadlessWindowShowsOnlyPresentedRectangles) {
    ASSERT_TRUE(port::OpenWindow(u"Orvessa 体験版", 4, 3));
    // A 4 x 3 picture, rows bottom-up: byte 0 of pixel (x, y) holds 10 * y + x.
    std::vector<uint8_t> bits(4 * 3 * 4, 0);
    // The top row is stored last: pixel (1, 0) lies at byte ((3 - 1 - 0) * 4 + 1) * 4 = 36.
    auto at = [&](int x, int y) { return bits.data() + ((3 - 1 - y) * 4 + x) * 4; };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) *at(x, y) = uint8_t(10 * y + x);
    port::PixelView picture{bits.data(), 4, 3, 16};
    port::Rect rect{1, 0, 3, 2};  // columns 1-2 of the top two rows
    port::Present(picture, &rect, 1);
    port::PixelView screen = port::headless::Screen();
    ASSERT_EQ(screen.width, 4);
    ASSERT_EQ(screen.height, 3);
    // The screen is read with the same flip, so its rows run bottom-up as well.
    auto shown = [&](int x, int y) { return screen.bits[((3 - 1 - y) * 4 + x) * 4]; };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // The right and bottom edges are exclusive. The screen shows 1, 2, 11 and 12 inside
            // the rectangle, while pixel (3, 2), which is 23 in the picture, stays 0.
            bool inside = x >= 1 && x < 3 && y < 2;
            EXPECT_EQ(shown(x, y), inside ? 10 * y + x : 0) << x << "," << y;
        }
    EXPECT_TRUE(port::SetFullScreen(true));
    EXPECT_TRUE(port::IsFullScreen());
    // False is the mode now in force, not a failure: the result follows the state asked for, as
    // true did above.
    EXPECT_FALSE(port::SetFullScreen(false));
}
