// The menu bar view and the driver dialog in a Dear ImGui context without any graphics
// (as ImGui's own null example does): labels, the bar's height, a click opening a popup
// and choosing a command, a greyed item that cannot be chosen, the driver dialog's view
// sending its buttons to the model.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/dialog_stack.h"
#include "ui/driver_dialog.h"
#include "ui/sound_settings_view.h"
#include "ui/system_settings_view.h"
#include "ui/menu_bar.h"

namespace ui {
namespace {

class NullImGui : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800, 622);
        io.DeltaTime = 1.0f / 60;
        unsigned char* pixels;
        int width, height;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // One frame with the mouse at (x, y), the left button as given.
    template <typename Draw>
    void Frame(float x, float y, bool down, Draw draw) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(x, y);
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        draw();
        ImGui::Render();
    }
    // Clicks at (x, y) and returns what `draw` reported in the frame of the release.
    template <typename Draw>
    int Click(float x, float y, Draw draw) {
        Frame(x, y, false, draw);
        Frame(x, y, true, draw);
        int result = 0;
        Frame(x, y, false, [&] { result = draw(); });
        Frame(x, y, false, draw);
        return result;
    }
};

MenuDescription TestMenu() {
    MenuItem popup;
    popup.text = u"シナリオ";
    MenuItem back;
    back.id = 40003;
    back.text = u"タイトルに戻る(&X)";
    MenuItem save;
    save.id = 40010;
    save.text = u"セーブする(&S)";
    save.grayed = true;
    popup.children = {back, save};
    return {popup};
}

TEST(MenuBarLabel, DropsTheMnemonicMark) {
    EXPECT_EQ(MenuBarView::Label(u"タイトルに戻る(&X)"), "タイトルに戻る(X)");
    EXPECT_EQ(MenuBarView::Label(u"A&&B"), "A&B");
}

TEST_F(NullImGui, ClickOpensThePopupAndChoosesACommandButNotAGreyedOne) {
    MenuBarView view;
    view.SetMenu(TestMenu(), 1);
    auto draw = [&] { return view.Draw(); };
    Frame(400, 300, false, draw);
    ASSERT_GT(view.Height(), 0);
    EXPECT_FALSE(view.PopupOpen());
    EXPECT_EQ(Click(12, view.Height() / 2.0f, draw), 0);
    EXPECT_TRUE(view.PopupOpen()) << "a click on the popup's title opens it";
    const float line = ImGui::GetFrameHeight();
    EXPECT_EQ(Click(30, view.Height() + line * 1.5f, draw), 0) << "the greyed item was chosen";
    EXPECT_EQ(Click(30, view.Height() + line * 0.5f, draw), 40003);
}

// The rows the view reports are where the pointer chooses them: the centre of each
// enabled row sends its command, of the grey row nothing; the rows settle once a popup
// has stopped appearing, and a popup's own row says whether it is open.
TEST_F(NullImGui, TheReportedRowsAreWhereThePointerChoosesThem) {
    MenuBarView view;
    view.SetMenu(TestMenu(), 1);
    auto draw = [&] { return view.Draw(); };
    Frame(400, 300, false, draw);
    Frame(400, 300, false, draw);
    ASSERT_EQ(view.Rows().size(), 1u);
    EXPECT_TRUE(view.RowsSettled());
    const MenuRow title = view.Rows()[0];
    EXPECT_EQ(title.label, "シナリオ");
    EXPECT_FALSE(title.open);
    struct Case {
        int id;
        int sent;
    };
    for (const Case& c : {Case{40010, 0}, Case{40003, 40003}}) {
        if (view.Rows().size() == 1) Click(title.x + title.width / 2.0f, title.y + title.height / 2.0f, draw);
        for (int i = 0; i < 3 && !view.RowsSettled(); ++i) Frame(title.x + 1.0f, title.y + 1.0f, false, draw);
        ASSERT_TRUE(view.RowsSettled());
        ASSERT_EQ(view.Rows().size(), 3u) << "the popup's two rows and its title";
        const MenuRow* row = nullptr;
        for (const MenuRow& each : view.Rows())
            if (each.id == c.id) row = &each;
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->level, 1);
        EXPECT_EQ(row->grayed, c.id == 40010);
        EXPECT_TRUE(view.Rows().back().open) << "the popup's title row";
        const MenuRow target = *row;
        EXPECT_EQ(Click(target.x + target.width / 2.0f, target.y + target.height / 2.0f, draw), c.sent) << c.id;
    }
    EXPECT_EQ(view.Rows().size(), 1u) << "choosing closed the popup";
}

TEST_F(NullImGui, DriverDialogEndsWithTheSelectionOrCancel) {
    DriverDialogModel dialog({u"Display A", u"Display B"});
    DriverDialogView view(dialog);
    auto draw = [&] {
        view.Draw();
        return 0;
    };
    for (int i = 0; i < 3; ++i) Frame(0, 0, false, draw);
    EXPECT_FALSE(dialog.Closed());
    // Find the buttons: the dialog is centred; try points along its last row.
    ImGuiWindow* window = ImGui::FindWindowByName("ドライバの選択");
    ASSERT_NE(window, nullptr);
    ImVec2 pos = window->Pos, size = window->Size;
    float y = pos.y + size.y - ImGui::GetStyle().WindowPadding.y - ImGui::GetFrameHeight() / 2;
    Click(pos.x + ImGui::GetStyle().WindowPadding.x + 4, y, draw);
    ASSERT_TRUE(dialog.Closed()) << "the OK button was not hit";
    EXPECT_EQ(dialog.Result(), 0) << "OK ends with the selected first display";
}

// A modal dialog disables the window: its menu bar chooses nothing while one is open.
TEST_F(NullImGui, TheMenuBarChoosesNothingWhileADialogIsOpen) {
    MenuBarView view;
    view.SetMenu(TestMenu(), 1);
    auto draw = [&] { return view.Draw(); };
    Frame(400, 300, false, draw);
    DriverDialogModel dialog({u"Display A"});
    {
        ScopedDialog open(dialog, nullptr);
        Click(12, view.Height() / 2.0f, draw);
        const float line = ImGui::GetFrameHeight();
        EXPECT_EQ(Click(30, view.Height() + line * 0.5f, draw), 0) << "chosen while the dialog was open";
    }
    Click(12, view.Height() / 2.0f, draw);
    EXPECT_EQ(Click(30, view.Height() + ImGui::GetFrameHeight() * 0.5f, draw), 40003) << "the dialog is closed";
}

// The settings views queue what the player does; Enter presses OK and Esc the close box.
TEST_F(NullImGui, TheSettingsViewsQueueOkForEnterAndCloseForEscape) {
    class Recording final : public DialogModel {
    public:
        const char* Name() const override { return "recording"; }
        std::vector<std::string> pressed;

    protected:
        DialogInput OnPress(std::string_view caption) override {
            pressed.emplace_back(caption);
            return DialogInput::Done;
        }
    };
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_Enter] = 13;
    io.KeyMap[ImGuiKey_Escape] = 27;
    Recording model;
    ActionQueue actions;
    SoundSettingsScreen sound;
    SoundSettingsView soundView(model, sound, actions);
    SystemSettingsScreen system;
    SystemSettingsView systemView(model, system, actions);
    auto tap = [&](View& view, int key) {
        Frame(0, 0, false, [&] { view.Draw(); return 0; });
        io.KeysDown[key] = true;
        Frame(0, 0, false, [&] { view.Draw(); return 0; });
        io.KeysDown[key] = false;
        Frame(0, 0, false, [&] { view.Draw(); return 0; });
    };
    tap(soundView, 27);
    EXPECT_TRUE(model.pressed.empty()) << "queued, not carried out in the frame";
    actions.RunAll();
    tap(systemView, 13);
    actions.RunAll();
    EXPECT_EQ(model.pressed, (std::vector<std::string>{"close", "OK"}));
}

}  // namespace
}  // namespace ui
