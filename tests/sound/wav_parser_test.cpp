// The WAV parser: the chunk walk, the format checks and images that lie about their sizes.
#include "sound/wav_parser.h"

#include <gtest/gtest.h>

#include "sound_fixtures.h"

namespace {

using namespace sound_fixtures;

std::vector<uint8_t> Pcm(size_t bytes) {
    std::vector<uint8_t> pcm(bytes);
    for (size_t i = 0; i < bytes; ++i) pcm[i] = static_cast<uint8_t>(i * 7);
    return pcm;
}

struct WaveCase {
    const char* name;
    std::vector<uint8_t> image;
    bool parses;
    bool playable;       // a format the mixer plays, in at least one whole frame
    uint16_t channels;
    uint16_t bits;
    uint32_t sampleBytes;
    size_t dataOffset;   // where the samples start in the image
};

std::vector<WaveCase> Cases() {
    std::vector<WaveCase> cases;
    cases.push_back({"16-bit stereo", MakeWav(2, 44100, 16, Pcm(400)), true, true, 2, 16, 400, 44});
    cases.push_back({"8-bit mono", MakeWav(1, 22050, 8, Pcm(101)), true, true, 1, 8, 101, 44});
    {
        // An odd-sized chunk before "fmt " is padded to an even length.
        std::vector<uint8_t> chunks;
        PutChunk(chunks, "LIST", Pcm(3), 3);
        PutChunk(chunks, "fmt ", FmtBody(1, 1, 11025, 16), 16);
        PutChunk(chunks, "data", Pcm(20), 20);
        cases.push_back({"padded chunk first", Riff(chunks), true, true, 1, 16, 20, 12 + 8 + 4 + 8 + 16 + 8});
    }
    {
        // A 14-byte "fmt " has no bits field: it follows from the block align.
        std::vector<uint8_t> chunks;
        PutChunk(chunks, "fmt ", FmtBody(1, 2, 44100, 16, 14), 14);
        PutChunk(chunks, "data", Pcm(8), 8);
        cases.push_back({"14-byte fmt", Riff(chunks), true, true, 2, 16, 8, 12 + 8 + 14 + 8});
    }
    {
        std::vector<uint8_t> chunks;
        PutChunk(chunks, "fmt ", FmtBody(1, 2, 44100, 16), 16);
        PutChunk(chunks, "data", Pcm(10), 10);   // 2.5 frames
        cases.push_back({"partial last frame cut", Riff(chunks), true, true, 2, 16, 8, 44});
    }
    {
        std::vector<uint8_t> chunks;
        PutChunk(chunks, "fmt ", FmtBody(1, 2, 44100, 16), 16);
        PutChunk(chunks, "data", Pcm(100), 100000);   // claims more than the image holds
        cases.push_back({"data size lies", Riff(chunks), false, false, 0, 0, 0, 0});
    }
    {
        std::vector<uint8_t> chunks;
        PutChunk(chunks, "fmt ", FmtBody(1, 2, 44100, 16), 0x7FFFFFF0u);
        cases.push_back({"fmt size lies", Riff(chunks), false, false, 0, 0, 0, 0});
    }
    {
        std::vector<uint8_t> chunks;
        PutChunk(chunks, "data", Pcm(16), 16);
        cases.push_back({"no fmt", Riff(chunks), false, false, 0, 0, 0, 0});
    }
    {
        std::vector<uint8_t> chunks;
        PutChunk(chunks, "fmt ", FmtBody(1, 2, 44100, 16), 16);
        cases.push_back({"no data", Riff(chunks), false, false, 0, 0, 0, 0});
    }
    {
        std::vector<uint8_t> chunks;
        PutChunk(chunks, "fmt ", FmtBody(1, 2, 44100, 16, 12), 12);
        PutChunk(chunks, "data", Pcm(16), 16);
        cases.push_back({"fmt too short", Riff(chunks), false, false, 0, 0, 0, 0});
    }
    cases.push_back({"zero channels", MakeWav(0, 44100, 16, Pcm(16)), true, false, 0, 16, 16, 44});
    cases.push_back({"zero rate", MakeWav(2, 0, 16, Pcm(16)), true, false, 2, 16, 16, 44});
    cases.push_back({"24-bit", MakeWav(2, 44100, 24, Pcm(60)), true, false, 2, 24, 60, 44});
    cases.push_back({"six channels", MakeWav(6, 44100, 16, Pcm(120)), true, false, 6, 16, 120, 44});
    cases.push_back({"less than a frame", MakeWav(2, 44100, 16, Pcm(3)), true, false, 2, 16, 0, 44});
    {
        std::vector<uint8_t> chunks;
        PutChunk(chunks, "fmt ", FmtBody(2, 2, 44100, 16), 16);   // ADPCM
        PutChunk(chunks, "data", Pcm(16), 16);
        cases.push_back({"not PCM", Riff(chunks), true, false, 2, 16, 16, 44});
    }
    {
        std::vector<uint8_t> image = MakeWav(2, 44100, 16, Pcm(16));
        image[8] = 'X';
        cases.push_back({"not WAVE", image, false, false, 0, 0, 0, 0});
    }
    cases.push_back({"truncated header", std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0}, false, false, 0, 0, 0, 0});
    {
        std::vector<uint8_t> image = MakeWav(2, 44100, 16, Pcm(400));
        image.resize(200);   // cut inside the data chunk
        cases.push_back({"truncated data", image, false, false, 0, 0, 0, 0});
    }
    return cases;
}

// Images that parse keep their format as written; whether the mixer can play it is asked
// when the buffer is made (a fill failure, not a parse failure).
TEST(WavParser, ParsesOrRefusesEachImage) {
    for (const WaveCase& c : Cases()) {
        sound::ParsedWave wave{};
        bool parsed = sound::ParseWave(c.image.data(), c.image.size(), wave);
        ASSERT_EQ(parsed, c.parses) << c.name;
        if (!parsed) continue;
        bool playable = sound::IsPlayableFormat(wave.format) && wave.sampleBytes > 0;
        EXPECT_EQ(playable, c.playable) << c.name;
        EXPECT_EQ(wave.format.nChannels, c.channels) << c.name;
        EXPECT_EQ(wave.format.wBitsPerSample, c.bits) << c.name;
        EXPECT_EQ(wave.format.nBlockAlign, c.channels * c.bits / 8) << c.name;
        EXPECT_EQ(wave.format.nAvgBytesPerSec, wave.format.nSamplesPerSec * wave.format.nBlockAlign) << c.name;
        EXPECT_EQ(wave.sampleBytes, c.sampleBytes) << c.name;
        EXPECT_EQ(wave.samples, c.image.data() + c.dataOffset) << c.name;
    }
}

}  // namespace
