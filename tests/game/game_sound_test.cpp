// Music, voices and effects by their script names: the level formulas, the music that is
// not restarted, the voices that skipping and the settings keep quiet, and what each
// channel remembers.
#include <gtest/gtest.h>

#include "../sound/sound_fixtures.h"
#include "game/game_sound.h"
#include "game/run_state.h"
#include "game/settings.h"
#include "game/sound_levels.h"
#include "game_fixture.h"
#include "lib/frame_input.h"
#include "sound/device.h"

namespace game_test {
namespace {

using namespace game;

// The master and voice columns fit volume * 255 / 100 cut to a whole number: 99 gives 252 and 1
// gives 2. Music and effects fit a tenth of that, cut again, so 99 gives 25 where a quarter of the
// volume would give 24, and volume 1 already ends at level 0.
TEST(SoundLevels, VolumesBecomeLevelsByTheFormulas) {
    struct Case {
        int volume, master, voice, music, effect;
    };
    const Case cases[] = {{0, 0, 0, 0, 0},      {1, 2, 2, 0, 0},        {50, 127, 127, 12, 12},
                          {99, 252, 252, 25, 25}, {100, 255, 255, 25, 25}};
    for (const Case& c : cases) {
        EXPECT_EQ(MasterLevel(c.volume), c.master) << c.volume;
        EXPECT_EQ(VoiceLevel(c.volume), c.voice) << c.volume;
        EXPECT_EQ(MusicLevel(c.volume), c.music) << c.volume;
        EXPECT_EQ(EffectLevel(c.volume), c.effect) << c.volume;
    }
    // The overloads that take the settings add the on switches: a switch at 0 gives level 0
    // whatever the volume. The effect and master volumes are left at their defaults here, and 12
    // and 127 are the levels of volume 50 in the table above.
    Settings settings;
    settings.voiceOn = 0;
    settings.musicVolume = 100;
    EXPECT_EQ(VoiceLevel(settings), 0) << "voices off";
    EXPECT_EQ(MusicLevel(settings), 25);
    EXPECT_EQ(ChannelLevel(settings, kEffectChannel2), 12);
    settings.effectsOn = 0;
    EXPECT_EQ(ChannelLevel(settings, kEffectChannel1), 0);
    EXPECT_EQ(MasterLevel(settings), 127) << "the master volume has no switch";
}

class GameSoundTest : public ArchiveFolderTest {
protected:
    // The members all hold the same encoded tone, so the tests tell the pieces apart by name and
    // play id, not by sound. The configuration, the skip mode and the input state are globals that
    // decide whether a voice plays and at what level, so each test starts them afresh.
    void SetUp() override {
        ArchiveFolderTest::SetUp();
        const auto ogg = sound_fixtures::EncodeVorbis(sound_fixtures::Tone(440, 1.0, 44100, 2, 0.3f), 2, 44100);
        for (const char* member : {"bgm/BGM01.ogg", "bgm/BGM02.ogg", "bgm/a_very_long_music_name_1.ogg",
                                   "bgm/a_very_long_music_name_2.ogg", "voice/V1.ogg", "voice/V2.ogg", "se/S1.ogg"})
            WriteMember(member, ogg);
        sound::SOUNDSTARTPARAMS params{1, 44100, 0, 2, 16, 0, 4};
        ASSERT_EQ(sound::SoundStart(params), sound::DS_OK);
        Config() = Configuration();
        SkipMode = kSkipOff;
        lib::Input() = lib::InputState();
    }
    // The channels are stopped while the sound device is still running, and the globals are reset
    // so that a skip mode or a held button does not reach the next test.
    void TearDown() override {
        StopGameChannels(true);
        sound::SoundStop();
        SkipMode = kSkipOff;
        lib::Input() = lib::InputState();
        ArchiveFolderTest::TearDown();
    }
    // The play id is -1 for a stopped channel and 0 or more for a playing one. An unchanged id
    // means the piece went on; a different id means something was started anew.
    int Playing(int channel) const { return sound::ChannelPlayId(channel); }
};

TEST_F(GameSoundTest, TheMusicPlayingIsNotRestarted) {
    PlayMusicOrVoice(Archive(), kMusicChannel, u"BGM01", false);
    const int first = Playing(kMusicChannel);
    ASSERT_GE(first, 0);
    PlayMusicOrVoice(Archive(), kMusicChannel, u"bgm01", false);
    EXPECT_EQ(Playing(kMusicChannel), first) << "the same name in another case";
    // The last argument is the restoring flag that the voice cases below vary, not a loop flag.
    // Another name replaces the piece with the flag set, too.
    PlayMusicOrVoice(Archive(), kMusicChannel, u"BGM02", true);
    EXPECT_NE(Playing(kMusicChannel), first);
    EXPECT_EQ(RememberedChannel(kMusicChannel).name, u"BGM02");
    EXPECT_EQ(RememberedChannel(kMusicChannel).level, 12);
}

// The names share their first 23 characters and differ only in the last, so a comparison of
// shortened names would take the second for the piece already playing and keep its id.
TEST_F(GameSoundTest, NamesAreRememberedWhole) {
    PlayMusicOrVoice(Archive(), kMusicChannel, u"a_very_long_music_name_1", false);
    const int first = Playing(kMusicChannel);
    PlayMusicOrVoice(Archive(), kMusicChannel, u"a_very_long_music_name_2", false);
    EXPECT_NE(Playing(kMusicChannel), first) << "names alike in their first 19 characters are two pieces";
    EXPECT_EQ(RememberedChannel(kMusicChannel).name, u"a_very_long_music_name_2");
    StopGameChannels(true);
    EXPECT_EQ(Playing(kMusicChannel), -1);
    EXPECT_EQ(RememberedChannel(kMusicChannel).name, u"");
}

TEST_F(GameSoundTest, VoicesAreQuietWhileSkippingOrSwitchedOff) {
    struct Case {
        const char* what;
        int skipMode;
        uint32_t held;
        bool voiceOn, restoring, plays;
    };
    // A restored voice gets past the skip mode but not past the voice switch.
    const Case cases[] = {
        {"normal", kSkipOff, 0, true, false, true},
        {"skip button", kSkipByButton, 0, true, false, false},
        {"skip with Ctrl", kSkipWhileCtrlHeld, 0, true, false, false},
        {"right button held", kSkipOff, lib::kInputRightButton, true, false, false},
        {"Ctrl held", kSkipOff, lib::kInputSkip2, true, false, false},
        {"restored while skipping", kSkipByButton, 0, true, true, true},
        {"voices off", kSkipOff, 0, false, false, false},
        {"voices off, restored", kSkipOff, 0, false, true, false},
    };
    for (const Case& c : cases) {
        // V1 starts with nothing to silence it, so the channel is known to be busy. A row that
        // expects quiet then finds no play id at all, so a refused V2 also ends V1 instead of
        // letting it run on.
        PlayMusicOrVoice(Archive(), kVoiceChannel, u"V1", false);
        ASSERT_GE(Playing(kVoiceChannel), 0);
        SkipMode = c.skipMode;
        lib::Input().Held = c.held;
        Config().settings.voiceOn = c.voiceOn;
        PlayMusicOrVoice(Archive(), kVoiceChannel, u"V2", c.restoring);
        EXPECT_EQ(Playing(kVoiceChannel) >= 0, c.plays) << c.what;
        if (c.plays) {
            EXPECT_EQ(RememberedChannel(kVoiceChannel).name, u"V2") << c.what;
        }
        // Without this reset the next row's V1 would be refused and the assertion on it would end
        // the test.
        SkipMode = kSkipOff;
        lib::Input().Held = 0;
        Config().settings.voiceOn = 1;
    }
}

TEST_F(GameSoundTest, EffectsPlayAtTheEffectLevelAndAreTraced) {
    Config().settings.effectVolume = 100;
    PlayEffect(Archive(), kEffectChannel2, u"S1", true);
    EXPECT_GE(Playing(kEffectChannel2), 0);
    EXPECT_EQ(RememberedChannel(kEffectChannel2).level, 25);
    // An effect that is switched off is still remembered, at level 0, and still gets its trace
    // event.
    Config().settings.effectsOn = 0;
    PlayEffect(Archive(), kEffectChannel1, u"S1", false);
    EXPECT_EQ(RememberedChannel(kEffectChannel1).level, 0);
    // A stop is traced as an effect event with an empty name and loop false, the third text
    // searched for below.
    StopGameChannel(kEffectChannel2);
    EXPECT_EQ(Playing(kEffectChannel2), -1);
    const std::string trace = TraceText();
    for (const char* event : {R"("ev":"effect","frame":0,"channel":2,"name":"S1","loop":true})",
                              R"("ev":"effect","frame":0,"channel":1,"name":"S1","loop":false})",
                              R"("ev":"effect","frame":0,"channel":2,"name":"","loop":false})"})
        EXPECT_NE(trace.find(event), std::string::npos) << event << " in\n" << trace;
}

TEST_F(GameSoundTest, ApplyingTheSettingsSetsTheChannelsPlaying) {
    PlayMusicOrVoice(Archive(), kMusicChannel, u"BGM01", false);
    Config().settings.musicOn = 0;
    // Applying works out the levels again for channels that are already playing, so the music goes
    // from 0 to 25 below without a second request to play it.
    ApplySoundSettings(Config().settings);
    EXPECT_EQ(RememberedChannel(kMusicChannel).level, 0);
    EXPECT_GE(Playing(kMusicChannel), 0) << "switched off, not stopped";
    Config().settings.musicOn = 1;
    Config().settings.musicVolume = 100;
    ApplySoundSettings(Config().settings);
    EXPECT_EQ(RememberedChannel(kMusicChannel).level, 25);
}

}  // namespace
}  // namespace game_test
