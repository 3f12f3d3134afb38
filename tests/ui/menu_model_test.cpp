// Menu 110, the command registry and accelerator table 128.
#include <gtest/gtest.h>

#include "ui/accelerators.h"
#include "ui/command_registry.h"
#include "ui/menu_model.h"

namespace ui {
namespace {

TEST(MenuModel, HoldsEveryItemWithItsTextAndLosesTheDebugPopupAtLevel0) {
    MenuModel menu;
    // The flag decides whether the debug popup with item 40013 is there; the same model is built
    // again below without it.
    menu.Build(true);
    struct Case {
        int id;
        const char16_t* text;
    } cases[] = {
        {40000, u"終了(&X)"},  {40003, u"タイトルに戻る(&X)"}, {40010, u"セーブする(&S)"},
        {40011, u"ロードする(&L)"}, {40004, u"通常"}, {40005, u"２倍速"}, {40006, u"４倍速"},
        {40007, u"８倍速"}, {40008, u"１６倍速"}, {40009, u"自動"}, {40017, u"遅い"},
        {40018, u"普通"}, {40019, u"速い"}, {40020, u"最速"}, {40022, u"遅い"}, {40023, u"普通"},
        {40024, u"速い"}, {40025, u"最速"}, {40027, u"サウンド設定"}, {40028, u"システム設定"},
        {40029, u"名前変更"}, {40030, u"マニュアル"}, {40013, u"変数表示"},
    };
    for (const Case& c : cases) EXPECT_EQ(menu.Text(c.id), c.text) << c.id;
    // Gaps in the id range. 40021 is one of them, though the radio test below still passes it as a
    // choice.
    for (int noItem : {40001, 40002, 40012, 40021}) EXPECT_FALSE(menu.HasItem(noItem)) << noItem;
    EXPECT_EQ(menu.Description()[2].text, u"デバッグ");

    // Rebuilding must replace the earlier content, or 40013 would survive from the first build.
    menu.Build(false);
    EXPECT_FALSE(menu.HasItem(40013));
    for (const ui::MenuItem& popup : menu.Description()) EXPECT_NE(popup.text, u"デバッグ");
}

TEST(MenuModel, RadioTicksGreyStatesTextsAndRevision) {
    MenuModel menu;
    menu.Build(true);
    uint64_t revision = menu.Revision();
    menu.CheckRadio(40022, 40025, 40024);
    // The arguments are first, last and chosen id. 40021 has no item to tick, so choosing it only
    // clears the range, including the tick that 40024 got from the call before.
    menu.CheckRadio(40021, 40025, 40021);
    for (int id = 40022; id <= 40025; ++id) EXPECT_FALSE(menu.IsChecked(id)) << "40021 must clear " << id;
    menu.CheckRadio(40004, 40009, 40008);
    EXPECT_TRUE(menu.IsChecked(40008));
    EXPECT_TRUE(menu.Enable(40010, false));
    EXPECT_TRUE(menu.IsGrayed(40010));
    EXPECT_FALSE(menu.Enable(40012, false)) << "40012 has no item";
    EXPECT_TRUE(menu.SetText(40003, u"再生メニューに戻る(&X)"));
    EXPECT_EQ(menu.Text(40003), u"再生メニューに戻る(&X)");
    // Only asks that the number has grown since the build, not by how much.
    EXPECT_GT(menu.Revision(), revision);
}

TEST(CommandRegistry, RunsRegisteredHandlersOnly) {
    CommandRegistry registry;
    std::vector<int> ran;
    // Both ends are given, but each id can be removed alone: 40019 runs once, then is refused
    // after Unregister(), so `ran` holds it a single time.
    registry.RegisterRange(40017, 40020, [&](int id) { ran.push_back(id); });
    EXPECT_TRUE(registry.Execute(40019));
    EXPECT_FALSE(registry.Execute(40010));
    registry.Unregister(40019);
    EXPECT_FALSE(registry.Execute(40019));
    EXPECT_EQ(ran, (std::vector<int>{40019}));
}

// The flags are, in order, F10, Enter, Z, Alt and Ctrl. A key counts only with its own modifier,
// so Z with Alt gives 0, the value for no command.
TEST(Accelerators, F10AltEnterCtrlZ) {
    EXPECT_EQ(TranslateAccelerator({true, false, false, false, false}), kCmdF10);
    EXPECT_EQ(TranslateAccelerator({false, true, false, true, false}), kCmdToggleFullScreen);
    EXPECT_EQ(TranslateAccelerator({false, false, true, false, true}), kCmdStepBack);
    EXPECT_EQ(TranslateAccelerator({false, true, false, false, false}), 0) << "Enter alone";
    EXPECT_EQ(TranslateAccelerator({false, false, true, true, false}), 0) << "Alt+Z";
}

}  // namespace
}  // namespace ui
