// Parsing the input script: every command, and the line and message of malformed lines.
#include <gtest/gtest.h>

#include "app/input.h"
#include "app/input_script.h"

namespace app {
namespace {

// Feeds literal scripts to ParseInputScript and checks the commands or the single error that comes
// back. A good script leaves the error unset and gives one command for each line that is neither
// blank nor a comment, in script order, each with its line number and the fields its kind uses. A
// malformed script must give the exact line and message, so a change of wording in the parser has
// to be made here as well.
TEST(InputScriptParse, EveryCommand) {
    std::optional<InputScriptError> error;
    auto commands = ParseInputScript(
        "# a comment\n"
        "sync\nsync 10\nwait 250\nframes 3\nmove -5 600\nclick\nclick 10 20\nrclick 1 2\n"
        "press LCtrl\nrelease lbutton\ntap KP7\nwheel -3\ntype なまえ Abc\nmenu 40003\n"
        "answer yes\nanswer No\nshot out dir/a.png\nclose\n\n   \n"
        "type  a b \r\ntype   \n",
        error);
    ASSERT_FALSE(error) << error->message;
    // The script has 23 lines; the comment, the empty line and the line of three spaces give no
    // command, which leaves 20. The check is an ASSERT because the lines below index up to 19.
    ASSERT_EQ(commands.size(), 20u);
    EXPECT_EQ(commands[0].a, kDefaultSyncFrames);
    EXPECT_EQ(commands[0].line, 2);
    EXPECT_EQ(commands[1].a, 10);
    EXPECT_EQ(commands[2].kind, InputCommandKind::Wait);
    EXPECT_EQ(commands[4].a, -5);
    EXPECT_EQ(commands[4].b, 600);
    EXPECT_FALSE(commands[5].hasPosition);
    EXPECT_TRUE(commands[6].hasPosition);
    EXPECT_EQ(commands[8].a, dik::kLControl);
    EXPECT_EQ(commands[9].a, kRawLeftButton);
    EXPECT_EQ(commands[10].kind, InputCommandKind::Tap);
    EXPECT_EQ(commands[10].a, dik::kNumpad7);
    EXPECT_EQ(commands[12].text, "なまえ Abc");
    EXPECT_EQ(commands[13].a, 40003);
    EXPECT_EQ(commands[14].answer, port::MsgAnswer::Yes);
    EXPECT_EQ(commands[15].answer, port::MsgAnswer::No);
    EXPECT_EQ(commands[16].text, "out dir/a.png");
    EXPECT_EQ(commands[17].kind, InputCommandKind::Close);
    EXPECT_EQ(commands[17].line, 19);
    // One space after `type` is the separator and the rest is text, so two spaces before the a
    // leave one, and three spaces alone leave two.
    EXPECT_EQ(commands[18].text, " a b ") << "the typed text keeps its spaces, not the line's CR";
    EXPECT_EQ(commands[19].text, "  ") << "spaces alone are a text, as a recording may hold";
}

TEST(InputScriptParse, DialogCommands) {
    std::optional<InputScriptError> error;
    auto commands = ParseInputScript(
        "dialog select 3\ndialog set name  Hero Name \ndialog press ｷｬﾝｾﾙ\ndialog set volume 0\n"
        "dialog press Save as\n", error);
    ASSERT_FALSE(error) << error->message;
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].kind, InputCommandKind::Dialog);
    EXPECT_EQ(commands[0].dialog, DialogCommand::Select);
    EXPECT_EQ(commands[0].a, 3);
    EXPECT_EQ(commands[1].dialog, DialogCommand::Set);
    EXPECT_EQ(commands[1].text, "name");
    // Unlike the text of `type`, the value loses its outer spaces: a second one before Hero and
    // one after Name. The inner space stays.
    EXPECT_EQ(commands[1].value, "Hero Name") << "the value is the rest of the line";
    EXPECT_EQ(commands[2].dialog, DialogCommand::Press);
    EXPECT_EQ(commands[2].text, "ｷｬﾝｾﾙ");
    EXPECT_EQ(commands[3].value, "0");
    EXPECT_EQ(commands[4].text, "Save as");
}

TEST(InputScriptParse, MalformedLinesNameTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"sync\nfly 3\n", 2, "unknown command 'fly'"},
        {"frames\n", 1, "frames takes 1 argument(s), got 0"},
        {"frames -1\n", 1, "frame count must be at least 0"},
        {"sync 0\n", 1, "frame count must be at least 1"},
        {"wait 10ms\n", 1, "milliseconds is not a number: '10ms'"},
        {"click 5\n", 1, "click takes no argument or X Y"},
        {"press Space\n", 1, "unknown key 'Space'"},
        {"tap LButton\n", 1, "unknown key 'LButton'"},
        {"answer maybe\n", 1, "unknown answer 'maybe'"},
        {"# c\n\ntype \n", 3, "type needs a text"},
        {"close now\n", 1, "close takes 0 argument(s), got 1"},
        {"menu 0\n", 1, "menu command must be at least 1"},
        {"shot\n", 1, "shot needs a file name"},
        {"dialog\n", 1, "dialog takes select N, set NAME VALUE or press CAPTION, not ''"},
        {"dialog open\n", 1, "dialog takes select N, set NAME VALUE or press CAPTION, not 'open'"},
        {"dialog select\n", 1, "dialog select takes 1 argument(s), got 0"},
        {"dialog select -1\n", 1, "row must be at least 0"},
        {"dialog set\n", 1, "dialog set needs a control name and a value"},
        {"dialog press \n", 1, "dialog press needs a caption"},
    };
    for (const Case& c : cases) {
        // A fresh error for each case, so a message left by the case before cannot pass for this
        // one.
        std::optional<InputScriptError> error;
        auto commands = ParseInputScript(c.text, error);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
        EXPECT_EQ(error->message, c.message) << c.text;
        EXPECT_TRUE(commands.empty());
    }
}

}  // namespace
}  // namespace app
