// The sound commands on small scripts: the music record of WAV, a voice beside a message
// played once, the sound-loop records of the effect commands and which effects a load
// starts again.
#include <gtest/gtest.h>

#include "../sound/sound_fixtures.h"
#include "game/game_sound.h"
#include "game/sound_levels.h"
#include "sound/device.h"
#include "stage_fixture.h"

namespace game_test {
namespace {

// Runs small scripts against a started sound device and checks two things: the stage records as
// they stand at each message, and the trace lines written when sounds start or stop. SetUp fills
// an archive with sounds and installs a hook that copies the records whenever a message is
// reached; the tests then look these copies up by message number. Records and hook are static and
// outlive a single run, so tests that run several scripts clear or count what is already there.
class SoundCommandsTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        const auto ogg = sound_fixtures::EncodeVorbis(sound_fixtures::Tone(440, 0.5, 44100, 2, 0.3f), 2, 44100);
        // One clip serves for all five members, so the tests tell sounds apart by the name in the
        // trace and not by what is heard.
        for (const char* member : {"bgm/BGM01.ogg", "voice/V1.ogg", "voice/V2.ogg", "se/ZZZ.ogg", "se/S2.ogg"})
            WriteMember(member, ogg);
        sound::SOUNDSTARTPARAMS params{1, 44100, 0, 2, 16, 0, 4};
        // A fatal failure here makes the test framework skip the test body, so no script runs
        // without a device.
        ASSERT_EQ(sound::SoundStart(params), sound::DS_OK);
        game::Archives().sound = Archive();
        s_records.clear();
        s_beforeCommit = [](std::u16string_view) {
            // The records are copied because later commands of the same script change them. Entry
            // 0 of s_records is the state at the first message, entry 1 at the second.
            std::vector<game::RESUMEITEM> records;
            for (int i = 0; i < game::kStageRecordCount; ++i) records.push_back(game::StageRecord(i));
            s_records.push_back(records);
        };
    }
    void TearDown() override {
        // Channels are stopped while the device is still running, and the base class is torn down
        // last, the reverse of SetUp.
        game::StopGameChannels(true);
        sound::SoundStop();
        StageTest::TearDown();
    }
    // Gives "kind:name", such as "1:BGM01" for a sound or "0:" for a cleared record. at() throws
    // if the script reached fewer messages than the test asks for, instead of reading past the
    // end.
    static std::string Record(int message, int index) {
        const game::RESUMEITEM& record = s_records.at(message).at(index);
        return std::to_string(record.kind) + ":" + record.name;
    }

    static inline std::vector<std::vector<game::RESUMEITEM>> s_records;   // the records at each message
};

TEST_F(SoundCommandsTest, WavKeepsTheMusicRecordAndWav00StopsIt) {
    RunScript(".WAV BGM01\n「一」\n.WAV 00\n「二」\n");
    EXPECT_EQ(Record(0, game::kStageMusic), "1:BGM01");
    EXPECT_EQ(Record(1, game::kStageMusic), "0:");
    const std::vector<std::string> music = TraceLines("music");
    ASSERT_EQ(music.size(), 2u);
    EXPECT_NE(music[0].find("\"name\":\"BGM01\""), std::string::npos);
    EXPECT_NE(music[1].find("\"name\":\"\""), std::string::npos) << "stopped";
}

TEST_F(SoundCommandsTest, AVoiceBesideAMessagePlaysOnceAndNoRecordChanges) {
    struct Case {
        const char* script;
        std::vector<std::string> voices;
    };
    // The run's end stops a voice still playing (the closing "").
    for (const Case& c : {Case{".VOI V1\n「一」\n", {"V1", ""}}, Case{"「一」\n@V2\n", {"V2", ""}},
                          Case{".VOI V1\n.GRP BLACK\n", {"V1", ""}},
                          Case{".VOI V1\n.VOI 00\n.GRP BLACK\n.VOI V2\n", {"V1", "", "V2", ""}}}) {
        SCOPED_TRACE(c.script);
        // The trace grows over all the scripts of this loop, so only lines from this count on
        // belong to the current one.
        const size_t before = TraceLines("voice").size();
        RunScript(c.script);
        const std::vector<std::string> voices = TraceLines("voice");
        std::vector<std::string> names;
        for (size_t i = before; i < voices.size(); ++i) {
            // The 8 is the length of the searched text "name":" with its quotes, so start is the
            // first character of the name. A stop, which has an empty name, gives an empty string.
            const size_t start = voices[i].find("\"name\":\"") + 8;
            names.push_back(voices[i].substr(start, voices[i].find('"', start) - start));
        }
        EXPECT_EQ(names, c.voices) << "a voice beside a message is played by the message alone";
        // Comes after the names are collected, so a line it may add to the trace falls before the
        // next script's count.
        game::StopGameChannel(game::kVoiceChannel);
    }
    // Holds the messages of all four scripts together. A voice must leave every record at kind 0,
    // so a load has nothing to repeat.
    for (const auto& records : s_records)
        for (const game::RESUMEITEM& record : records) EXPECT_EQ(record.kind, 0);
}

TEST_F(SoundCommandsTest, EffectCommandsKeepTheLoopRecords) {
    // Kind 1 is an effect played once and kind 2 a looping one. S1B replaces the record that S1A
    // left on the first channel, turning 1:ZZZ into 2:ZZZ, and S2M and S1M each clear only their
    // own channel.
    RunScript(".S1A ZZZ\n.S2B S2\n「一」\n.S1B ZZZ\n.S2M\n「二」\n.S1M\n「三」\n");
    EXPECT_EQ(Record(0, game::kStageLoop1), "1:ZZZ");
    EXPECT_EQ(Record(0, game::kStageLoop2), "2:S2");
    EXPECT_EQ(Record(1, game::kStageLoop1), "2:ZZZ");
    EXPECT_EQ(Record(1, game::kStageLoop2), "0:");
    EXPECT_EQ(Record(2, game::kStageLoop1), "0:");
    const std::vector<std::string> effects = TraceLines("effect");
    ASSERT_GE(effects.size(), 3u);
    EXPECT_NE(effects[0].find("\"channel\":1,\"name\":\"ZZZ\",\"loop\":false"), std::string::npos) << effects[0];
    EXPECT_NE(effects[1].find("\"channel\":2,\"name\":\"S2\",\"loop\":true"), std::string::npos) << effects[1];
}

// A slot saved after S1B starts the effect again when it is loaded; after S1A it does not.
TEST_F(SoundCommandsTest, ALoadRestartsOnlyTheLoopingEffect) {
    struct Case {
        const char* command;
        bool restarted;
    };
    for (Case c : {Case{".S1B ZZZ\n", true}, Case{".S1A ZZZ\n", false}}) {
        SCOPED_TRACE(c.command);
        s_records.clear();
        RunScript(std::string(c.command) + "「一」\n");
        game::StopGameChannels(true);
        // Static because the hook below captures nothing and so cannot reach a local. It is
        // assigned separately, as a static's initializer would run only for the first case.
        static std::vector<game::RESUMEITEM> s_saved;
        s_saved = s_records.at(0);
        s_log.slotPage = 0;
        // Stands in for reading a slot: it puts back the records copied at the first message, and
        // the second run has to act on them.
        s_log.onLoadSlot = [] {
            for (int i = 0; i < game::kStageRecordCount; ++i) game::StageRecord(i) = s_saved[i];
        };
        const size_t before = TraceLines("effect").size();
        RunScript("「二」\n", 2);
        const std::vector<std::string> effects = TraceLines("effect");
        // The size is tested first, since effects[before] exists only if the load added a line.
        // That first new line must be the looping start of ZZZ.
        const bool restarted = effects.size() > before &&
                               effects[before].find("\"name\":\"ZZZ\",\"loop\":true") != std::string::npos;
        EXPECT_EQ(restarted, c.restarted);
        // Removed so that the next case's first run does not load the records of this one.
        s_log.onLoadSlot = nullptr;
    }
}

}  // namespace
}  // namespace game_test
