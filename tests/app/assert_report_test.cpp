// The game's assertion report and the fatal error's box: their texts, and what each
// answer of the assertion box does.
#include <gtest/gtest.h>

#include "app/assert_report.h"
#include "app/fatal_report.h"
#include "lib/assert.h"
#include "lib/errors.h"
#include "port/port.h"

namespace app {
namespace {

TEST(AssertReport, TheTextNamesTheExpressionTheSourceAndTheFurtherText) {
    EXPECT_EQ(AssertReportText("count < 60", "script/scr_gui", 812, nullptr),
              u"Assert(count < 60);\nFile script/scr_gui, line 812.");
    EXPECT_EQ(AssertReportText("face", "script/scr_gui", 90, "BackLog"),
              u"Assert(face);\nFile script/scr_gui, line 90.  BackLog");
}

// Abort ends the game as a fatal error of "misc" line 55 with the box's text; retry acts
// as ignore without a debugger; ignore goes on.
TEST(AssertReport, AbortIsFatalRetryAndIgnoreGoOn) {
    port::StartOptions options;
    options.backend = port::BackendKind::Headless;
    ASSERT_TRUE(port::Start(options));
    ASSERT_FALSE(port::DebuggerAttached()) << "the retry case assumes no debugger";
    InstallAssertReport();
    struct Case {
        port::MsgAnswer answer;
        bool fatal;
    };
    for (Case c : {Case{port::MsgAnswer::Abort, true}, Case{port::MsgAnswer::Retry, false},
                   Case{port::MsgAnswer::Ignore, false}}) {
        port::headless::QueueAnswer(c.answer);
        bool wentOn = false;
        try {
            TAMSEL_ASSERT_TEXT(1 == 2, "script/scr_gui", 7, "BackLog");
            wentOn = true;
        } catch (const ExceptionHandleT& error) {
            EXPECT_TRUE(c.fatal);
            EXPECT_STREQ(error.source, "misc");
            EXPECT_EQ(error.line, 55);
            EXPECT_EQ(error.message, u"Assert(1 == 2);\nFile script/scr_gui, line 7.  BackLog");
            EXPECT_NE(error.type, kExceptionOrderlyEnd);
        }
        EXPECT_EQ(wentOn, !c.fatal);
        EXPECT_EQ(port::headless::QueuedAnswers(), 0u) << "the box was shown";
    }
    lib::SetAssertHandler(nullptr);
    port::Stop();
}

TEST(FatalReport, TheBoxTextHasTheFieldsOfTheError) {
    int object = 0;
    ExceptionHandleT error{0, "_start.txt", 12, &object, u"ラベルが見つかりません。[X]"};
    std::u16string text = FatalBoxText(error);
    EXPECT_EQ(text.rfind(u"Type: 0\r\nSource: _start.txt\r\nLine: 12\r\nPtr: 0x", 0), 0u);
    EXPECT_NE(text.find(u"\r\nMessage: ラベルが見つかりません。[X]"), std::u16string::npos);
}

}  // namespace
}  // namespace app
