// Headless message boxes: answered from the queue in order; a box with no answer queued
// ends the run with exit code 2 and names the box's title and text.
#include "../common/headless_fixture.h"

using MessageBoxTest = HeadlessTest;

// Yes and No differ from call to call, so an answer taken from the wrong end of the queue fails at
// the first box.
TEST_F(MessageBoxTest, AnswersComeFromTheQueueInOrder) {
    port::headless::QueueAnswer(port::MsgAnswer::No);
    port::headless::QueueAnswer(port::MsgAnswer::Yes);
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    EXPECT_EQ(port::headless::QueuedAnswers(), 3u);
    EXPECT_EQ(port::MessageBox(u"終了", u"終了してもよろしいですか？", port::MsgButtons::YesNo,
                               port::MsgIcon::Question, 1),
              port::MsgAnswer::No);
    EXPECT_EQ(port::MessageBox(u"確認", u"?", port::MsgButtons::YesNo, port::MsgIcon::Question),
              port::MsgAnswer::Yes);
    // Each box uses up one answer: three queued less two boxes leaves 1.
    EXPECT_EQ(port::headless::QueuedAnswers(), 1u);
    EXPECT_EQ(port::MessageBox(u"エラー", u"!", port::MsgButtons::Ok, port::MsgIcon::Error),
              port::MsgAnswer::Ok);
    EXPECT_EQ(port::headless::QueuedAnswers(), 0u);
}

TEST_F(MessageBoxTest, RestartClearsTheQueue) {
    // This answer is left unread, so the zero below can only come from the restart.
    port::headless::QueueAnswer(port::MsgAnswer::Yes);
    port::Stop();
    ASSERT_TRUE(port::Start({port::BackendKind::Headless, {}}));
    EXPECT_EQ(port::headless::QueuedAnswers(), 0u);
}

TEST_F(MessageBoxTest, UnansweredBoxEndsTheRunNamingTitleAndText) {
    // The threadsafe style runs the test binary afresh for the child instead of continuing from a
    // bare fork, so threads in the parent cannot upset it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The box runs in the child process, whose stderr must match the pattern; the full-width
    // question mark is no regex operator.
    EXPECT_EXIT(port::MessageBox(u"終了", u"終了してもよろしいですか？", port::MsgButtons::YesNo,
                                 port::MsgIcon::Question, 1),
                ::testing::ExitedWithCode(2), "title \"終了\", text \"終了してもよろしいですか？\"");
}
