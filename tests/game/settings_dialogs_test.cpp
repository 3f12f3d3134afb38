// The settings dialogs as their models work: the sliders and their scroll codes, the
// "Default" colour, the font drop-down, the full-screen switch sent once, the sound heard
// at once and restored on cancel, the hero's name refused while a part is empty.
#include <gtest/gtest.h>

#include "../sound/sound_fixtures.h"
#include "game/game_sound.h"
#include "game/hero_name.h"
#include "game/settings_changed.h"
#include "game/sound_levels.h"
#include "game/sound_settings.h"
#include "game/stage_state.h"
#include "game/system_settings.h"
#include "game_fixture.h"
#include "sound/device.h"
#include "ui/command_registry.h"

namespace game_test {
namespace {

using namespace game;
using ui::DialogInput;

// The dialogs are driven without a window: Set gives a control a value as text, Press pushes a
// button, and the returned DialogInput tells whether the model accepted the input. Screen shows
// what the dialog would display, Edited holds the working copy and Result tells how it was closed.
// A separate Apply function then carries the copy into the settings, which is where switches,
// changed bits and channel levels are checked. In this font list the second entry is the one the
// dialog falls back to.
const std::vector<std::u16string> kFonts = {u"IPAGothic", u"ＭＳ 明朝", u"IPAMincho"};

// Colour sliders run upside down: the value is 255 minus the position, so position 55 means 200
// and the top means 255. A page moves the value by 16 and a line by 1, held within 0 to 255: 250
// plus 16 stops at 255. The end code and an unknown code such as 99 leave the value alone.
TEST(SystemSettingsDialog, ColourSlidersFollowEveryScrollCode) {
    struct Case {
        int value, code, position, expected;
    };
    const Case cases[] = {
        {250, kScrollPageUp, 0, 255},   {10, kScrollPageDown, 0, 0},    {100, kScrollPageUp, 0, 116},
        {100, kScrollPageDown, 0, 84},  {255, kScrollLineUp, 0, 255},   {0, kScrollLineDown, 0, 0},
        {7, kScrollLineUp, 0, 8},       {7, kScrollLineDown, 0, 6},     {7, kScrollTop, 0, 255},
        {7, kScrollBottom, 0, 0},       {7, kScrollThumbPosition, 55, 200}, {7, kScrollThumbTrack, 0, 255},
        {7, kScrollEnd, 0, 7},          {7, 99, 0, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollColourValue(c.value, c.code, c.position), c.expected) << c.value << " code " << c.code;
}

TEST(SystemSettingsDialog, DefaultSetsTheDialogsColourAndItsSliderPositions) {
    Settings settings;
    SystemSettingsModel model(settings, false, kFonts);
    EXPECT_EQ(model.SliderPosition(0), 255 - 64) << "opened with the INI default";
    EXPECT_EQ(model.Press("Default"), DialogInput::Done);
    // These are 255 minus the default values 32, 32, 240 and 160, in slider order, with
    // transparency last.
    const int positions[4] = {223, 223, 15, 95};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(model.SliderPosition(i), positions[i]) << i;
    EXPECT_EQ(model.Screen().colour[0], 32);
    EXPECT_EQ(model.Screen().colour[3], 160) << "the preview follows";
    // One page up adds 16 to the value, so 160 becomes 176.
    EXPECT_EQ(model.Set("透過", "pageup"), DialogInput::Done);
    EXPECT_EQ(model.SliderValue(3), 176);
    EXPECT_EQ(model.Set("R", "200"), DialogInput::Done);
    EXPECT_EQ(model.SliderPosition(0), 55);
    EXPECT_EQ(model.Set("R", "256"), DialogInput::BadValue);
    EXPECT_EQ(model.Set("Q", "1"), DialogInput::NoSuchControl);
    EXPECT_EQ(model.Press("OK"), DialogInput::Done);
    EXPECT_EQ(model.Result(), SystemSettingsModel::kOk);
    // Red carries the value typed after Default, while blue still has Default's 240: OK keeps the
    // mixture of both.
    EXPECT_EQ(model.Edited().baseColor[0], 200);
    EXPECT_EQ(model.Edited().baseColor[2], 240);
}

TEST(SystemSettingsDialog, AFontNotListedSelectsMinchoAndNoSelectionStoresIt) {
    Settings settings;
    SetFontName(settings, u"Not Installed");
    SystemSettingsModel listed(settings, false, kFonts);
    EXPECT_EQ(listed.SelectedFont(), 1) << "ＭＳ 明朝";
    EXPECT_EQ(listed.Set("font", "IPAMincho"), DialogInput::Done);
    // A refused font leaves the earlier choice selected, which is why OK stores IPAMincho below.
    EXPECT_EQ(listed.Set("font", "Nothing"), DialogInput::BadValue);
    listed.Press("OK");
    EXPECT_EQ(FontName(listed.Edited()), u"IPAMincho");

    // With neither the stored font nor the fallback in the list, nothing is selected. OK still
    // writes the fallback's name, so "Not Installed" does not survive it.
    SystemSettingsModel unlisted(settings, false, {u"IPAGothic"});
    EXPECT_EQ(unlisted.SelectedFont(), -1) << "ＭＳ 明朝 is not installed either";
    unlisted.Press("OK");
    EXPECT_EQ(FontName(unlisted.Edited()), u"ＭＳ 明朝");

    // The limit lies between the two lengths: a name of 31 characters is listed, one of 32 is left
    // out instead of being cut.
    const std::u16string tooLong(32, u'x');
    const std::vector<std::u16string> shown = ListedFonts({u"IPAGothic", tooLong, std::u16string(31, u'y')});
    ASSERT_EQ(shown.size(), 2u) << "a name the record cannot hold whole is not listed";
    EXPECT_EQ(shown[1].size(), 31u);
}

TEST(SystemSettingsDialog, TheRadiosShowTheWindowAndOtherClosesChangeNothing) {
    Settings settings;
    settings.fullScreen = 1;   // the record says full screen, the window is not (-W)
    // The second argument is the mode the window is really in, and the radio buttons follow it
    // rather than the record.
    SystemSettingsModel model(settings, false, kFonts);
    EXPECT_FALSE(model.Screen().fullScreen);
    model.Press("全画面");
    model.Press("高速");
    model.Set("skip1", "0");
    EXPECT_EQ(model.Set("skip2", "2"), DialogInput::BadValue);
    EXPECT_TRUE(model.Screen().fullScreen);
    EXPECT_TRUE(model.Screen().fast);
    EXPECT_FALSE(model.Screen().skip1);
    model.Press("close");
    EXPECT_EQ(model.Result(), SystemSettingsModel::kCancelled);
    // Once closed, the model refuses even OK, so a cancelled result cannot turn into an accepted
    // one.
    EXPECT_EQ(model.Press("OK"), DialogInput::NoSuchControl) << "closed";
}

// Applying: command 40001 once when the choice differs from the window, the changed bits,
// the copy taken.
TEST(SystemSettingsDialog, ApplyingSendsTheSwitchOnlyForANewModeAndSetsTheChangedBits) {
    // Being static, the counter can be used by the handler without a capture. The assignment below
    // sets it back when the test runs again in the same process.
    static int switches = 0;
    switches = 0;
    ui::Commands().Register(ui::kCmdToggleFullScreen, [](int) { ++switches; });
    Settings current;
    Settings edited = current;
    SettingsChanged = 0;
    SystemSettingsChange change = ApplySystemSettings(current, edited, false);
    EXPECT_FALSE(change.switchScreen);
    EXPECT_EQ(switches, 0) << "the mode in effect sends nothing";
    EXPECT_EQ(SettingsChanged, 0u);

    edited.fullScreen = 1;
    edited.displaySpeed = 1;
    edited.textSkip2 = 0;
    edited.baseColor[1] = 1;
    SetFontName(edited, u"IPAMincho");
    // The window is still reported as not full screen, so the new choice sends the command once.
    // Speed, the second skip switch and the font set bits in SettingsChanged; the base colour is
    // reported through the returned change instead, and the mode adds no bit.
    change = ApplySystemSettings(current, edited, false);
    EXPECT_EQ(switches, 1);
    EXPECT_TRUE(change.baseColour);
    EXPECT_EQ(SettingsChanged, kSettingsChangedDisplaySpeed | kSettingsChangedTextSkip2 | kSettingsChangedFont);
    EXPECT_EQ(FontName(current), u"IPAMincho") << "the copy became the settings";
    SettingsChanged = 0;
    // The settings now say full screen and the window is said to be so too, hence no second
    // command.
    ApplySystemSettings(current, current, true);
    EXPECT_EQ(switches, 1) << "full screen chosen while in full screen";
    // The registry outlives the test, so the handler is taken out again.
    ui::Commands().Unregister(ui::kCmdToggleFullScreen);
}

// Volume runs the other way from the colour sliders: page down and line down raise it, and the
// thumb position is the volume itself. A page is 10 and the range 0 to 100, so 91 plus 10 stops at
// 100 while 80 reaches 90.
TEST(SoundSettingsDialog, VolumeSlidersFollowEveryScrollCode) {
    struct Case {
        int value, code, position, expected;
    };
    const Case cases[] = {{95, kScrollPageDown, 0, 100}, {91, kScrollPageDown, 0, 100}, {90, kScrollPageDown, 0, 100},
                          {80, kScrollPageDown, 0, 90},  {5, kScrollPageUp, 0, 0},      {50, kScrollPageUp, 0, 40},
                          {0, kScrollLineUp, 0, 0},      {100, kScrollLineDown, 0, 100}, {50, kScrollTop, 0, 0},
                          {50, kScrollBottom, 0, 100},   {50, kScrollThumbTrack, 33, 33}, {50, kScrollEnd, 0, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(ScrollVolume(c.value, c.code, c.position), c.expected) << c.value << " code " << c.code;
}

class SoundSettingsTest : public ArchiveFolderTest {
protected:
    void SetUp() override {
        ArchiveFolderTest::SetUp();
        const auto ogg = sound_fixtures::EncodeVorbis(sound_fixtures::Tone(440, 1.0, 44100, 2, 0.3f), 2, 44100);
        // All four members hold the same tone. The tests tell sounds apart by the remembered name
        // and level of a channel, not by their content.
        for (const char* member : {"bgm/BGM01.ogg", "voice/V_TEST.ogg", "se/INS02.ogg", "se/LOOP.ogg"})
            WriteMember(member, ogg);
        // The device must run before a test plays anything; if it does not start, the assertion
        // ends the set-up here.
        sound::SOUNDSTARTPARAMS params{1, 44100, 0, 2, 16, 0, 4};
        ASSERT_EQ(sound::SoundStart(params), sound::DS_OK);
        // Settings and stage records are shared by the whole process, so each test starts from
        // defaults and no loops.
        Config() = Configuration();
        ClearStageRecords();
    }
    void TearDown() override {
        // Channels are stopped while the device still runs, and the archive fixture goes last.
        StopGameChannels(true);
        sound::SoundStop();
        ClearStageRecords();
        ArchiveFolderTest::TearDown();
    }
};

TEST_F(SoundSettingsTest, SlidersAreHeardAtOnceAndCancelRestoresEveryLevel) {
    Config().settings.musicVolume = 100;
    Config().settings.effectsOn = 0;
    PlayMusicOrVoice(Archive(), kMusicChannel, u"BGM01", false);
    ASSERT_EQ(RememberedChannel(kMusicChannel).level, 25);
    SoundSettingsModel model(Config().settings, Archive());
    EXPECT_EQ(model.Set("bgm", "leftmost"), DialogInput::Done);
    EXPECT_EQ(RememberedChannel(kMusicChannel).level, 0) << "heard at once";
    EXPECT_EQ(model.Edited().mainVolume, 50) << "leftmost changes nothing else";
    model.Set("se", "100");
    // Moving a slider sets both effect channels at once even though effects are switched off, so
    // the player can hear the choice.
    EXPECT_EQ(RememberedChannel(kEffectChannel1).level, 25) << "whatever the switch says";
    EXPECT_EQ(RememberedChannel(kEffectChannel2).level, 25);
    EXPECT_EQ(model.Set("bgm", "101"), DialogInput::BadValue);
    model.Press("close");
    // Called after a cancel as well. By its end the levels follow the stored settings again: music
    // returns to 25, and the effects go to 0 because their switch is off.
    ApplySoundSettingsResult(Config().settings, model.Edited(), model.Result());
    EXPECT_EQ(RememberedChannel(kMusicChannel).level, 25) << "the music level is back";
    EXPECT_EQ(RememberedChannel(kEffectChannel1).level, 0) << "effects are off";
    EXPECT_EQ(Config().settings.musicVolume, 100);
}

TEST_F(SoundSettingsTest, OkTakesTheSwitchesAndTheVolumes) {
    SoundSettingsModel model(Config().settings, Archive());
    model.Set("voice_on", "0");
    model.Set("voice", "pageright");
    model.Set("main", "lineright");
    EXPECT_EQ(model.Set("voice_on", "yes"), DialogInput::BadValue);
    // The two arrays are ordered differently: voice is index 0 among the switches but index 2
    // among the volumes.
    EXPECT_FALSE(model.Screen().on[0]);
    EXPECT_EQ(model.Screen().volume[2], 60);
    model.Press("OK");
    ApplySoundSettingsResult(Config().settings, model.Edited(), model.Result());
    EXPECT_EQ(Config().settings.voiceOn, 0);
    // Both volumes start at 50, so a page to the right gives 60 and a line to the right gives 51.
    EXPECT_EQ(Config().settings.voiceVolume, 60);
    EXPECT_EQ(Config().settings.mainVolume, 51);
    EXPECT_EQ(RememberedChannel(kVoiceChannel).level, 0) << "the switch wins over the new volume";
}

TEST_F(SoundSettingsTest, TheTestsPlayOnTheirChannelsAtTheSlidersLevel) {
    Config().settings.voiceOn = 0;
    SoundSettingsModel model(Config().settings, Archive());
    model.Set("voice", "100");
    model.Press("ボイステスト");
    EXPECT_GE(sound::ChannelPlayId(kVoiceChannel), 0) << "voices off do not silence the test";
    EXPECT_EQ(RememberedChannel(kVoiceChannel).name, u"V_TEST");
    EXPECT_EQ(RememberedChannel(kVoiceChannel).level, 255);

    model.Press("効果音テスト");
    EXPECT_EQ(RememberedChannel(kEffectChannel1).name, u"INS02");
    PlayEffect(Archive(), kEffectChannel1, u"LOOP", true);
    // The loop is both played and entered in the stage records as looping. With channel 1 taken
    // this way, the test sound goes to channel 2 and leaves LOOP in place.
    SetStageRecord(kStageLoop1, kLoopLooping, u"LOOP");
    model.Set("se", "0");
    model.Press("効果音テスト");
    EXPECT_EQ(RememberedChannel(kEffectChannel2).name, u"INS02") << "the loop of channel 1 goes on";
    // At volume 0 the sound is still started and remembered by name, only with level 0.
    EXPECT_EQ(RememberedChannel(kEffectChannel2).level, 0);
    EXPECT_EQ(RememberedChannel(kEffectChannel1).name, u"LOOP");
    EXPECT_GE(sound::ChannelPlayId(kEffectChannel1), 0);
}

TEST(HeroNameDialog, AnEmptyPartKeepsTheDialogOpenAndEditsTakeEightCharacters) {
    HeroNameModel model({u"長い長い長い長い長い姓", u"太郎"});
    EXPECT_EQ(model.Family().size(), 11u) << "a stored name is shown whole";
    EXPECT_EQ(model.Set("family", ""), DialogInput::Done);
    // Done says only that the button exists. The refusal shows in Closed() staying false, so a
    // caller must ask for that.
    EXPECT_EQ(model.Press("OK"), DialogInput::Done);
    EXPECT_FALSE(model.Closed()) << "refused, silently";
    // Ten characters are given and the first eight kept; the input counts as accepted, not as a
    // bad value. The limit applies to edits alone, which is why the stored name of eleven
    // characters above was not cut.
    EXPECT_EQ(model.Set("family", "山田山田山田山田山田"), DialogInput::Done);
    EXPECT_EQ(model.Family(), u"山田山田山田山田") << "typing stops at 8 characters";
    EXPECT_EQ(model.Screen().family, "山田山田山田山田");
    EXPECT_EQ(model.Set("nickname", "x"), DialogInput::NoSuchControl);
    model.Press("OK");
    EXPECT_EQ(model.Result(), HeroNameModel::kOk);
    EXPECT_EQ(model.Given(), u"太郎");

    HeroNameModel cancelled({u"a", u"b"});
    cancelled.Press("ｷｬﾝｾﾙ");
    EXPECT_EQ(cancelled.Result(), HeroNameModel::kCancelled);
}

}  // namespace
}  // namespace game_test
