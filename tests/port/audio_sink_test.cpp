// The headless audio sink and periodic service: the sink pulls whole blocks as virtual
// time passes, one block ahead of the play position; the service runs once per period,
// after the sink has pulled what is due at that moment.  A suspended sink and a held
// service do nothing until they are resumed, and then start afresh.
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

// A service that holds itself at its third run, as the sound thread does after a silence.
void ServiceHoldingItselfAtTheThirdRun(void* user) {
    Service(user);
    if (static_cast<Recorder*>(user)->serviceRuns.size() == 3) port::PauseService();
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

TEST_F(AudioSinkTest, ASuspendedSinkPullsNothingAndStartsAfreshWhenResumed) {
    Recorder recorder;
    ASSERT_TRUE(port::OpenAudio(44100, Pull, &recorder, nullptr));
    port::headless::Advance(100);   // blocks 0..4 (4 × 1024 frames end at 92.9 ms)
    ASSERT_EQ(recorder.framesPulled, 5u * 1024);
    port::SuspendAudio();
    port::SuspendAudio();   // twice is once
    port::headless::Advance(1000);
    EXPECT_EQ(recorder.framesPulled, 5u * 1024) << "nothing pulled while suspended";

    EXPECT_TRUE(port::ResumeAudio());
    EXPECT_TRUE(port::ResumeAudio()) << "resuming a running sink changes nothing";
    port::headless::Advance(1);
    EXPECT_EQ(recorder.framesPulled, 6u * 1024) << "the first block comes at once, as after an open";
    port::headless::Advance(46);   // 47 ms after the resume: two blocks played (46.4 ms), the third held
    EXPECT_EQ(recorder.framesPulled, 8u * 1024);
    for (int size : recorder.blockSizes) ASSERT_EQ(size, 1024);

    port::CloseAudio();
    EXPECT_FALSE(port::ResumeAudio()) << "a closed sink has nothing to resume";
    port::headless::Advance(100);
    EXPECT_EQ(recorder.framesPulled, 8u * 1024);
}

TEST_F(AudioSinkTest, AHeldServiceRunsAgainAWholePeriodAfterItsResume) {
    Recorder recorder;
    ASSERT_TRUE(port::StartService(ServiceHoldingItselfAtTheThirdRun, &recorder, 10, false));
    port::ResumeService();   // not held: nothing changes
    port::headless::Advance(500);
    ASSERT_EQ(recorder.serviceRuns.size(), 3u) << "held from inside its third run";
    EXPECT_EQ(recorder.serviceRuns[2].ms, 30u);

    port::ResumeService();   // at 500 ms
    port::headless::Advance(25);
    ASSERT_EQ(recorder.serviceRuns.size(), 5u);
    EXPECT_EQ(recorder.serviceRuns[3].ms, 510u);
    EXPECT_EQ(recorder.serviceRuns[4].ms, 520u);

    port::PauseService();
    port::headless::Advance(100);
    EXPECT_EQ(recorder.serviceRuns.size(), 5u) << "held from outside";
    port::StopService();
    port::ResumeService();
    port::headless::Advance(100);
    EXPECT_EQ(recorder.serviceRuns.size(), 5u) << "a stopped service stays stopped";
}
