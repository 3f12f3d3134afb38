// ServiceChannels step by step: a channel over a real (stopped) buffer whose play cursor
// the test places, and a notify handler that records what it was called with.  Checks
// the wrap count, the segment end W, the played bytes, the order of the notify codes
// and the stop request, case by case.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "port/port.h"
#include "sound/device.h"
#include "sound/device_internal.h"
#include "../common/headless_fixture.h"

namespace {

constexpr uint32_t kSegment = 400;   // bytes: 100 frames of 16-bit stereo
constexpr uint32_t kBuffer = 8 * kSegment;

struct NotifyCall {
    int code;
    uint32_t segmentEnd;    // W when the handler ran
    uint64_t playedBytes;   // the played bytes when the handler ran
};
std::vector<NotifyCall> g_calls;

void RecordNotify(sound::SoundChannel* channel, int code) {
    g_calls.push_back({code, channel->m_nSegmentEnd, channel->m_nPlayedBytes});
}

class ServiceChannelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(test_common::StartHeadless());
        sound::SOUNDSTARTPARAMS params{1, 44100, 0, 2, 16, 0, 4};
        ASSERT_EQ(sound::SoundStart(params), sound::DS_OK);
        sound::SoundChannel& channel = sound::Channel(0);
        channel.m_Format = sound::MakePcmFormat(2, 44100, 16);
        channel.m_pBuffer = sound::CreateStreamBuffer(channel.m_Format, kBuffer);
        ASSERT_NE(channel.m_pBuffer, nullptr);
        channel.m_nSegmentSize = kSegment;
        channel.m_nBufferSize = kBuffer;
        channel.m_nTotalBytes = 100 * kSegment;
        channel.m_nFlags = sound::kChannelPlaying;
        channel.m_pfnNotify = &RecordNotify;
        channel.m_nPlayId = 7;
        g_calls.clear();
    }
    void TearDown() override {
        sound::SoundStop();
        port::Stop();
    }
    // One pass with the play cursor at `cursor` (a whole frame, as play cursors are), as
    // the sound thread runs it.
    static void PassAt(uint32_t cursor) {
        std::lock_guard<std::recursive_mutex> lock(sound::SoundLock());
        ASSERT_EQ(sound::Channel(0).m_pBuffer->SetCurrentPosition(cursor), sound::DS_OK);
        sound::ServiceChannels();
    }
};

TEST_F(ServiceChannelsTest, RefillsOnceEachTimeTheCursorEntersTheNextSegment) {
    struct Case {
        const char* name;
        uint32_t segmentEnd;   // W before the pass
        uint32_t cursor;       // P
        bool refill;
        uint32_t segmentEndAfter;
    };
    const Case cases[] = {
        {"still in the first segment", kSegment - 1, 200, false, kSegment - 1},
        {"last frame of the first segment", kSegment - 1, kSegment - 4, false, kSegment - 1},
        {"first byte of the next segment", kSegment - 1, kSegment, true, 2 * kSegment - 1},
        {"last frame of the next segment", kSegment - 1, 2 * kSegment - 4, true, 2 * kSegment - 1},
        {"a whole segment too far: no refill", kSegment - 1, 2 * kSegment, false, kSegment - 1},
        {"into the last segment", 7 * kSegment - 1, 7 * kSegment + 4, true, kBuffer - 1},
        {"W at the end, cursor back in the first segment", kBuffer - 1, 12, true, kSegment - 1},
        {"W at the end, cursor still in the last segment", kBuffer - 1, kBuffer - 4, false, kBuffer - 1},
        {"W at the end, cursor in the second segment", kBuffer - 1, kSegment, false, kBuffer - 1},
    };
    for (const Case& c : cases) {
        sound::SoundChannel& channel = sound::Channel(0);
        channel.m_nSegmentEnd = c.segmentEnd;
        channel.m_nPlayedBytes = 3 * kSegment;
        channel.m_nLastPlayCursor = 0;
        g_calls.clear();
        PassAt(c.cursor);
        ASSERT_EQ(g_calls.size(), c.refill ? 1u : 0u) << c.name;
        EXPECT_EQ(channel.m_nSegmentEnd, c.segmentEndAfter) << c.name;
        EXPECT_EQ(channel.m_nPlayedBytes, c.refill ? 4u * kSegment : 3u * kSegment) << c.name;
        EXPECT_EQ(channel.m_nLastPlayCursor, c.cursor) << c.name;
        if (!c.refill) continue;
        EXPECT_EQ(g_calls[0].code, sound::kNotifyRefill) << c.name;
        EXPECT_EQ(g_calls[0].playedBytes, 4u * kSegment) << c.name << ": counted before the handler runs";
        EXPECT_EQ(g_calls[0].segmentEnd, c.segmentEnd) << c.name << ": W moves after the handler";
    }
}

TEST_F(ServiceChannelsTest, CountsWrapsWhenTheCursorGoesBack) {
    sound::SoundChannel& channel = sound::Channel(0);
    channel.m_nSegmentEnd = kSegment - 1;
    const struct {
        uint32_t cursor;
        int wraps;
    } steps[] = {{100, 0}, {2000, 0}, {2000, 0}, {3100, 0}, {40, 1}, {40, 1}, {3000, 1}, {0, 2}};
    for (const auto& step : steps) {
        PassAt(step.cursor);
        EXPECT_EQ(channel.m_nWrapCount, step.wraps) << "cursor " << step.cursor;
    }
}

TEST_F(ServiceChannelsTest, WalksTheRingAndEndsWhenEverythingPlayed) {
    // A stream of 10 segments played once; its data ran out at the prefill already.
    sound::SoundChannel& channel = sound::Channel(0);
    channel.m_nSegmentEnd = kSegment - 1;
    channel.m_nTotalBytes = 10 * kSegment;
    channel.m_nFlags = sound::kChannelPlaying | sound::kChannelDataEnded;
    for (uint32_t step = 1; step <= 10; ++step) PassAt(step % 8 * kSegment + 8);
    ASSERT_EQ(g_calls.size(), 11u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(g_calls[i].code, sound::kNotifyRefill) << i;
    EXPECT_EQ(g_calls[10].code, sound::kNotifyEnd) << "in the pass whose refill reached the total";
    EXPECT_EQ(g_calls[10].playedBytes, 10u * kSegment);
    EXPECT_EQ(channel.m_nWrapCount, 1);
    EXPECT_EQ(channel.m_nSegmentEnd, 3 * kSegment - 1);

    // The handler here does not end the play, so every pass asks again.
    PassAt(2 * kSegment + 40);
    ASSERT_EQ(g_calls.size(), 12u);
    EXPECT_EQ(g_calls[11].code, sound::kNotifyEnd);
}

TEST_F(ServiceChannelsTest, NoEndWhileDataRemainsOrTheStreamLoops) {
    sound::SoundChannel& channel = sound::Channel(0);
    const int flagCases[] = {sound::kChannelPlaying, sound::kChannelPlaying | sound::kChannelLoop,
                             sound::kChannelPlaying | sound::kChannelLoop | sound::kChannelDataEnded};
    for (int flags : flagCases) {
        channel.m_nFlags = flags;
        channel.m_nSegmentEnd = kSegment - 1;
        channel.m_nPlayedBytes = 200 * kSegment;   // far beyond the total
        g_calls.clear();
        PassAt(40);
        EXPECT_TRUE(g_calls.empty()) << "flags " << flags;
    }
}

TEST_F(ServiceChannelsTest, StopRequestFreesTheChannelWithoutNotifying) {
    sound::SoundChannel& channel = sound::Channel(0);
    channel.m_nSegmentEnd = kSegment - 1;
    channel.m_nFlags |= sound::kChannelStopRequested;
    PassAt(kSegment + 4);   // would otherwise refill
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(channel.m_pBuffer, nullptr);
    EXPECT_EQ(channel.m_nFlags, 0);
    EXPECT_EQ(channel.m_nPlayId, -1);
    EXPECT_EQ(sound::ChannelPlayId(0), -1);
}

TEST_F(ServiceChannelsTest, StopPlayOfAnIdleIdOrChannelChangesNothing) {
    sound::SoundChannel& channel = sound::Channel(0);
    channel.m_nSegmentEnd = kSegment - 1;
    sound::StopPlay(8);
    sound::StopChannel(1);
    EXPECT_NE(channel.m_pBuffer, nullptr);
    EXPECT_EQ(sound::ChannelPlayId(0), 7);
    EXPECT_EQ(sound::IsPlaying(7), 1);
    sound::StopPlay(7);
    EXPECT_EQ(channel.m_pBuffer, nullptr) << "free when StopPlay returns";
    EXPECT_EQ(sound::IsPlaying(7), 0);
}

}  // namespace
