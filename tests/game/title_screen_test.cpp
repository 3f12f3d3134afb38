// The screens before and after the story: the start-up logo's fades, the title menu with
// its hover and answers, the manual, the settings and extras menus, and the ending roll.
#include <gtest/gtest.h>

#include "../sound/sound_fixtures.h"
#include "game/brand_logo.h"
#include "game/ending_roll.h"
#include "game/game_sound.h"
#include "game/manual.h"
#include "game/run_state.h"
#include "game/settings.h"
#include "game/sound_levels.h"
#include "screen_fixture.h"
#include "sound/device.h"
#include "ui/menu_model.h"

namespace game_test {
namespace {

using game::TitleItemRect;

class TitleScreenTest : public ScreenTest {
protected:
    // Plays the steps queued so far and returns the title's answer. The steps must include a
    // choice that ends the title.
    int Title() { return game::RunTitleScreen(1); }
};

// The right and bottom edges do not belong to an item: with right = 768 and bottom = 580 the last
// pixel that counts is (767, 579). The left and top edges do belong to it, as the click on (520,
// 348) for start shows.
TEST_F(TitleScreenTest, ItemsReactInsideTheirRectanglesBelowTheMenuPlace) {
    const DxDraw::RECT quit = TitleItemRect(game::kItemQuit);
    EXPECT_EQ(quit.left, 520);
    EXPECT_EQ(quit.top, 540);
    EXPECT_EQ(quit.right, 768);
    EXPECT_EQ(quit.bottom, 580);
    // The bottom-right pixel of quit answers 0; one pixel further does nothing, and the
    // next click on start answers 1.
    Click(767, 579);
    EXPECT_EQ(Title(), game::kTitleQuit);
    Click(768, 580);
    Click(520, 348);
    EXPECT_EQ(Title(), game::kTitleNewGame);
    EXPECT_TRUE(s_steps.empty());
}

// Each look collects the rows whose cell is the lit one, so it finds an item that stays lit by
// mistake as well as one that does not light up.
TEST_F(TitleScreenTest, TheItemUnderThePointerIsLitAndTheOneLeftIsNot) {
    std::vector<std::vector<int>> seen;
    auto record = [&] {
        std::vector<int> lit;
        for (int row = 0; row < game::kTitleItemCount; ++row) {
            const DxDraw::RECT place = TitleItemRect(row);
            DxDraw::DxSprite* item = SpriteAt(place.left, place.top);
            // An ASSERT inside the lambda leaves only the lambda. The look is then missing from
            // seen, and the check for three looks below stops the test.
            ASSERT_NE(item, nullptr) << row;
            EXPECT_EQ(item->Cell().left, 0) << "main items come from the first column";
            EXPECT_EQ(item->Cell().bottom - item->Cell().top, 40);
            // The title picture holds the normal looks from 608 on and the lit ones from 896 on,
            // each 48 apart. For row 1 that is 656 and 944; any other top is an error.
            if (item->Cell().top == 896 + 48 * row) {
                lit.push_back(row);
            } else {
                EXPECT_EQ(item->Cell().top, 608 + 48 * row) << row;
            }
        }
        seen.push_back(lit);
    };
    Move(600, 360);   // start
    Look(record);
    Move(600, 510);   // extras
    Look(record);
    Move(100, 100);
    Look(record);
    ClickItem(game::kItemQuit);
    EXPECT_EQ(Title(), game::kTitleQuit);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::vector<int>{game::kItemStart});
    EXPECT_EQ(seen[1], std::vector<int>{game::kItemExtras}) << "the item left shows its normal look again";
    EXPECT_TRUE(seen[2].empty()) << "off every item, none is lit";
}

// A fade has 16 frames with steps of 17, and 17 * 15 = 255 hits the full level exactly. The levels
// are recorded each frame: the first 16 belong to the fade in, the last 16 to the fade out, and
// the wait for the click lies between them.
TEST_F(TitleScreenTest, FadesInAndOutInSixteenStepsAndLeavesNothingBehind) {
    std::vector<int> levels;
    std::vector<uint32_t> modes;
    s_eachFrame = [&] {
        // Before the title is built and after it is removed there is no sprite to read, so these
        // frames are left out and the two fades stand at the very ends of the list.
        if (Root()->ChildCount() == 0) return;
        auto* background = dynamic_cast<DxDraw::DxSprite*>(Root()->FirstChild());
        levels.push_back(background->Params().level);
        modes.push_back(background->Params().flags);
    };
    ClickItem(game::kItemQuit);
    EXPECT_EQ(Title(), game::kTitleQuit);
    // Two fades need 32 frames. Without this check the indexes counted from the end could reach
    // before the start of the list.
    ASSERT_GE(levels.size(), 32u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(levels[i], 17 * i) << "fade in, frame " << i;
        EXPECT_EQ(modes[i], DxDraw::BLT_BRIGHT);
        EXPECT_EQ(levels[levels.size() - 16 + i], 255 - 17 * i) << "fade out, frame " << i;
        EXPECT_EQ(modes[modes.size() - 16 + i], DxDraw::BLT_BRIGHT);
    }
    // Frame 16 is the first one after the fade in. The brightness mode is needed only while the
    // level changes.
    EXPECT_EQ(modes[16], DxDraw::BLT_COPY) << "the background is copied once faded in";
    EXPECT_EQ(Root()->ChildCount(), 0);
    const std::vector<std::string> titles = TraceLines("title");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_NE(titles[0].find("\"result\":0"), std::string::npos) << titles[0];
    const std::vector<std::string> music = TraceLines("music");
    ASSERT_GE(music.size(), 1u);
    EXPECT_NE(music[0].find("\"name\":\"TITLE\""), std::string::npos) << music[0];
}

// Right clicks mean back in the submenus, but the main menu has nothing to go back to. The second
// one lies over the menu itself, to show that it does not choose an item either.
TEST_F(TitleScreenTest, ARightClickInTheMainMenuDoesNothing) {
    RightClick();
    RightClick(600, 320);
    ClickItem(game::kItemStart);
    EXPECT_EQ(Title(), game::kTitleNewGame);
    EXPECT_TRUE(s_steps.empty()) << "both right clicks were waited for and ignored";
}

// PrologueSkip starts as true so that the first part proves something: the title has to clear it
// even when it asks no question. An old answer would otherwise skip the prologue of the next new
// game.
TEST_F(TitleScreenTest, StartAsksToSkipThePrologueOnlyOnceItWasPassed) {
    game::PrologueSkip = true;
    ClickItem(game::kItemStart);
    EXPECT_EQ(Title(), game::kTitleNewGame);
    EXPECT_FALSE(game::PrologueSkip) << "flag 16383 clear: no question, from the beginning";

    game::SetFlag(game::Globals().readFlags, game::kPrologueFlag);
    struct Case {
        int x;   // "はい" at 304.., "いいえ" at 400..
        bool skip;
    };
    for (Case c : {Case{310, true}, Case{410, false}}) {
        SCOPED_TRACE(c.x);
        ClickItem(game::kItemStart);
        Click(c.x, 210);
        EXPECT_EQ(Title(), game::kTitleNewGame);
        EXPECT_EQ(game::PrologueSkip, c.skip);
        EXPECT_TRUE(s_steps.empty());
    }
    const std::vector<std::string> dialogs = TraceLines("dialog");
    ASSERT_EQ(dialogs.size(), 4u) << "asked twice, never while the flag was clear";
    EXPECT_NE(dialogs[0].find(R"("name":"prologue","open":true)"), std::string::npos) << dialogs[0];
    EXPECT_NE(dialogs[1].find(R"("open":false,"result":1)"), std::string::npos) << dialogs[1];
    EXPECT_NE(dialogs[3].find(R"("open":false,"result":0)"), std::string::npos) << dialogs[3];
}

// はい starts the new game at the page of the label PRSK, いいえ at the beginning.
TEST_F(TitleScreenTest, SkippingThePrologueStartsAtThePageOfPrsk) {
    // The blank line puts PRSK on a second page. From the beginning the script stores FIRST and
    // then SKIPPED; from the page of PRSK it stores SKIPPED alone, so the list of scenes tells
    // where the game started.
    const std::string script = ".SFS FIRST\n\n.LAB PRSK\n.SFS SKIPPED\n.END1\n";
    struct Case {
        int x;
        std::vector<std::u16string> scenes;
    };
    for (const Case& c : {Case{310, {u"SKIPPED"}}, Case{410, {u"FIRST", u"SKIPPED"}}}) {
        SCOPED_TRACE(c.x);
        // Every round starts with fresh globals and only the prologue flag set, so that the
        // question is asked each time.
        game::Globals() = game::GlobalData();
        game::SetFlag(game::Globals().readFlags, game::kPrologueFlag);
        ClickItem(game::kItemStart);
        Click(c.x, 210);
        EXPECT_EQ(RunScript(script), 1) << "END1: back to the title";
        EXPECT_EQ(s_log.storedScenes, c.scenes);
    }
}

// A control code ends the title as a choice would, after its fade out.
TEST_F(TitleScreenTest, ControlCodesEndTheTitle) {
    struct Case {
        int code;
        int result;
    };
    game::RequestedLoadSlot = 4;
    // Only a load has an answer of its own: the requested index 4 gives 6, just as when the slot
    // is chosen in the title's dialog. The other two codes give -1.
    for (Case c : {Case{kScriptBackToTitle, -1}, Case{kScriptLoadSlot, 6}, Case{kScriptStepBack, -1}}) {
        SCOPED_TRACE(c.code);
        // s_throwAt is compared with the running frame count, so the count has to go back to 0
        // before each round. Frame 40 lies well behind the 16 frames of the fade in.
        s_frame = 0;
        s_throwAt = 40;
        s_throwWith = c.code;
        EXPECT_EQ(Title(), c.result);
        EXPECT_EQ(Root()->ChildCount(), 0);
        EXPECT_GE(s_frame, 40 + 16) << "the fade out ran";
    }
    // Also from inside a sub-screen: the manual goes, then the title.
    s_frame = 0;
    // At frame 60 the click on the manual has been played, so the exception starts inside the
    // manual and has to pass through it to the title.
    s_throwAt = 60;
    s_throwWith = kScriptLoadSlot;
    ClickItem(game::kItemManual);
    EXPECT_EQ(Title(), 6);
    EXPECT_EQ(Root()->ChildCount(), 0);
}

// Pages are counted from 0 to 3; true goes forward and false back, so 0 back is 3 and 3 forward is
// 0. The second half does the same with clicks, where each page is known by its colour: red is the
// first, green the second, yellow the fourth.
TEST_F(TitleScreenTest, ManualPagesWrapBothWays) {
    EXPECT_EQ(game::NextManualPage(0, false), 3);
    EXPECT_EQ(game::NextManualPage(3, true), 0);
    EXPECT_EQ(game::NextManualPage(1, true), 2);
    EXPECT_EQ(game::NextManualPage(2, false), 1);

    std::vector<uint32_t> pages;
    // Over the title background (its items hidden): the page, then the three buttons.
    auto page = [&] { pages.push_back(ColourOf(VisibleSprites().at(1))); };
    ClickItem(game::kItemManual);
    Look(page);
    Click(580, 550);   // previous on page 1: page 4
    Look(page);
    Click(650, 550);   // next on page 4: page 1
    Look(page);
    Click(650, 550);
    Look(page);
    Click(730, 550);   // close
    ClickItem(game::kItemQuit);
    EXPECT_EQ(Title(), game::kTitleQuit);
    EXPECT_EQ(pages, (std::vector<uint32_t>{0xFF0000, 0xFFFF00, 0xFF0000, 0x00FF00}));
}

// The manual can also be opened from the window's menu without the title. While it is open its own
// menu item is grayed, and it must be free again afterwards.
TEST_F(TitleScreenTest, ManualClosesOnARightClickAndRunsAsAMenuCommand) {
    RightClick();
    bool shown = false;
    // The look is put in front of the right click queued above, because that click closes the
    // manual and the look has to come first.
    s_steps.push_front({0, 0, -1, -1, [&] {
                            shown = Root()->ChildCount() == 4;
                            EXPECT_TRUE(ui::Menu().IsGrayed(ui::kCmdManual)) << "no second manual over the first";
                        }});
    EXPECT_TRUE(ui::Commands().Execute(ui::kCmdManual));
    EXPECT_TRUE(shown) << "the page and three buttons";
    EXPECT_EQ(Root()->ChildCount(), 0);
    EXPECT_FALSE(ui::Menu().IsGrayed(ui::kCmdManual));
    // Before the archives are open (or after they are closed) the command does nothing.
    game::Archives().script = nullptr;
    const int frames = s_frame;
    // Execute still returns true, as the command is registered and was handled. The unchanged
    // frame count is what shows that no screen was opened.
    EXPECT_TRUE(ui::Commands().Execute(ui::kCmdManual));
    EXPECT_EQ(s_frame, frames);
}

// The three items reach their dialogs only through the command table. The test registers its own
// handlers there, so it can see which command each row sends and in which order, and no dialog has
// to be answered.
TEST_F(TitleScreenTest, SettingsMenuOpensTheDialogsByTheirCommandsAndRightClickIsBack) {
    std::vector<int> opened;
    for (int command : {ui::kCmdSystemSettings, ui::kCmdSoundSettings, ui::kCmdHeroName})
        ui::Commands().Register(command, [&](int id) { opened.push_back(id); });
    std::vector<int> items;
    ClickItem(game::kItemSettings);
    Look([&] {
        // The settings menu uses rows 0 to 2 and row 5, where the main menu has quit. Its items
        // are cut from the column at 256 of the same picture; the main items come from the one at
        // 0.
        for (int row : {0, 1, 2, 5}) {
            const DxDraw::RECT place = TitleItemRect(row);
            DxDraw::DxSprite* item = SpriteAt(place.left, place.top);
            ASSERT_NE(item, nullptr) << row;
            items.push_back(item->Cell().left);
        }
    });
    ClickItem(0);
    ClickItem(1);
    ClickItem(2);
    RightClick();   // back to the main menu
    // The menu is opened a second time to try the other way out, the back item. If the right click
    // had not returned to the main menu, this click would land on the wrong screen.
    ClickItem(game::kItemSettings);
    ClickItem(5);   // back
    ClickItem(game::kItemQuit);
    EXPECT_EQ(Title(), game::kTitleQuit);
    // The handlers refer to the local list opened, so they have to be gone before the test ends.
    for (int command : {ui::kCmdSystemSettings, ui::kCmdSoundSettings, ui::kCmdHeroName})
        ui::Commands().Unregister(command);
    EXPECT_EQ(opened, (std::vector<int>{ui::kCmdSystemSettings, ui::kCmdSoundSettings, ui::kCmdHeroName}));
    EXPECT_EQ(items, (std::vector<int>{256, 256, 256, 256})) << "the settings column of the title picture";
    EXPECT_TRUE(s_steps.empty());
}

// The visible sprites are counted because the main menu's items are only hidden below a submenu:
// if one stayed visible, the count would be above 4. Both ways back are tried, as in the settings
// menu.
TEST_F(TitleScreenTest, ExtrasMenuHasThreeItemsAndRightClickIsBack) {
    int visible = -1;
    ClickItem(game::kItemExtras);
    Look([&] { visible = int(VisibleSprites().size()); });
    RightClick();
    ClickItem(game::kItemExtras);
    ClickItem(5);
    ClickItem(game::kItemQuit);
    EXPECT_EQ(Title(), game::kTitleQuit);
    EXPECT_EQ(visible, 4) << "the background and the three extras items";
    EXPECT_TRUE(s_steps.empty());
}

// ---------------------------------------------------------------------------------------
// The logo

class BrandLogoTest : public ScreenTest {};

// The level rises by 4 each frame: frame 63 has 252, and frame 64 would have 256 and is cut to
// 255. The fade out mirrors this and ends with 3 and 0. A frame takes 16 to 17 ms, so the two
// fades and the hold of 5000 ms end between 7080 and 7380 ms.
TEST_F(BrandLogoTest, FadesInHoldsAndFadesOut) {
    std::vector<int> levels;
    s_eachFrame = [&] {
        if (DxDraw::DxSprite* logo = TopSprite()) levels.push_back(logo->Params().level);
    };
    const uint32_t start = port::Milliseconds();
    game::screens::ShowBrandLogo();
    EXPECT_EQ(Root()->ChildCount(), 0);
    const uint32_t elapsed = port::Milliseconds() - start;
    EXPECT_GE(elapsed, 5000u + 130 * 16) << "two fades of 65 frames and the hold";
    EXPECT_LT(elapsed, 5000u + 140 * 17);
    ASSERT_GT(levels.size(), 130u);
    EXPECT_EQ(levels[0], 0);
    EXPECT_EQ(levels[63], 252);
    EXPECT_EQ(levels[64], 255);
    EXPECT_EQ(levels[levels.size() - 2], 3);
    EXPECT_EQ(levels.back(), 0);
    EXPECT_EQ(s_playerWaits, 0) << "the logo never waits for the player";
}

// A click in the fade in does not skip the logo. It jumps to the full level, and the hold then
// runs its full 5000 ms from that point, so an early click cannot shorten it.
TEST_F(BrandLogoTest, AClickDuringTheFadeInShowsTheLogoAtOnceAndStartsTheHold) {
    std::vector<int> levels;
    std::vector<uint32_t> times;
    s_eachFrame = [&] {
        if (DxDraw::DxSprite* logo = TopSprite()) {
            // Level and time are stored together in the same frame, so one index fits both lists
            // below.
            levels.push_back(logo->Params().level);
            times.push_back(port::Milliseconds());
        }
    };
    ClickAtFrame(10, 400, 300);
    game::screens::ShowBrandLogo();
    ASSERT_GT(levels.size(), 12u);
    // Frame 9 is still part of the normal fade: 9 * 4 = 36. The click at frame 10 takes effect at
    // once.
    EXPECT_EQ(levels[9], 36);
    EXPECT_EQ(levels[10], 255) << "the frame after the click";
    EXPECT_EQ(levels[11], 255) << "then the hold";
    // Looks for the first frame below 255 after the click, which is where the fade out begins. The
    // bound on the index keeps the loop inside the list if the logo never fades.
    size_t fadeOut = 11;
    while (fadeOut < levels.size() && levels[fadeOut] == 255) ++fadeOut;
    ASSERT_LT(fadeOut, levels.size());
    EXPECT_GE(times[fadeOut] - times[10], 5000u) << "the whole hold after the click";
}

// ---------------------------------------------------------------------------------------
// The ending roll

class EndingRollTest : public ScreenTest {
protected:
    // The roll fades the music that is playing, so these tests need a running sound device and a
    // real piece to play. A tone of one second is encoded and stored as bgm/TITLE.ogg in the
    // test's archive, and the volume is set to 100, for which the music's level is 25.
    void SetUp() override {
        ScreenTest::SetUp();
        const auto ogg = sound_fixtures::EncodeVorbis(sound_fixtures::Tone(440, 1.0, 44100, 2, 0.3f), 2, 44100);
        WriteMember("bgm/TITLE.ogg", ogg);
        m_sound = Archive();
        sound::SOUNDSTARTPARAMS params{1, 44100, 0, 2, 16, 0, 4};
        ASSERT_EQ(sound::SoundStart(params), sound::DS_OK);
        game::Config() = game::Configuration();
        game::Config().settings.musicVolume = 100;
    }
    // Takes down in the reverse order of SetUp: first the channels, then the device, then the base
    // fixture with the archive the music comes from. A test may end with the music still playing.
    void TearDown() override {
        game::StopGameChannels(true);
        sound::SoundStop();
        ScreenTest::TearDown();
    }
    // A negative id means that nothing was started on the channel, so it is sorted out before
    // IsPlaying is asked.
    bool MusicPlays() const {
        const int id = sound::ChannelPlayId(game::kMusicChannel);
        return id >= 0 && sound::IsPlaying(id) != 0;
    }
    IArchive* m_sound = nullptr;   // the script folder holds the music as well
};

// The values follow level * (40 - step) / 40, rounded down: 25 * 39 / 40 = 24.4 gives 24, 25 * 20
// / 40 = 12.5 gives 12. Step 39 already gives 0, and step 40 is 0 for any start level. The last
// line starts from 12: 12 * 30 / 40 = 9.
TEST_F(EndingRollTest, MusicFadeStepsAreWholeFortieths) {
    EXPECT_EQ(game::RollMusicLevel(25, 1), 24);
    EXPECT_EQ(game::RollMusicLevel(25, 20), 12);
    EXPECT_EQ(game::RollMusicLevel(25, 39), 0);
    EXPECT_EQ(game::RollMusicLevel(25, 40), 0);
    EXPECT_EQ(game::RollMusicLevel(12, 10), 9);
}

TEST_F(EndingRollTest, ThreePicturesHoldFiveFiveAndTwentySecondsThenTheMusicFades) {
    game::PlayMusicOrVoice(m_sound, game::kMusicChannel, u"TITLE", false);
    ASSERT_TRUE(MusicPlays());
    struct Shown {
        uint32_t colour, from, to;
    };
    std::vector<Shown> shown;
    std::vector<int> musicLevels;
    std::vector<int> firstFade;
    s_eachFrame = [&] {
        DxDraw::DxSprite* roll = TopSprite();
        if (roll == nullptr) return;
        // A new colour means the next picture, and its first frame sets from. The time in to moves
        // on as long as the level is above 0, so to - from covers the fade in, the hold and the
        // fade out.
        if (shown.size() == 0 || shown.back().colour != ColourOf(roll)) shown.push_back({ColourOf(roll), port::Milliseconds(), 0});
        if (roll->Params().level > 0) shown.back().to = port::Milliseconds();
        if (shown.size() == 1) firstFade.push_back(roll->Params().level);
        const int level = game::RememberedChannel(game::kMusicChannel).level;
        // Only changes are kept. The 40 steps go from 25 down to 0, so some of them repeat a
        // level, and the list is shorter than 40.
        if (musicLevels.empty() || musicLevels.back() != level) musicLevels.push_back(level);
    };
    game::screens::ShowEndingRoll();
    const uint32_t end = port::Milliseconds();
    EXPECT_EQ(Root()->ChildCount(), 0);
    ASSERT_EQ(shown.size(), 3u);
    // The music fade starts after the last picture has gone dark, so its 4000 ms are counted from
    // the last frame in which that picture was visible.
    EXPECT_GE(end - shown[2].to, 4000u) << "the music fades over 40 steps of 100 ms";
    EXPECT_LT(end - shown[2].to, 4100u);
    const uint32_t holds[] = {5000, 5000, 20000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown[i].colour, uint32_t(i + 1) << 16) << "ed0" << i + 1;
        const uint32_t onScreen = shown[i].to - shown[i].from;
        // Beside the hold, both fades count. They take about 33 frames of 16 to 17 ms, so the
        // first picture stays between 5480 and 5612 ms.
        EXPECT_GE(onScreen, holds[i] + 30 * 16) << i;
        EXPECT_LT(onScreen, holds[i] + 36 * 17) << i;
    }
    ASSERT_GE(firstFade.size(), 34u);
    // The fade in rises by 16 each frame: 15 * 16 = 240, and the next step would be 256 and is cut
    // to 255.
    EXPECT_EQ(std::vector<int>(firstFade.begin(), firstFade.begin() + 17),
              (std::vector<int>{0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 255}));
    // The music: 25 (BgmVolume 100), then 24, 23 … in 40 steps of 100 ms to 0, then stopped.
    ASSERT_GE(musicLevels.size(), 20u);
    EXPECT_EQ(musicLevels[0], 25);
    EXPECT_EQ(musicLevels[1], 24);
    EXPECT_EQ(musicLevels.back(), 0);
    EXPECT_FALSE(MusicPlays());
    EXPECT_EQ(s_playerWaits, 0);
}

// With no ending picture in the config the roll returns before its first frame. The music fade
// belongs to the roll, so it has to be left out as well: the channel keeps level 25 and plays on.
TEST_F(EndingRollTest, NoPicturesMeansNothingAtAllAndTheMusicPlaysOn) {
    WriteConfig(kDefaultScreens, 0);
    game::PlayMusicOrVoice(m_sound, game::kMusicChannel, u"TITLE", false);
    const int frames = s_frame;
    game::screens::ShowEndingRoll();
    EXPECT_EQ(s_frame, frames);
    EXPECT_TRUE(MusicPlays());
    EXPECT_EQ(game::RememberedChannel(game::kMusicChannel).level, 25);
}

// Frame 100 comes after about 1.6 seconds, in the middle of the hold. The click leads to the fade
// out, so the whole roll stays below 3 seconds, where the hold alone would need at least 5. No
// music was started here, so no 4 seconds of music fade are added.
TEST_F(EndingRollTest, AClickOrKeyEndsAHold) {
    WriteConfig(kDefaultScreens, 1);
    ClickAtFrame(100, 10, 10);
    const uint32_t start = port::Milliseconds();
    game::screens::ShowEndingRoll();
    EXPECT_LT(port::Milliseconds() - start, 3000u);
    EXPECT_EQ(Root()->ChildCount(), 0);
}

}  // namespace
}  // namespace game_test
