// The headless audio sink and periodic service: the sink pulls whole blocks as virtual
// time passes, one block ahead of the play position; the service runs once per period,
// after the sink has pulled what is due at that moment.
#include <vector>

#include "../common/headless_fixture.h"

namespace {

struct Recorder {
    uint64_t framesPulled = 0;
    std::vector<int> blockSizes;
    struct ServiceRun {
        uint32_t ms;
        uint64_t framesPulled;
    };
    std::vector<ServiceRun> serviceRuns;
};

void Pull(void* user, int16_t* samples, int frameCount) {
    auto* recorder = static_cast<Recorder*>(user);
    for (int i = 0; i < frameCount * 2; ++i) samples[i] = 0;
    recorder->framesPulled += frameCount;
    recorder->blockSizes.push_back(frameCount);
}

void Service(void* user) {
    auto* recorder = static_cast<Recorder*>(user);
    recorder->serviceRuns.push_back({port::Milliseconds(), recorder->framesPulled});
}

}  // namespace

using AudioSinkTest = HeadlessTest;

TEST_F(AudioSinkTest, PullsWholeBlocksOneAheadOfThePlayPosition) {
    struct Case {
        int rate;
        int block;
    };
    for (Case c : {Case{44100, 1024}, Case{22050, 512}, Case{11025, 256}}) {
        SCOPED_TRACE(c.rate);
        port::Stop();
        ASSERT_TRUE(port::Start({port::BackendKind::Headless, {}}));
        Recorder recorder;
        port::AudioFormat format;
        ASSERT_TRUE(port::OpenAudio(c.rate, Pull, &recorder, &format));
        EXPECT_EQ(format.rate, c.rate);
        EXPECT_EQ(format.channels, 2);
        EXPECT_EQ(format.blockFrames, c.block);
        for (int frame = 1; frame <= 600; ++frame) {
            port::WaitNextFrame();
            uint64_t played = uint64_t(port::Milliseconds()) * c.rate / 1000;
            ASSERT_GT(recorder.framesPulled, played) << "frame " << frame;
            ASSERT_LE(recorder.framesPulled, played + c.block) << "frame " << frame;
        }
        for (int size : recorder.blockSizes) ASSERT_EQ(size, c.block);
        EXPECT_EQ(recorder.framesPulled, (uint64_t(10 * c.rate) / c.block + 1) * c.block);
        port::CloseAudio();
    }
}

TEST_F(AudioSinkTest, NothingIsPulledAfterClose) {
    Recorder recorder;
    ASSERT_TRUE(port::OpenAudio(44100, Pull, &recorder, nullptr));
    port::headless::Advance(100);
    uint64_t pulled = recorder.framesPulled;
    EXPECT_GT(pulled, 0u);
    port::CloseAudio();
    port::headless::Advance(1000);
    EXPECT_EQ(recorder.framesPulled, pulled);
}

TEST_F(AudioSinkTest, ServiceRunsEveryPeriodAfterTheSinkHasPulled) {
    Recorder recorder;
    ASSERT_TRUE(port::OpenAudio(44100, Pull, &recorder, nullptr));
    ASSERT_TRUE(port::StartService(Service, &recorder, 10, true));
    for (int i = 0; i < 60; ++i) port::WaitNextFrame();
    ASSERT_EQ(recorder.serviceRuns.size(), 100u);
    for (size_t i = 0; i < recorder.serviceRuns.size(); ++i) {
        const auto& run = recorder.serviceRuns[i];
        ASSERT_EQ(run.ms, 10u * (i + 1)) << "run " << i;
        // At that moment the sink already holds the block that is playing.
        ASSERT_GT(run.framesPulled, uint64_t(run.ms) * 44100 / 1000) << "run " << i;
    }
    port::StopService();
    port::Sleep(100);
    EXPECT_EQ(recorder.serviceRuns.size(), 100u);
}

TEST_F(AudioSinkTest, ServiceAloneFollowsTimedWaits) {
    Recorder recorder;
    ASSERT_TRUE(port::StartService(Service, &recorder, 10, false));
    port::Sleep(25);
    port::Sleep(5);
    ASSERT_EQ(recorder.serviceRuns.size(), 3u);
    EXPECT_EQ(recorder.serviceRuns[2].ms, 30u);
    EXPECT_FALSE(port::StartService(Service, &recorder, 0, false)) << "a zero period is refused";
}
