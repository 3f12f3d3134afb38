// Dialog models: the driver dialog's actions as the input script names them, the
// captions, the open dialogs with their trace events, and the modal loop.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "lib/frame_input.h"
#include "lib/trace.h"
#include "ui/caption.h"
#include "ui/dialog_stack.h"
#include "ui/driver_dialog.h"
#include "../common/scratch_folder.h"

namespace ui {
namespace {

// The two forms differ only where a bracketed mnemonic ends the caption: u"削除(&D)" is shown as
// "削除(D)", but its plain form loses the brackets too. A mark inside a word takes just the "&"
// away, a doubled one leaves a single "&", and a caption that is nothing but a mnemonic has an
// empty plain form.
TEST(Caption, ScriptNamesDropTheMnemonic) {
    struct Case {
        const char16_t* caption;
        const char* shown;
        const char* plain;
    } cases[] = {
        {u"OK", "OK", "OK"},
        {u"ｷｬﾝｾﾙ", "ｷｬﾝｾﾙ", "ｷｬﾝｾﾙ"},
        {u"削除(&D)", "削除(D)", "削除"},
        {u"&Default", "Default", "Default"},
        {u"A&&B", "A&B", "A&B"},
        {u"(&X)", "(X)", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownCaption(c.caption), c.shown) << c.shown;
        EXPECT_EQ(PlainCaption(c.caption), c.plain) << c.shown;
    }
}

TEST(DriverDialog, ActionsByTheNamesOfTheInputScript) {
    struct Case {
        const char* what;
        // Returns the outcome of its last call only; what earlier calls in the same action did
        // shows up in `selected` and `result`.
        std::function<DialogInput(DriverDialogModel&)> action;
        DialogInput outcome;
        int selected;      // after the action
        // −2 can stand for "open" because the closed cases here end with −1, 0 or 1.
        int result;        // -2: still open
    } cases[] = {
        {"select 1", [](DriverDialogModel& m) { return m.Select(1); }, DialogInput::Done, 1, -2},
        {"select 2", [](DriverDialogModel& m) { return m.Select(2); }, DialogInput::BadValue, 0, -2},
        {"select -1", [](DriverDialogModel& m) { return m.Select(-1); }, DialogInput::BadValue, 0, -2},
        {"set display B", [](DriverDialogModel& m) { return m.Set("display", "Display B"); }, DialogInput::Done, 1, -2},
        {"set display C", [](DriverDialogModel& m) { return m.Set("display", "Display C"); }, DialogInput::BadValue, 0, -2},
        {"set volume 3", [](DriverDialogModel& m) { return m.Set("volume", "3"); }, DialogInput::NoSuchControl, 0, -2},
        {"press OK", [](DriverDialogModel& m) { return m.Press("OK"); }, DialogInput::Done, 0, 0},
        {"select 1, press OK", [](DriverDialogModel& m) { m.Select(1); return m.Press("OK"); }, DialogInput::Done, 1, 1},
        {"press ｷｬﾝｾﾙ", [](DriverDialogModel& m) { m.Select(1); return m.Press("ｷｬﾝｾﾙ"); }, DialogInput::Done, 1, -1},
        {"press 削除", [](DriverDialogModel& m) { return m.Press("削除"); }, DialogInput::NoSuchControl, 0, -2},
        {"press after close", [](DriverDialogModel& m) { m.Press("OK"); return m.Press("ｷｬﾝｾﾙ"); },
         DialogInput::NoSuchControl, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh model for each case, starting at selection 0, so a refused Select(2) must still
        // read 0 afterwards.
        DriverDialogModel model({u"Display A", u"Display B"});
        EXPECT_EQ(c.action(model), c.outcome) << c.what;
        EXPECT_EQ(model.Selected(), c.selected) << c.what;
        // Selection and result are checked apart because cancelling keeps the selection: after
        // Select(1) and ｷｬﾝｾﾙ, Selected() is 1 while Result() is −1.
        EXPECT_EQ(model.Closed() ? model.Result() : -2, c.result) << c.what;
    }
    // With no displays the press is still accepted and closes the dialog; only the result differs
    // from an ordinary OK, which would give the selected index.
    DriverDialogModel none({});
    EXPECT_EQ(none.Press("OK"), DialogInput::Done);
    EXPECT_EQ(none.Result(), -1) << "OK without a display is a cancel";
}

TEST(DialogActions, TheListenerHearsWhatWasCarriedOut) {
    std::vector<std::string> heard;
    // The listener is a plain function with a user pointer, so the lambda captures nothing and
    // gets the vector back by a cast.
    SetDialogActionListener([](void* user, const std::string& command) {
        static_cast<std::vector<std::string>*>(user)->push_back(command);
    }, &heard);
    DriverDialogModel model({u"Display A", u"Display B"});
    // Refused actions must stay unheard: of the five calls below, Select(5) and Press("nothing")
    // leave no entry, which makes three commands.
    model.Select(5);
    model.Select(1);
    model.Set("display", "Display A");
    model.Press("nothing");
    model.Press("OK");
    // Taken out before `heard` goes out of scope; a later test's press would otherwise write
    // through a dangling pointer.
    SetDialogActionListener(nullptr, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"select 1", "set display Display A", "press OK"}));
}

// A dialog whose only button ends it with 7, pressed by the frame step after 3 frames.
class Probe final : public DialogModel {
public:
    const char* Name() const override { return "probe"; }

protected:
    // Reached through the base class's Press(); an unknown caption leaves the dialog open, so the
    // modal loop would go on.
    DialogInput OnPress(std::string_view caption) override {
        if (caption != "Done") return DialogInput::NoSuchControl;
        Close(7);
        return DialogInput::Done;
    }
};

class NoView final : public View {
public:
    void Draw() override {}
};

// Globals, since the frame step is a bare function pointer that carries no state; SetUp() resets
// them for each test.
int g_frames = 0;
bool g_throwInstead = false;
std::vector<bool> g_marked;

void ProbeFrame() {
    ++g_frames;
    g_marked.push_back(lib::WaitingForPlayer());
    // Cleared after it is recorded, so a true in the next frame proves that the mark was set again
    // for that frame.
    lib::ClearWaitingForPlayer();
    if (g_frames < 3) return;
    if (g_throwInstead) throw std::runtime_error("frame failed");
    // The probe is a local of the test, so the step finds it as the top dialog, which also shows
    // that the modal loop has opened it.
    EXPECT_EQ(TopDialog()->Press("Done"), DialogInput::Done);
}

class ModalTest : public ::testing::Test {
protected:
    void SetUp() override {
        tracePath = (scratch / "trace.jsonl").string();
        ASSERT_TRUE(lib::OpenTrace(tracePath));
        lib::SetFrameStepFunction(&ProbeFrame);
        g_frames = 0;
        g_throwInstead = false;
        g_marked.clear();
    }
    void TearDown() override {
        // Unhooked so that tests outside this fixture do not run ProbeFrame().
        lib::SetFrameStepFunction(nullptr);
        lib::CloseTrace();
    }
    // Closes the trace before reading so that the file is complete; call it after the last event a
    // test expects. TearDown() then closes a second time, which has to stay harmless.
    std::string Trace() {
        lib::CloseTrace();
        std::ifstream in(tracePath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    testing_common::ScratchFolder scratch{"tamsel-dialog"};   // of this process: checkouts test at once
    std::string tracePath;
};

TEST_F(ModalTest, RunsFramesThatWaitForThePlayerUntilTheModelCloses) {
    Probe probe;
    NoView view;
    EXPECT_EQ(TopDialog(), nullptr);
    EXPECT_EQ(RunModal(probe, view), 7);
    EXPECT_EQ(g_frames, 3);
    // One entry per frame, the closing third frame included.
    EXPECT_EQ(g_marked, (std::vector<bool>{true, true, true})) << "a sync must stop at an open dialog";
    EXPECT_EQ(TopDialog(), nullptr);
    EXPECT_FALSE(HasView(view));
    EXPECT_EQ(Trace(), "{\"ev\":\"dialog\",\"frame\":0,\"name\":\"probe\",\"open\":true}\n"
                       "{\"ev\":\"dialog\",\"frame\":0,\"name\":\"probe\",\"open\":false,\"result\":7}\n");
}

TEST_F(ModalTest, AnExceptionOfTheFrameClosesTheDialogWithoutAResult) {
    Probe probe;
    NoView view;
    g_throwInstead = true;
    EXPECT_THROW(RunModal(probe, view), std::runtime_error);
    EXPECT_EQ(TopDialog(), nullptr);
    EXPECT_FALSE(HasView(view));
    // The brace right after `false` matters: a close event with a "result" field would not match.
    EXPECT_NE(Trace().find("\"name\":\"probe\",\"open\":false}"), std::string::npos);
}

// Opening and closing follow the scopes, so the inner dialog's end uncovers the outer one. The
// models are declared outside the blocks because they must outlive the ScopedDialog objects that
// refer to them.
TEST(OpenDialogs, TheInnermostIsOnTop) {
    Probe outer;
    DriverDialogModel inner({u"A"});
    {
        ScopedDialog first(outer, nullptr);
        EXPECT_EQ(TopDialog(), &outer);
        {
            ScopedDialog second(inner, nullptr);
            EXPECT_EQ(TopDialog(), &inner);
        }
        EXPECT_EQ(TopDialog(), &outer);
    }
    EXPECT_EQ(TopDialog(), nullptr);
}

}  // namespace
}  // namespace ui
