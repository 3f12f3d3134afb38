// The device and its streams over the headless backend: channels, PlayIds, stops, the
// end of a voice in virtual time, the prefill of short loops, static sounds, bad input.
#include "sound/stream.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "archive/archive.h"
#include "lib/diag.h"
#include "lib/text.h"
#include "port/port.h"
#include "sound/device.h"
#include "sound_fixtures.h"
#include "../common/headless_fixture.h"

namespace {

using namespace sound_fixtures;
namespace fs = std::filesystem;

// The figures below follow from this rate: 16-bit stereo is 4 bytes a frame, so one second is
// 176,400 bytes and the half-second segment of stream size 4 is 88,200.
constexpr int kRate = 44100;

// The fixture files of every test: tones encoded once per run.
class Fixtures {
public:
    // Built on the first call and destroyed at normal process exit, so the directory is shared by
    // the tests of one run and removed after them.
    static Fixtures& Get() {
        static Fixtures fixtures;
        return fixtures;
    }
    // Writing a name again replaces the earlier file, so tests that need different content at the
    // same time must use different names. Returns the full path, ready for Play.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = (m_Dir / name).string();
        WriteFile(path, bytes);
        return path;
    }
    const fs::path& Dir() const { return m_Dir; }
    // A stereo tone of `seconds` at 44.1 kHz.
    std::string Tone(const std::string& name, double seconds, double frequency = 440.0, int channels = 2) {
        // The namespace has to be spelled out because this member's own name hides the free
        // function Tone.
        return Write(name, EncodeVorbis(sound_fixtures::Tone(frequency, seconds, kRate, channels, 0.4f), channels, kRate));
    }

private:
    // The process id in the directory name keeps test processes running at the same time from
    // overwriting or deleting each other's files.
    Fixtures() : m_Dir(fs::temp_directory_path() / ("tamsel_sound_test_" + std::to_string(::getpid()))) {
        fs::create_directories(m_Dir);
    }
    ~Fixtures() { fs::remove_all(m_Dir); }
    fs::path m_Dir;
};

// The whole decoded PCM of an Ogg Vorbis file, as libvorbisfile gives it.
std::vector<uint8_t> DecodeAll(const std::string& path) {
    OggVorbis_File file;
    EXPECT_EQ(ov_fopen(path.c_str(), &file), 0);
    std::vector<uint8_t> pcm;
    char chunk[4096];
    int link = 0;
    long got;
    // The arguments ask for little-endian, 16-bit, signed samples, the layout the ring is compared
    // with. Zero means the end of the data; a negative result reports a hole or an error, which
    // adds no bytes.
    while ((got = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &link)) != 0) {
        if (got > 0) pcm.insert(pcm.end(), chunk, chunk + got);
    }
    ov_clear(&file);
    return pcm;
}

// Starts a play of a file by its path, with no archive, and passes on the PlayId, which the tests
// expect to be -1 when the start is refused.
int Play(const std::string& path, int channel, bool loop, int speedRatio = sound::kNormalSpeedRatio) {
    return sound::PlayStream(nullptr, lib::Utf8ToUtf16(path), channel, loop,
                                       speedRatio, 0, 0);
}

// Advances virtual time in service periods.
void AdvanceMs(uint32_t ms) {
    // The time is rounded up to whole steps of 10 ms: 2970 gives 297 steps, while 1234 gives 124
    // steps, or 1240 ms.
    for (uint32_t t = 0; t < ms; t += 10) port::headless::Advance(10);
}

// Each test starts with a fresh device of stream size 4. Tests that need other settings stop it
// and start again within the test body.
class SoundDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Start(4); }
    // Sound stops first, while the port layer it runs on is still there.
    void TearDown() override {
        sound::SoundStop();
        port::Stop();
    }
    // The assertions leave only this function when they fail, and a test body that calls it goes
    // on. With `on` at 0 the start is still expected to answer DS_OK, although no device is
    // present afterwards.
    void Start(int streamSize, int on = 1) {
        ASSERT_NO_FATAL_FAILURE(test_common::StartHeadless());
        sound::SOUNDSTARTPARAMS params{on, kRate, 0, 2, 16, 0, streamSize};
        ASSERT_EQ(sound::SoundStart(params), sound::DS_OK);
    }
    void Restart(int streamSize, int on = 1) {
        // The framework calls TearDown once more at the end of the test, and that call then closes
        // the second start.
        TearDown();
        Start(streamSize, on);
    }
};

TEST(LevelToAttenuation, MapsLevelsToHundredthsOfADecibel) {
    // The expected figures agree with 1000 × log10(level / 255), cut towards zero: 127 gives
    // -302.7 and so -302, 12 gives -1327.4 and so -1327. Levels of 0 and below are the floor of
    // -10000, and those above 255 count as 255.
    const std::pair<int, int> cases[] = {{0, -10000}, {-5, -10000}, {255, 0}, {300, 0}, {127, -302}, {12, -1327}};
    for (auto [level, attenuation] : cases) EXPECT_EQ(sound::LevelToAttenuation(level), attenuation) << level;
}

TEST(SoundFreq, ChoosesTheDeviceRate) {
    // Settings outside 0 to 2, negative ones included, fall back to 44100.
    const std::pair<int, uint32_t> cases[] = {{0, 44100}, {1, 22050}, {2, 11025}, {3, 44100}, {-1, 44100}};
    for (auto [setting, rate] : cases) EXPECT_EQ(sound::SoundFreqToRate(setting), rate) << setting;
}

TEST_F(SoundDeviceTest, SegmentsFollowStreamSizeAndTheStreamsOwnRate) {
    struct Case {
        int streamSize;
        int channels;
        int speedRatio;
        uint32_t segment, buffer, channelRate;
    };
    // A segment is streamSize eighths of a second at the stream's own rate, rounded up to a whole
    // frame, and the buffer is eight segments. Mono at size 1: 44100 × 2 / 8 = 11025, up to 11026
    // for 2-byte frames, and 8 × 11026 = 88208.
    const Case cases[] = {
        {1, 2, 4096, 22052, 176416, 44100},   // 44100 × 4 / 8 = 22050, rounded up to whole frames
        {4, 2, 4096, 88200, 705600, 44100},
        {4, 2, 8192, 88200, 705600, 88200},   // twice the speed: the rate doubles, not the segment
        {1, 1, 4096, 11026, 88208, 44100},
        {-1, 2, 4096, 88200, 705600, 44100},   // a negative size plays as the default 4
        {-100, 1, 4096, 44100, 352800, 44100},
    };
    for (const Case& c : cases) {
        // The stream size is taken at SoundStart, so each case needs a new start. This also ends
        // the previous case's play and frees channel 0.
        Restart(c.streamSize);
        std::string path = Fixtures::Get().Tone("size.ogg", 1.0, 440.0, c.channels);
        int id = Play(path, 0, false, c.speedRatio);
        ASSERT_GE(id, 0);
        const sound::SoundChannel& channel = sound::Channel(0);
        EXPECT_EQ(channel.m_nSegmentSize, c.segment) << c.streamSize << "/" << c.channels;
        EXPECT_EQ(channel.m_nBufferSize, c.buffer) << c.streamSize << "/" << c.channels;
        EXPECT_EQ(channel.m_Format.nSamplesPerSec, c.channelRate);
        EXPECT_EQ(channel.m_Format.nAvgBytesPerSec, c.channelRate * c.channels * 2);
        // The length counts decoded bytes, so double speed leaves it unchanged: one second of
        // stereo is 176,400 bytes in either case.
        EXPECT_EQ(channel.m_nTotalBytes, static_cast<uint32_t>(kRate * c.channels * 2));
    }
}

TEST_F(SoundDeviceTest, VoicePlayedOnceEndsByItselfAfterItsLength) {
    std::string path = Fixtures::Get().Tone("voice.ogg", 3.0);
    IArchive* archive = CreateDirArchive(Fixtures::Get().Dir());
    ASSERT_NE(archive, nullptr);
    // The same voice plays first from a plain file and then as an archive member. The second round
    // also shows that channel 3 can be used again after a play has ended by itself.
    for (bool fromArchive : {false, true}) {
        int id = fromArchive ? sound::PlayStream(archive, u"voice.ogg", 3, false, sound::kNormalSpeedRatio, 0, 0)
                             : Play(path, 3, false);
        ASSERT_GE(id, 0) << fromArchive;
        EXPECT_EQ(sound::ChannelPlayId(3), id);
        EXPECT_EQ(sound::Channel(3).m_nTotalBytes, 3u * kRate * 4) << "the whole length, read from the end";
        // Three seconds are 529,200 bytes, exactly six segments of 88,200, so the end falls on a
        // segment boundary and no extra half segment has to be waited for. The two checks stand at
        // 2970 and 3050 ms.
        AdvanceMs(2970);
        EXPECT_EQ(sound::IsPlaying(id), 1) << "still playing just before 3 s of virtual time";
        AdvanceMs(80);
        EXPECT_EQ(sound::IsPlaying(id), 0) << "ended once its 3 s had played";
        EXPECT_EQ(sound::PlayStatus(id), 0);
        EXPECT_EQ(sound::ChannelPlayId(3), -1);
        EXPECT_EQ(sound::Channel(3).m_pBuffer, nullptr);
        EXPECT_EQ(sound::Channel(3).m_pControl, nullptr);
    }
    // The count can only be read from what Release returns. AddRef makes it 2 when the test alone
    // holds the archive, so Release answers 1; a reference still held by the stream would make it
    // 2.
    archive->AddRef();
    EXPECT_EQ(archive->Release(), 1u) << "the finished stream released its hold on the archive";
    archive->Release();
}

TEST(StreamArchiveReader, ReadsAMemberLikeAFile) {
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 3);
    Fixtures::Get().Write("member.bin", bytes);
    IArchive* archive = CreateDirArchive(Fixtures::Get().Dir());
    ASSERT_NE(archive, nullptr);
    auto* reader = new sound::CStreamArchiveReader(archive);
    EXPECT_FALSE(reader->Open(u"missing.bin"));
    // After a failed Open there is no member to read, and Read has to answer 0 bytes.
    EXPECT_EQ(reader->Read(bytes.data(), 4), 0u);
    ASSERT_TRUE(reader->Open(u"member.bin"));
    EXPECT_EQ(reader->GetSize(), 1000u);
    EXPECT_EQ(reader->Seek(0, sound::kStreamEnd), 1000) << "the end itself is a position";
    EXPECT_EQ(reader->Tell(), 1000);
    uint8_t got[8] = {};
    EXPECT_EQ(reader->Read(got, 8), 0u);
    // Four bytes before the end of 1000 is 996, so the read of 8 that follows can deliver only
    // bytes 996 to 999.
    EXPECT_EQ(reader->Seek(-4, sound::kStreamCurrent), 996);
    EXPECT_EQ(reader->Read(got, 8), 4u) << "never past the member's end";
    EXPECT_EQ(got[0], bytes[996]);
    EXPECT_EQ(reader->Seek(10, sound::kStreamBegin), 10);
    EXPECT_EQ(reader->Read(got, 2), 2u);
    EXPECT_EQ(got[1], bytes[11]);
    // A seek to before the start is refused and must not move the position, which stays at 12: the
    // 10 sought before plus the 2 bytes read.
    EXPECT_EQ(reader->Seek(-20, sound::kStreamBegin), -1);
    EXPECT_EQ(reader->Tell(), 12);
    EXPECT_EQ(reader->Close(), 1);
    reader->Release();
    archive->AddRef();
    EXPECT_EQ(archive->Release(), 1u) << "the reader released the archive";
    archive->Release();
}

TEST_F(SoundDeviceTest, ClickShorterThanASegmentEndsAtTheFirstSegmentBoundary) {
    // 0.005 s × 44100 is 220.5, cut to 220 frames or 880 bytes, far less than one segment of
    // 88,200.
    std::string path = Fixtures::Get().Write("click.ogg", EncodeVorbis(Tone(3000.0, 0.005, kRate, 2, 0.8f), 2, kRate));
    int id = Play(path, 1, false);
    ASSERT_GE(id, 0);
    EXPECT_EQ(sound::Channel(1).m_nTotalBytes, 220u * 4);
    EXPECT_NE(sound::Channel(1).m_nFlags & sound::kChannelDataEnded, 0) << "the prefill read it all";
    // The mixer reads one output block (23 ms) ahead of the clock, as a device does.
    AdvanceMs(470);
    EXPECT_EQ(sound::IsPlaying(id), 1) << "a play ends when a whole segment has played";
    AdvanceMs(60);
    EXPECT_EQ(sound::IsPlaying(id), 0);
    EXPECT_EQ(sound::ChannelPlayId(1), -1);
}

TEST_F(SoundDeviceTest, DoubleSpeedStreamEndsInHalfItsLength) {
    // A ratio of 8192 is twice the normal 4096. The 176,400 bytes are consumed at 352,800 a second
    // and last 500 ms, hence the same two check times as for a single segment at normal speed.
    int id = Play(Fixtures::Get().Tone("fast.ogg", 1.0), 0, false, 8192);
    ASSERT_GE(id, 0);
    AdvanceMs(470);
    EXPECT_EQ(sound::IsPlaying(id), 1);
    AdvanceMs(60);
    EXPECT_EQ(sound::IsPlaying(id), 0);
}

// The ring holds the stream bytes written so far: byte x of the ring is the stream byte
// at the latest logical write position L ≡ x (mod buffer size), L < written.
void ExpectRingHoldsLoop(const sound::SoundChannel& channel, const std::vector<uint8_t>& pcm, uint64_t written) {
    void* region = nullptr;
    uint32_t length = 0;
    // The lock starts at offset 0 and covers the whole buffer, so it cannot wrap and no second
    // region is asked for.
    ASSERT_EQ(channel.m_pBuffer->Lock(0, channel.m_nBufferSize, &region, &length, nullptr, nullptr), sound::DS_OK);
    const auto* ring = static_cast<const uint8_t*>(region);
    const uint64_t size = channel.m_nBufferSize;
    size_t mismatches = 0;
    // Bytes of the ring not yet written are left out. The second condition also keeps the unsigned
    // `written - 1 - x` below from wrapping.
    for (uint64_t x = 0; x < size && x < written; ++x) {
        // Finds the last pass of the ring that reached x. With a size of 10 and 23 bytes written,
        // x = 2 gives 2 + 20 / 10 × 10 = 22, while x = 3 gives 3 + 19 / 10 × 10 = 13, as byte 23
        // is still to come.
        uint64_t logical = x + (written - 1 - x) / size * size;
        // The loop repeats the decoded file, so a logical position past its end is folded back by
        // the file's length. Mismatches are counted so that a shifted loop gives one failure and
        // not thousands.
        if (ring[x] != pcm[logical % pcm.size()]) ++mismatches;
    }
    channel.m_pBuffer->Unlock(region, length, nullptr, 0);
    EXPECT_EQ(mismatches, 0u) << "the loop is not seamless in the ring";
}

TEST_F(SoundDeviceTest, ShortLoopIsRepeatedInThePrefillAndStaysSeamless) {
    std::string path = Fixtures::Get().Tone("loop.ogg", 0.3, 1000.0);
    std::vector<uint8_t> pcm = DecodeAll(path);
    ASSERT_EQ(pcm.size(), 52920u);   // 0.3 s of 44.1 kHz stereo
    int id = Play(path, 0, true);
    ASSERT_GE(id, 0);
    const sound::SoundChannel& channel = sound::Channel(0);
    // The mask also takes in the stop request, so the comparison fails if a loop starts with a
    // stop already pending.
    EXPECT_EQ(channel.m_nFlags & (sound::kChannelPlaying | sound::kChannelLoop | sound::kChannelStopRequested),
              sound::kChannelPlaying | sound::kChannelLoop);
    // The prefill of 4 × 88,200 bytes holds 6 whole passes; writing goes on behind them.
    EXPECT_EQ(channel.m_nWriteOffset, 6u * 52920);
    ExpectRingHoldsLoop(channel, pcm, channel.m_nWriteOffset);

    AdvanceMs(5000);   // more than a lap of the ring
    EXPECT_EQ(sound::IsPlaying(id), 1) << "a loop never ends by itself";
    EXPECT_GE(channel.m_nWrapCount, 1);
    // What has been written is the prefill plus one segment for each segment played. With 882,000
    // bytes played, for example, it is 317,520 + 882,000 = 1,199,520.
    uint64_t written = 6u * 52920 + channel.m_nPlayedBytes;   // one segment per refill
    ExpectRingHoldsLoop(channel, pcm, written);
}

TEST_F(SoundDeviceTest, LongLoopRewindsAtItsEndWithoutAGap) {
    // A stereo sweep, so every pass differs from a shifted copy of itself.
    std::string path = Fixtures::Get().Write(
        "sweep.ogg", EncodeVorbis(Tone(200.0, 2.7, kRate, 2, 0.4f, 8000.0), 2, kRate));
    // The pass is 2.7 s or 476,280 bytes: longer than the prefill of 352,800, so the rewind
    // happens in a later refill, and shorter than the ring of 705,600, so the seam can be seen in
    // it.
    std::vector<uint8_t> pcm = DecodeAll(path);
    int id = Play(path, 0, true);
    ASSERT_GE(id, 0);
    const sound::SoundChannel& channel = sound::Channel(0);
    EXPECT_EQ(channel.m_nWriteOffset, 4u * 88200);
    // Seven seconds of play pass the end of the 2.7 s sweep twice, so more than one rewind is
    // covered.
    AdvanceMs(7000);
    EXPECT_EQ(sound::IsPlaying(id), 1);
    ExpectRingHoldsLoop(channel, pcm, 4u * 88200 + channel.m_nPlayedBytes);
}

TEST_F(SoundDeviceTest, BusyChannelsRefuseAStartAndMinusOnePicksAFreeOne) {
    std::string path = Fixtures::Get().Tone("busy.ogg", 1.0);
    int first = Play(path, 0, true);
    ASSERT_GE(first, 0);
    EXPECT_EQ(Play(path, 0, true), -1) << "channel 0 is busy";
    EXPECT_EQ(sound::IsPlaying(first), 1) << "the refused start leaves the play alone";
    // A channel of -1 asks for any free one. Channel 0 is busy, so the start must land on channel
    // 1, the lowest that is free; the two starts after it fill channels 2 and 3.
    int second = Play(path, -1, true);
    EXPECT_EQ(sound::ChannelPlayId(1), second);
    EXPECT_GE(Play(path, -1, true), 0);
    EXPECT_GE(Play(path, -1, true), 0);
    EXPECT_EQ(Play(path, -1, true), -1) << "no channel free";
    EXPECT_EQ(Play(path, 4, true), -1);
    sound::StopChannel(0);
    EXPECT_EQ(sound::ChannelPlayId(0), -1);
    EXPECT_GE(Play(path, 0, true), 0) << "a stopped channel is free at once";
}

TEST_F(SoundDeviceTest, SecondStopOfAPlayIdFindsNothing) {
    std::string path = Fixtures::Get().Tone("stop.ogg", 1.0);
    int a = Play(path, 1, true);
    int b = Play(path, 2, true);
    // Stopping takes effect at once: the buffer is gone before any virtual time has passed.
    sound::StopPlay(a);
    EXPECT_EQ(sound::IsPlaying(a), 0);
    EXPECT_EQ(sound::Channel(1).m_pBuffer, nullptr);
    sound::StopPlay(a);
    EXPECT_EQ(sound::IsPlaying(b), 1) << "the second stop touches no other play";
    sound::StopChannel(3);   // idle
    EXPECT_EQ(sound::ChannelPlayId(3), -1);
    EXPECT_EQ(sound::IsPlaying(b), 1);
}

TEST_F(SoundDeviceTest, PlayIdsGrowByOneAndWrapToZero) {
    std::string path = Fixtures::Get().Tone("ids.ogg", 0.5);
    // The counter is the number the next play receives. After INT_MAX it goes on at 0 and not at a
    // negative number, because -1 stands for a refused start.
    sound::SetPlayIdCounter(INT_MAX - 1);
    EXPECT_EQ(Play(path, 0, true), INT_MAX - 1);
    EXPECT_EQ(Play(path, 1, true), INT_MAX);
    EXPECT_EQ(Play(path, 2, true), 0);
    EXPECT_EQ(Play(path, 3, true), 1);
}

TEST_F(SoundDeviceTest, SetPlayVolumeAnswersWhetherTheIdPlays) {
    int id = Play(Fixtures::Get().Tone("volume.ogg", 1.0), 0, true);
    EXPECT_EQ(sound::SetPlayVolume(id, -1200), 1);
    EXPECT_EQ(sound::SetPlayVolume(id + 1, -1200), 0);
    // An idle channel reports -1 as its PlayId, so a lookup of -1 must not be taken as matching
    // one of the three idle channels.
    EXPECT_EQ(sound::SetPlayVolume(-1, 0), 0);
}

TEST_F(SoundDeviceTest, WithoutADeviceEveryCallQuietlyDoesNothing) {
    Restart(4, /*on=*/0);
    EXPECT_EQ(sound::SoundPresent(), 0);
    std::string path = Fixtures::Get().Tone("silent.ogg", 0.5);
    EXPECT_EQ(Play(path, 0, false), -1);
    // With no device this call answers 1 even though nothing plays, unlike with a device, where an
    // unknown id gives 0.
    EXPECT_EQ(sound::SetPlayVolume(0, -600), 1);
    EXPECT_EQ(sound::IsPlaying(0), 0);
    EXPECT_EQ(sound::ChannelPlayId(0), -1);
    std::vector<uint8_t> wav = MakeWav(1, 22050, 16, std::vector<uint8_t>(200));
    sound::LoadStaticSound(0, wav.data(), wav.size());
    EXPECT_FALSE(sound::PlayStaticSound(0));
    sound::StopChannel(0);
    sound::StopPlay(0);
    sound::SetMasterVolume(-600);
}

TEST_F(SoundDeviceTest, PrimaryFormatTheMixerCannotTakeShowsTheFormatBox) {
    // SetUp has already started a working device, which has to go before the start that is meant
    // to fail.
    TearDown();
    ASSERT_NO_FATAL_FAILURE(test_common::StartHeadless());
    // A box that is shown uses up one queued answer, so an empty queue afterwards proves that it
    // appeared.
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    sound::SOUNDSTARTPARAMS params{1, kRate, 0, 2, 8, 0, 4};   // 8-bit output
    EXPECT_EQ(sound::SoundStart(params), sound::DSERR_BADFORMAT);
    EXPECT_EQ(port::headless::QueuedAnswers(), 0u) << "the SetPrimaryFormat box was shown";
    EXPECT_EQ(sound::SoundPresent(), 0);
    EXPECT_EQ(Play(Fixtures::Get().Tone("format.ogg", 0.5), 0, false), -1);
}

TEST_F(SoundDeviceTest, BadStreamsFailToStart) {
    Fixtures& files = Fixtures::Get();
    std::vector<uint8_t> good = EncodeVorbis(Tone(440.0, 1.0, kRate, 2, 0.4f), 2, kRate);
    std::vector<uint8_t> garbage(5000);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131 + 7);
    // The first page takes 58 bytes (27 + 1 + 30), so 200 bytes end inside the remaining headers,
    // before any audio.
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 200);
    // The identification header is the only packet of the first page (27 bytes of page
    // header and one lacing value); its channel count is at byte 11, its rate at 12..15.
    auto patchHeader = [&good](size_t offset, size_t count) {
        std::vector<uint8_t> bytes = good;
        std::fill_n(bytes.begin() + 28 + offset, count, 0);
        ogg_page page{bytes.data(), 28, bytes.data() + 28, 30};
        // The checksum must match the changed bytes. Otherwise libogg would drop the page as
        // damaged, and the zero field would never be looked at.
        ogg_page_checksum_set(&page);
        return bytes;
    };
    std::vector<uint8_t> zeroChannels = patchHeader(11, 1);
    std::vector<uint8_t> zeroRate = patchHeader(12, 4);
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"garbage.ogg", garbage},
        {"cut_header.ogg", headerOnly},
        {"zero_channels.ogg", zeroChannels},
        {"zero_rate.ogg", zeroRate},
        {"empty.ogg", {}},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(Play(files.Write(name, bytes), -1, false), -1) << name;
        // A failed start must leave nothing behind on any channel, whichever one the -1 would have
        // picked.
        for (int i = 0; i < sound::kChannelCount; ++i) EXPECT_EQ(sound::Channel(i).m_pBuffer, nullptr) << name;
    }
    EXPECT_EQ(Play("/nonexistent/member.ogg", -1, false), -1);
}

TEST_F(SoundDeviceTest, TruncatedStreamPlaysWhatItHasAndEnds) {
    // Cut inside the last page: the pages before it are whole and hold most of the sweep.
    std::vector<uint8_t> good = EncodeVorbis(Tone(200.0, 4.0, kRate, 2, 0.4f, 8000.0), 2, kRate);
    const uint8_t capture[] = {'O', 'g', 'g', 'S'};
    // Each Ogg page begins with these four bytes, so their last occurrence is taken as the start
    // of the last page. Keeping 100 bytes from there leaves that page incomplete.
    auto lastPage = std::find_end(good.begin(), good.end(), std::begin(capture), std::end(capture));
    ASSERT_NE(lastPage, good.end());
    good.resize(static_cast<size_t>(lastPage - good.begin()) + 100);
    int id = Play(Fixtures::Get().Write("truncated.ogg", good), 0, false);
    ASSERT_GE(id, 0) << "the pages that are there still play";
    const uint32_t total = sound::Channel(0).m_nTotalBytes;
    EXPECT_GT(total, 0u);
    EXPECT_LT(total, 4u * kRate * 4) << "the length is that of the pages that are there";
    const uint32_t lengthMs = static_cast<uint32_t>(uint64_t{total} * 1000 / (kRate * 4));
    // The wait covers up to 500 ms until the segment that holds the end has played out, plus 100
    // ms to spare.
    AdvanceMs(lengthMs + 600);   // ends at the next segment boundary (half a second)
    EXPECT_EQ(sound::IsPlaying(id), 0);
    EXPECT_EQ(sound::Channel(0).m_pBuffer, nullptr);
}

// A member held in memory whose reads fail (with errno set, as a failing disk read does)
// once the test says so.
class FailingReader : public CComImpl<sound::IStreamReader> {
public:
    explicit FailingReader(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    void StartFailing() { m_bFailing = true; }
    bool Open(const std::u16string&) override { return true; }
    int Close() override { return 1; }
    uint32_t Read(void* buffer, uint32_t bytes) override {
        if (m_bFailing) {
            // libvorbisfile tells a failed read from a plain end of file by errno being set when
            // zero bytes come back.
            errno = EIO;
            return 0;
        }
        // The position may lie past the end after a seek. Limiting it to the size first keeps the
        // unsigned subtraction at 0 instead of wrapping to a huge count.
        uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(bytes, m_Bytes.size() - std::min(m_nPos, m_Bytes.size())));
        std::memcpy(buffer, m_Bytes.data() + m_nPos, count);
        m_nPos += count;
        return count;
    }
    // Positions past the end are accepted, and a target before the start gives -1 with the
    // position unchanged. Seeking still works once reads fail, so only the reads break.
    int64_t Seek(int64_t distance, int origin) override {
        int64_t base = origin == sound::kStreamBegin ? 0 : origin == sound::kStreamCurrent ? int64_t(m_nPos) : int64_t(m_Bytes.size());
        if (base + distance < 0) return -1;
        m_nPos = static_cast<size_t>(base + distance);
        return base + distance;
    }
    int64_t Tell() override { return static_cast<int64_t>(m_nPos); }
    uint64_t GetSize() override { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_nPos = 0;
    bool m_bFailing = false;
};

TEST_F(SoundDeviceTest, ReaderFailingInMidStreamEndsALoopInsteadOfHanging) {
    // libvorbisfile takes a failed read while decoding for the end of the data, and the
    // rewind of the next pass fails too: the looping stream must end there, not spin in
    // the decode loop nor play silence round and round.
    auto* reader = new FailingReader(EncodeVorbis(Tone(200.0, 4.0, kRate, 2, 0.4f, 8000.0), 2, kRate));
    auto* control = new sound::CStreamControl_Ogg(reader);   // takes the reference
    ASSERT_TRUE(control->Open(u"member.ogg"));
    sound::SoundChannel channel{};
    // The control is driven by hand with a channel of the test's own, so the format and sizes must
    // be filled in before the first Read, which needs the segment size.
    channel.m_Format = control->GetFormat();
    control->ComputeBufferSize(&channel);
    channel.m_nFlags = sound::kChannelPlaying | sound::kChannelLoop;
    const uint32_t segmentBytes = channel.m_nSegmentSize;
    const uint32_t fullLength = channel.m_nTotalBytes;
    std::vector<uint8_t> segment(segmentBytes);
    // One good segment comes first, so the failure strikes while decoding and not while the stream
    // is being opened.
    ASSERT_EQ(control->Read(&channel, segment.data(), segmentBytes), segmentBytes);

    reader->StartFailing();
    // The sweep is 705,600 bytes or 8 segments, which with 2 to spare allows 10 reads.
    const int passReads = static_cast<int>(fullLength / segmentBytes) + 2;
    int reads = 0;
    auto ended = [&channel] {
        return (channel.m_nFlags & sound::kChannelDataEnded) && !(channel.m_nFlags & sound::kChannelLoop);
    };
    // The limit of three passes, 30 reads, turns a stream that loops for ever into a failed check
    // instead of an endless test.
    while (!ended() && reads < 3 * passReads) {
        control->Read(&channel, segment.data(), segmentBytes);
        ++reads;
    }
    EXPECT_TRUE(ended()) << "still looping after " << reads << " reads";
    EXPECT_LE(reads, passReads) << "ended at the end of the pass that failed";
    EXPECT_LT(channel.m_nTotalBytes, fullLength) << "the length is what was good";
    // The segment is filled with a non-zero byte first, so the zeros counted below must have been
    // written by Read, even though it reports 0 bytes.
    std::fill(segment.begin(), segment.end(), 0xAA);
    EXPECT_EQ(control->Read(&channel, segment.data(), segmentBytes), 0u);
    EXPECT_EQ(std::count(segment.begin(), segment.end(), 0), static_cast<long>(segment.size())) << "silence after the end";
    // This gives up the test's reference to the control, which holds the reader, so neither
    // pointer may be used afterwards.
    control->Release();
}

TEST_F(SoundDeviceTest, ChainedLinkOfAnotherChannelCountEndsTheStreamThere) {
    // The links carry serial numbers 1 and 2, since the streams of a chain must differ in them.
    std::vector<uint8_t> chained = EncodeVorbis(Tone(440.0, 1.0, kRate, 2, 0.4f), 2, kRate, 0.5f, 1);
    std::vector<uint8_t> mono = EncodeVorbis(Tone(440.0, 2.0, kRate, 1, 0.4f), 1, kRate, 0.5f, 2);
    chained.insert(chained.end(), mono.begin(), mono.end());
    int id = Play(Fixtures::Get().Write("chained.ogg", chained), 0, true);
    ASSERT_GE(id, 0);
    // The prefill wants 352,800 bytes and the first link has only 176,400, so the change to mono
    // is met before this check at 400 ms.
    AdvanceMs(400);
    EXPECT_EQ(sound::IsPlaying(id), 1);
    EXPECT_EQ(sound::Channel(0).m_nFlags & sound::kChannelLoop, 0) << "a broken stream does not loop";
    EXPECT_EQ(sound::Channel(0).m_nTotalBytes, 1u * kRate * 4) << "the length is the first link's";
    AdvanceMs(700);
    EXPECT_EQ(sound::IsPlaying(id), 0) << "ended after the first link, not after 3 s or never";
}

TEST_F(SoundDeviceTest, StreamFormatTheMixerCannotTakeShowsTheBufferBox) {
    // Three channels are valid Vorbis, so the stream opens and the start fails only at its buffer.
    // The control made by then must be released too, as the last check shows.
    std::string path = Fixtures::Get().Write("three.ogg", EncodeVorbis(Tone(440.0, 0.5, kRate, 3, 0.4f), 3, kRate));
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    EXPECT_EQ(Play(path, 0, false), -1);
    EXPECT_EQ(port::headless::QueuedAnswers(), 0u) << "the CreateStreamBuffer box was shown";
    EXPECT_EQ(sound::Channel(0).m_pBuffer, nullptr);
    EXPECT_EQ(sound::Channel(0).m_pControl, nullptr);
}

TEST_F(SoundDeviceTest, StaticSoundsLoadPlayAndReportBadImages) {
    std::string diagnostics;
    // The sink writes into a local string by reference, so the previous one has to be put back
    // before the test returns.
    lib::DiagSink previous = lib::SetDiagSink([&](std::string_view text) { diagnostics += text; });
    std::vector<uint8_t> good = MakeWav(1, 22050, 16, ToPcm16(Tone(880.0, 0.2, 22050, 1, 0.5f)));
    sound::LoadStaticSound(0, good.data(), good.size());
    EXPECT_TRUE(sound::StaticSlot(0).hasBuffer);
    EXPECT_EQ(sound::StaticSlot(0).imageBytes, good.size());
    EXPECT_TRUE(sound::PlayStaticSound(0));
    EXPECT_EQ(diagnostics, "");

    std::vector<uint8_t> bad = good;
    // The cut at byte 30 lies inside the format chunk, whose 16-byte body runs from byte 20 to 35,
    // so neither the format nor the data is complete.
    bad.resize(30);
    sound::LoadStaticSound(0, bad.data(), bad.size());
    EXPECT_FALSE(sound::StaticSlot(0).hasBuffer) << "the bad image replaced the good one";
    EXPECT_EQ(diagnostics, "Could not parse wave resource!\n");
    EXPECT_FALSE(sound::PlayStaticSound(0));
    EXPECT_FALSE(sound::PlayStaticSound(128));

    // A well-formed image in a format the mixer cannot play parses, and its buffer fails.
    diagnostics.clear();
    // The image is 100 frames of 6 bytes behind 44 bytes of headers, 644 in all. It is the 24-bit
    // samples that the buffer refuses.
    std::vector<uint8_t> wide = MakeWav(2, 44100, 24, std::vector<uint8_t>(600));
    sound::LoadStaticSound(1, wide.data(), wide.size());
    EXPECT_FALSE(sound::StaticSlot(1).hasBuffer);
    EXPECT_EQ(sound::StaticSlot(1).imageBytes, wide.size()) << "the image is kept, as loaded";
    EXPECT_EQ(diagnostics, "Could not fill sound buffer!\n");
    lib::SetDiagSink(previous);
}

}  // namespace
