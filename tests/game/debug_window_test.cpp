// The debug window over a compiled script: the line and stage texts it opens with, every
// message box of 表示, 変更 and ジャンプ, the jump it leaves for the next page break, and
// the lists of dialog 118.
#include <gtest/gtest.h>

#include "game/debug_window.h"
#include "game/script_state_app.h"
#include "game/stage_state.h"
#include "game_fixture.h"
#include "lib/errors.h"
#include "lib/text.h"
#include "port/port.h"
#include "script/variables.h"

namespace game_test {
namespace {

using namespace game;
using ui::DialogInput;

// Runs the debug window's model against a small compiled script and checks the texts it shows, the
// messages it gives and the state it leaves behind. SetUp compiles the script into m_group and
// puts the current node one step past the first. Each test then drives a DebugWindowModel as a
// user would, with Set for an edit field and Press for a button. The variable store and the stage
// records live outside the fixture, so they are cleared both before and after each test.
class DebugWindowTest : public ArchiveFolderTest {
protected:
    void SetUp() override {
        ArchiveFolderTest::SetUp();
        // HERE follows an empty line, which ends a page, while NOBREAK comes straight after a line
        // of text. The jump test needs one label of each kind.
        const std::string script = "あ\n\n.LAB HERE\nい\n\nう\n.LAB NOBREAK\n";
        const std::string cp932 = lib::Utf16ToCp932(lib::Utf8ToUtf16(script));
        try {
            // The tables come from iv.txt, with an empty first argument and no such file written
            // here; they are loaded before the script is compiled.
            m_group.LoadTables("", "iv.txt");
            m_group.Compile(cp932.c_str(), "test.txt");
        } catch (const ExceptionHandleT& e) {
            FAIL() << lib::Utf16ToUtf8(e.message);
        }
        // One step past the first node, so that there is a line before the current one for the
        // window to show.
        m_group.CurrentNode = m_group.First()->Next();
        TextScript::VariableStore().Clear();
        ClearStageRecords();
    }
    void TearDown() override {
        TextScript::VariableStore().Clear();
        ClearStageRecords();
        ArchiveFolderTest::TearDown();
    }

    ScriptStateGroup_App m_group;
};

TEST_F(DebugWindowTest, OpensWithTheLineBeforeTheCurrentNodeAndTheStageState) {
    DebugWindowModel model(m_group);
    EXPECT_EQ(model.Screen().line, std::to_string(m_group.CurrentNode->m_nLine - 1));
    struct Case {
        int record;
        uint8_t kind;
        std::u16string name;
        // One text per stage slot: background, character background, overlay, music, first loop,
        // second loop. An unused slot reads "-----".
        std::array<std::u16string, 6> texts;
    };
    // After a clear the background still reads "Black", which is why the overlay, music and loop
    // cases expect it in the first slot. A loop slot shows its name only for the looping kind:
    // "ONCE" with kind 1 stays "-----", while "RAIN" becomes "RAIN (Loop)".
    const std::u16string none = u"-----";
    const Case cases[] = {
        {kStageBackground, kBackgroundBlack, u"", {u"Black", none, none, none, none, none}},
        {kStageBackground, kBackgroundWhite, u"", {u"White", none, none, none, none, none}},
        {kStageBackground, kBackgroundLayered, u"BG01", {u"BG01", none, none, none, none, none}},
        {kStageBackground, kBackgroundCharacter, u"CH01", {none, u"CH01", none, none, none, none}},
        {kStageOverlay, 1, u"OV01", {u"Black", none, u"OV01", none, none, none}},
        {kStageMusic, 1, u"BGM01", {u"Black", none, none, u"BGM01", none, none}},
        {kStageLoop1, kLoopLooping, u"WAVE", {u"Black", none, none, none, u"WAVE (Loop)", none}},
        {kStageLoop2, 1, u"ONCE", {u"Black", none, none, none, none, none}},
        {kStageLoop2, kLoopLooping, u"RAIN", {u"Black", none, none, none, none, u"RAIN (Loop)"}},
    };
    for (const Case& c : cases) {
        ClearStageRecords();
        SetStageRecord(c.record, c.kind, c.name);
        // The kind is a uint8_t, which a stream would print as a character, so it is cast to int
        // for the failure message.
        EXPECT_EQ(StageStateTexts(), c.texts) << "record " << c.record << " kind " << int(c.kind);
    }
}

TEST_F(DebugWindowTest, ShowAndChangeReportEveryMistakeAndLeaveTheWindowOpen) {
    TextScript::VariableStore().Insert(u"FLAG", 7);
    DebugWindowModel model(m_group);
    // An answer has to be queued before each press that opens a message box. The presses without
    // one are therefore also a check that no box appears.
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    model.Press("表示");
    // Lower case on purpose: the name typed as "flag" must find the variable stored as FLAG.
    model.Set("variable", "flag");
    model.Press("表示");
    EXPECT_EQ(model.Edit(1), u"7");
    model.Set("variable", "NONE");
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    model.Press("表示");

    model.Set("variable", "FLAG");
    // FLAG exists, so the next three errors can only come from the value: empty, digits followed
    // by letters, and 2147483648, one above the largest 32-bit integer.
    model.Set("value", "");
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    model.Press("変更");
    model.Set("value", "12abc");
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    model.Press("変更");
    model.Set("value", "2147483648");
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    model.Press("変更");
    EXPECT_EQ(TextScript::VariableStore().Find(u"FLAG")->m_nValue, 7) << "no number, no change";
    // The lowest 32-bit value is still accepted, so the range check must not reject it along with
    // the overflow above.
    model.Set("value", "-2147483648");
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    model.Press("変更");
    EXPECT_EQ(TextScript::VariableStore().Find(u"FLAG")->m_nValue, INT32_MIN);

    model.Set("variable", "NEWONE");
    model.Set("value", "5");
    // An unknown name with a valid number asks before it adds. No ends there with a single box;
    // Yes adds the variable and is followed by the "changed" box, hence the two queued answers
    // below.
    port::headless::QueueAnswer(port::MsgAnswer::No);
    model.Press("変更");
    EXPECT_EQ(TextScript::VariableStore().Find(u"NEWONE"), nullptr) << "no stops";
    port::headless::QueueAnswer(port::MsgAnswer::Yes);
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    model.Press("変更");
    ASSERT_NE(TextScript::VariableStore().Find(u"NEWONE"), nullptr);
    EXPECT_EQ(TextScript::VariableStore().Find(u"NEWONE")->m_nValue, 5);
    EXPECT_FALSE(model.Closed());

    const std::vector<std::string> expected = {
        "エラー|変数名を入力してください", "エラー|変数がありません",
        "エラー|数値を入力してください",   "エラー|数値を入力してください",
        "エラー|数値を入力してください",   "変数|変更しました",
        "エラー|変数がありません。新たに現在の数値で追加しますか？",
        "エラー|変数がありません。新たに現在の数値で追加しますか？", "変数|変更しました"};
    EXPECT_EQ(MessageBoxes(), expected);
}

TEST_F(DebugWindowTest, JumpSetsThePendingJumpOnlyForALabelThatCanBeReached) {
    DebugWindowModel model(m_group);
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    model.Press("ジャンプ");
    model.Set("label", "MISSING");
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    model.Press("ジャンプ");
    // The label exists in the script but has no page break before it, and it gets the same message
    // as a missing one.
    model.Set("label", "NOBREAK");
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    model.Press("ジャンプ");
    EXPECT_EQ(m_group.DebugJumpPending, 0);
    EXPECT_FALSE(model.Closed());
    // No answer is queued, since a jump that is accepted closes the window without a box. The
    // label is matched regardless of case but kept as typed, so DebugJumpLabel is "here" and not
    // "HERE".
    model.Set("label", "here");
    model.Press("ジャンプ");
    EXPECT_EQ(model.Result(), DebugWindowModel::kJumped);
    EXPECT_EQ(m_group.DebugJumpPending, 1);
    EXPECT_EQ(m_group.DebugJumpLabel, u"here");
    const std::vector<std::string> expected = {"エラー|ラベル名を入力してください", "エラー|指定したラベルがありません",
                                               "エラー|指定したラベルがありません"};
    EXPECT_EQ(MessageBoxes(), expected);
}

TEST_F(DebugWindowTest, TheListsShowTheStoreInOrderAndTheScenes) {
    EXPECT_TRUE(DebugWindowModel::VariableLines().empty()) << "an empty store lists nothing";
    TextScript::VariableStore().Insert(u"B", -3);
    TextScript::VariableStore().Insert(u"LONGNAME12", 40);
    TextScript::VariableStore().Insert(u"A", 1);
    // Names are right-aligned to eight characters: "A" gets seven blanks in front, while the ten
    // characters of LONGNAME12 are neither padded nor cut.
    const std::vector<std::u16string> lines = DebugWindowModel::VariableLines();
    // The store's order (by the key of the first letter), not the order of creation.
    const std::vector<std::u16string> expected = {u"LONGNAME12 : 40", u"       A : 1", u"       B : -3"};
    EXPECT_EQ(lines, expected);

    m_group.AddScene(u"sc01");
    DebugWindowModel model(m_group);
    model.Press("シーン再生フラグ");
    // Taking the request also resets it, so the second call finds None and one press opens one
    // list.
    EXPECT_EQ(model.TakeListRequest(), DebugWindowModel::List::Scenes);
    EXPECT_EQ(model.TakeListRequest(), DebugWindowModel::List::None);
    EXPECT_EQ(model.SceneLines(), std::vector<std::u16string>{u"SC01"});

    ListDialogModel list(ListDialogModel::kVariablesCaption, lines);
    // Three lines give the indexes 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(list.Select(3), DialogInput::BadValue);
    EXPECT_EQ(list.Select(2), DialogInput::Done);
    EXPECT_EQ(list.Screen().selected, 2);
    list.Press("ｷｬﾝｾﾙ");
    EXPECT_TRUE(list.Closed());
    model.Press("閉じる");
    EXPECT_EQ(model.Result(), DebugWindowModel::kClosed);
}

TEST_F(DebugWindowTest, NothingOpensWithoutARunningGroup) {
    // The fixture's m_group still exists here, so the current group has to be cleared by hand to
    // get the state without a running script.
    SetCurrentScriptGroup(nullptr);
    EXPECT_EQ(ShowDebugWindow(), DebugWindowModel::kClosed);
    EXPECT_TRUE(TraceLines("dialog").empty());
}

}  // namespace
}  // namespace game_test
