// The audio callback never allocates: every allocation through operator new is counted
// while Mixer::Render runs, over buffers of every kind the mixer plays (equal rates,
// exact and interpolated rate conversion, upsampling and downsampling, played once to
// the end and looping) with volume and pan changing between blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "sound/mixer.h"
#include "sound_fixtures.h"
#include "../common/allocation_counter.h"

namespace {

using namespace sound_fixtures;

TEST(MixerCallback, NeverAllocates) {
    sound::Mixer mixer(44100);
    struct Source {
        uint16_t channels;
        uint32_t rate;
        uint16_t bits;
        bool loop;
    };
    const Source sources[] = {
        {2, 44100, 16, true},    // equal rates: straight copy
        {1, 22050, 16, true},    // upsampling, two exact phases
        {2, 88200, 16, true},    // a speed ratio of 8192: downsampling
        {1, 44101, 8, true},     // interpolated phases
        {2, 32000, 16, false},   // played once: ends and stops inside a block
    };
    std::vector<sound::SoundBuffer*> buffers;
    for (const Source& s : sources) {
        std::vector<uint8_t> pcm = ToPcm16(Tone(440.0, 0.2, static_cast<int>(s.rate), s.channels, 0.3f));
        if (s.bits == 8) pcm.resize(pcm.size() / 2, 128);
        sound::SoundBuffer* buffer = nullptr;
        ASSERT_EQ(mixer.CreateBuffer(sound::MakePcmFormat(s.channels, s.rate, s.bits), static_cast<uint32_t>(pcm.size()),
                                     &buffer),
                  sound::DS_OK);
        void* region = nullptr;
        uint32_t length = 0;
        ASSERT_EQ(buffer->Lock(0, static_cast<uint32_t>(pcm.size()), &region, &length, nullptr, nullptr), sound::DS_OK);
        std::memcpy(region, pcm.data(), length);
        buffer->Unlock(region, length, nullptr, 0);
        buffer->Play(s.loop);
        buffers.push_back(buffer);
    }
    std::vector<int16_t> out(2 * 1024);
    int allocations = 0;
    for (int block = 0; block < 40; ++block) {   // about a second: the played-once buffer ends
        buffers[block % buffers.size()]->SetVolume(-100 * (block % 7));
        buffers[(block + 1) % buffers.size()]->SetPan(300 * (block % 5) - 600);
        mixer.SetMasterVolume(-50 * (block % 3));
        allocations += allocation_counter::AllocationsDuring([&] { mixer.Render(out.data(), block % 2 ? 1024 : 441); });
    }
    EXPECT_FALSE(buffers.back()->IsPlaying()) << "the buffer played once reached its end";
    EXPECT_EQ(allocations, 0) << "allocations inside Render";
}

}  // namespace
