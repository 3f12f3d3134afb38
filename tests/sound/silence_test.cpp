// The device over a silence, on the headless backend: a second after the last buffer
// stopped, the output is let go and the sound thread held; every kind of play wakes both,
// and the sound then plays, is serviced and ends as it does on a device that never slept.
#include <gtest/gtest.h>

#include <string>

#include "lib/diag.h"
#include "lib/text.h"
#include "port/port.h"
#include "sound/device.h"
#include "sound/device_internal.h"
#include "sound/stream.h"
#include "sound_fixtures.h"
#include "../common/headless_fixture.h"
#include "../common/scratch_folder.h"

namespace {

using namespace sound_fixtures;

constexpr int kRate = 44100;

// Advances virtual time in service periods, as the frames do.
void AdvanceMs(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 10) port::headless::Advance(10);
}

uint32_t PlayCursor(sound::SoundBuffer* buffer) {
    uint32_t cursor = 0;
    buffer->GetCurrentPosition(&cursor);
    return cursor;
}

class SoundSilenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(test_common::StartHeadless());
        sound::SOUNDSTARTPARAMS params{1, kRate, 0, 2, 16, 0, 4};
        ASSERT_EQ(sound::SoundStart(params), sound::DS_OK);
        // A tenth of a second of a quiet tone in static slot 0.
        const std::vector<uint8_t> wav = MakeWav(2, kRate, 16, ToPcm16(Tone(440.0, 0.1, kRate, 2, 0.3f)));
        sound::LoadStaticSound(0, wav.data(), wav.size());
        ASSERT_TRUE(sound::StaticSlot(0).hasBuffer);
    }
    void TearDown() override {
        sound::SoundStop();
        port::Stop();
    }
    // Runs a second and a bit of silence: the output is let go at its end.
    static void Silence() {
        AdvanceMs(1100);
        ASSERT_TRUE(sound::OutputSuspended());
    }
    std::string WriteTone(const std::string& name, double seconds) {
        const std::string path = (m_folder / name).string();
        WriteFile(path, EncodeVorbis(Tone(440.0, seconds, kRate, 2, 0.4f), 2, kRate));
        return path;
    }

    testing_common::ScratchFolder m_folder{"tamsel-silence"};
};

TEST_F(SoundSilenceTest, TheOutputIsLetGoOneSecondAfterTheLastBufferStopped) {
    AdvanceMs(990);
    EXPECT_FALSE(sound::OutputSuspended()) << "99 silent passes";
    AdvanceMs(10);
    EXPECT_TRUE(sound::OutputSuspended()) << "the hundredth silent pass";
    EXPECT_EQ(sound::SoundPresent(), 1) << "a sleeping device is still there for the game";

    // A sound that plays keeps it awake for as long as it plays, and a second after.
    ASSERT_TRUE(sound::PlayStaticSound(0));
    EXPECT_FALSE(sound::OutputSuspended());
    AdvanceMs(1000);   // 100 ms of sound, then 900 ms of silence
    EXPECT_FALSE(sound::OutputSuspended());
    AdvanceMs(200);
    EXPECT_TRUE(sound::OutputSuspended());
}

TEST_F(SoundSilenceTest, AStreamHeldInAChannelKeepsTheOutputAwake) {
    const int id = sound::PlayStream(nullptr, lib::Utf8ToUtf16(WriteTone("loop.ogg", 0.5)), 0, true,
                                     sound::kNormalSpeedRatio, 0, 0);
    ASSERT_GE(id, 0);
    AdvanceMs(3000);
    EXPECT_FALSE(sound::OutputSuspended()) << "a looping stream plays on";
    EXPECT_EQ(sound::IsPlaying(id), 1);
    sound::StopPlay(id);
    AdvanceMs(1000);
    EXPECT_TRUE(sound::OutputSuspended()) << "a second after the stop";
}

TEST_F(SoundSilenceTest, AStaticSoundPlayedAfterASilenceIsMixedToItsEnd) {
    ASSERT_NO_FATAL_FAILURE(Silence());
    ASSERT_TRUE(sound::PlayStaticSound(0));
    EXPECT_FALSE(sound::OutputSuspended());
    // Its tenth of a second, then 950 ms of silence; a sound the woken sink did not pull
    // would play for ever and the output would never sleep again.
    AdvanceMs(1050);
    EXPECT_FALSE(sound::OutputSuspended());
    AdvanceMs(200);
    EXPECT_TRUE(sound::OutputSuspended());
}

TEST_F(SoundSilenceTest, AVoicePlayedAfterASilenceEndsAfterItsLength) {
    ASSERT_NO_FATAL_FAILURE(Silence());
    const int id = sound::PlayStream(nullptr, lib::Utf8ToUtf16(WriteTone("voice.ogg", 1.0)), 3, false,
                                     sound::kNormalSpeedRatio, 0, 0);
    ASSERT_GE(id, 0);
    EXPECT_FALSE(sound::OutputSuspended());
    sound::SoundBuffer* buffer = sound::Channel(3).m_pBuffer;
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(PlayCursor(buffer), 0u);
    port::headless::Advance(1);
    EXPECT_EQ(PlayCursor(buffer), 1024u * 4) << "the sink pulled its first block at once";
    AdvanceMs(960);
    EXPECT_EQ(sound::IsPlaying(id), 1) << "still playing just before its second";
    AdvanceMs(80);
    EXPECT_EQ(sound::IsPlaying(id), 0) << "the woken sound thread ended it after its second";
    EXPECT_EQ(sound::Channel(3).m_pBuffer, nullptr);
}

TEST_F(SoundSilenceTest, ADeviceThatCannotBeOpenedAgainLeavesTheGameSilent) {
    ASSERT_NO_FATAL_FAILURE(Silence());
    std::string diagnostics;
    lib::DiagSink previous = lib::SetDiagSink([&](std::string_view text) { diagnostics += text; });
    port::CloseAudio();   // the device went while the output slept
    EXPECT_FALSE(sound::PlayStaticSound(0));
    lib::SetDiagSink(previous);
    EXPECT_EQ(diagnostics, "The sound device could not be opened again: the game runs without sound\n");
    EXPECT_EQ(sound::SoundPresent(), 0);
    EXPECT_FALSE(sound::OutputSuspended());
    EXPECT_FALSE(sound::StaticSlot(0).hasBuffer);
    // From here on every call quietly does nothing, as without a device at the start.
    EXPECT_EQ(sound::PlayStream(nullptr, lib::Utf8ToUtf16(WriteTone("late.ogg", 0.2)), 0, false,
                                sound::kNormalSpeedRatio, 0, 0),
              -1);
    EXPECT_FALSE(sound::PlayStaticSound(0));
    AdvanceMs(100);
}

}  // namespace
