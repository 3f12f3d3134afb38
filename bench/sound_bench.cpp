// Sound benchmarks: the mixer's cost per 10 ms block, the sound thread's cost of decoding
// and refilling a Vorbis stream, and the latency from PlayStream to the first sample the
// device takes, with the SDL backend.  Peers measured side by side: a plain summing loop
// of the same six 16-bit streams (what mixing costs at the least) and libvorbisfile's
// ov_read alone (what decoding costs at the least).
#include <benchmark/benchmark.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "goal_report.h"
#include "side_by_side.h"
#include "../tests/sound/sound_fixtures.h"
#include "lib/text.h"
#include "port/port.h"
#include "sound/device.h"
#include "sound/stream.h"

namespace {

using namespace sound_fixtures;

constexpr int kDeviceRate = 44100;
constexpr int kBlockFrames = kDeviceRate / 100;   // 10 ms
constexpr double kBlockMicroseconds = 10000.0;

std::string TempPath(const char* name) {
    static std::string dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("tamsel_sound_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return dir + "/" + name;
}

// A 10-second stereo Vorbis file of music-like content (three tones), encoded once.
const std::string& MusicFile() {
    static std::string path = [] {
        std::vector<float> a = Tone(220.0, 10.0, kDeviceRate, 2, 0.2f);
        std::vector<float> b = Tone(330.0, 10.0, kDeviceRate, 2, 0.2f, 660.0);
        std::vector<float> c = Tone(1500.0, 10.0, kDeviceRate, 2, 0.1f);
        for (size_t i = 0; i < a.size(); ++i) a[i] += b[i] + c[i];
        std::string file = TempPath("music.ogg");
        WriteFile(file, EncodeVorbis(a, 2, kDeviceRate));
        return file;
    }();
    return path;
}

sound::SoundBuffer* FilledBuffer(sound::Mixer& mixer, const sound::WAVEFORMATEX& format, const std::vector<uint8_t>& pcm) {
    sound::SoundBuffer* buffer = nullptr;
    mixer.CreateBuffer(format, static_cast<uint32_t>(pcm.size()), &buffer);
    void* region = nullptr;
    uint32_t length = 0;
    buffer->Lock(0, static_cast<uint32_t>(pcm.size()), &region, &length, nullptr, nullptr);
    std::memcpy(region, pcm.data(), length);
    buffer->Unlock(region, length, nullptr, 0);
    return buffer;
}

// ---------------------------------------------------------------------------------------
// Mixing: four 44.1 kHz stereo channels and two 22,050 Hz mono static sounds.

void BM_MixFourChannelsAndTwoStatics(benchmark::State& state) {
    sound::Mixer mixer(kDeviceRate);
    std::vector<uint8_t> channelPcm = ToPcm16(Tone(440.0, 4.0, kDeviceRate, 2, 0.2f));
    std::vector<uint8_t> staticPcm = ToPcm16(Tone(880.0, 0.5, 22050, 1, 0.2f));
    for (int i = 0; i < 4; ++i) {
        sound::SoundBuffer* buffer = FilledBuffer(mixer, sound::MakePcmFormat(2, kDeviceRate, 16), channelPcm);
        buffer->SetVolume(-600);
        buffer->Play(true);
    }
    for (int i = 0; i < 2; ++i) {
        // Looping, so the static sounds play through every measured block.
        FilledBuffer(mixer, sound::MakePcmFormat(1, 22050, 16), staticPcm)->Play(true);
    }
    std::vector<int16_t> out(2 * kBlockFrames);
    for (auto _ : state) {
        mixer.Render(out.data(), kBlockFrames);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixFourChannelsAndTwoStatics)->Unit(benchmark::kMicrosecond);

// The peer: six 16-bit stereo streams summed and clipped, nothing converted.
void BM_PeerPlainSumOfSixStreams(benchmark::State& state) {
    std::vector<int16_t> sources[6];
    for (auto& source : sources) {
        source.resize(2 * kBlockFrames);
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<int16_t>((i * 37) & 0x3FFF);
    }
    std::vector<int16_t> out(2 * kBlockFrames);
    for (auto _ : state) {
        for (int i = 0; i < 2 * kBlockFrames; ++i) {
            int sum = 0;
            for (const auto& source : sources) sum += source[i];
            out[i] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PeerPlainSumOfSixStreams)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------
// Refilling: one segment (half a second) decoded into a looping channel buffer per call,
// exactly the sound thread's work on a refill.

constexpr uint32_t kSegmentBytes = 88200;   // StreamSize 4 at 44.1 kHz stereo
constexpr double kSegmentSeconds = 0.5;

// A looping channel over the music file, refilled one segment per call.
struct RefillChannel {
    sound::Mixer mixer{kDeviceRate};
    sound::CStreamControl_Ogg* control = new sound::CStreamControl_Ogg(new sound::CStreamFileReader);
    sound::SoundChannel channel{};

    RefillChannel() {
        control->Open(lib::Utf8ToUtf16(MusicFile()));
        channel.m_nPlayId = -1;
        channel.m_Format = control->GetFormat();
        channel.m_nSegmentSize = kSegmentBytes;
        channel.m_nBufferSize = 8 * kSegmentBytes;
        channel.m_nTotalBytes = control->GetTotalBytes();
        channel.m_nRemaining = static_cast<int>(control->GetTotalBytes());
        channel.m_nFlags = sound::kChannelPlaying | sound::kChannelLoop;
        mixer.CreateBuffer(channel.m_Format, channel.m_nBufferSize, &channel.m_pBuffer);
    }
    ~RefillChannel() { control->Release(); }
    RefillChannel(const RefillChannel&) = delete;
    RefillChannel& operator=(const RefillChannel&) = delete;
};

bench::Side RefillSegment() {
    auto refill = std::make_shared<RefillChannel>();
    return [refill] {
        refill->control->OnNotify(&refill->channel, sound::kNotifyRefill);
        return refill->channel.m_pBuffer != nullptr;
    };
}

// The peer: ov_read alone, the same half second of PCM per call.
struct OvReadFile {
    OggVorbis_File file{};
    std::vector<char> pcm = std::vector<char>(kSegmentBytes);
    bool open = ov_fopen(MusicFile().c_str(), &file) == 0;
    ~OvReadFile() {
        if (open) ov_clear(&file);
    }
};

bench::Side PeerOvReadSegment() {
    auto peer = std::make_shared<OvReadFile>();
    return [peer] {
        uint32_t done = 0;
        while (peer->open && done < kSegmentBytes) {
            int link = 0;
            long got = ov_read(&peer->file, peer->pcm.data() + done, static_cast<int>(kSegmentBytes - done), 0, 2, 1, &link);
            if (got == 0) ov_pcm_seek(&peer->file, 0);
            if (got > 0) done += static_cast<uint32_t>(got);
        }
        benchmark::DoNotOptimize(peer->pcm.data());
        return peer->open;
    };
}

void BM_RefillSegment(benchmark::State& state) { bench::RunSide(state, RefillSegment()); }
BENCHMARK(BM_RefillSegment)->Unit(benchmark::kMicrosecond);
void BM_PeerOvReadSegment(benchmark::State& state) { bench::RunSide(state, PeerOvReadSegment()); }
BENCHMARK(BM_PeerOvReadSegment)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------
// Latency with the SDL backend: PlayStream until the device has taken the first frames
// of the stream, plus one callback block still to be played out of the device's queue.

struct Latency {
    double medianMs = -1.0;
    double worstMs = -1.0;
    double playStreamMs = -1.0;
};

Latency MeasureLatency() {
    Latency result;
    MusicFile();   // encoded before the clock runs
    setenv("SDL_AUDIODRIVER", getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "dummy", 1);
    port::StartOptions options;
    options.backend = port::BackendKind::Sdl;
    if (!port::Start(options)) return result;
    sound::SOUNDSTARTPARAMS params{1, kDeviceRate, 0, 2, 16, 0, 4};
    if (sound::SoundStart(params) != sound::DS_OK || !sound::SoundPresent()) {
        port::Stop();
        return result;
    }
    const double queueMs = 1000.0 * sound::OutputBlockFrames() / sound::OutputRate();
    std::vector<double> latencies, playTimes;
    constexpr int kTrials = 10;
    for (int trial = 0; trial < kTrials; ++trial) {
        // Each trial would otherwise start just after the callback that ended the last
        // one, always in the same place of the device's period: spread the starts over a
        // whole block so the median is the typical latency and the worst is the worst.
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(queueMs * trial / kTrials));
        auto start = std::chrono::steady_clock::now();
        int id = sound::PlayStream(nullptr, lib::Utf8ToUtf16(MusicFile()), 0, true,
                                             sound::kNormalSpeedRatio, 0, 0);
        auto started = std::chrono::steady_clock::now();
        if (id < 0) break;
        uint32_t cursor = 0;
        auto deadline = start + std::chrono::seconds(2);
        while (cursor == 0 && std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard<std::recursive_mutex> lock(sound::SoundLock());
                sound::Channel(0).m_pBuffer->GetCurrentPosition(&cursor);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        auto taken = std::chrono::steady_clock::now();
        sound::StopChannel(0);
        if (cursor == 0) break;
        latencies.push_back(std::chrono::duration<double, std::milli>(taken - start).count() + queueMs);
        playTimes.push_back(std::chrono::duration<double, std::milli>(started - start).count());
    }
    sound::SoundStop();
    port::Stop();
    if (latencies.empty()) return result;
    std::sort(latencies.begin(), latencies.end());
    std::sort(playTimes.begin(), playTimes.end());
    result.medianMs = latencies[latencies.size() / 2];
    result.worstMs = latencies.back();
    result.playStreamMs = playTimes[playTimes.size() / 2];
    return result;
}

// ---------------------------------------------------------------------------------------
// Goals

using bench::GoalReporter;
using bench::PrintGoal;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Latency latency = MeasureLatency();

    auto measured = [&reporter](const char* name) {
        auto it = reporter.microseconds.find(name);
        return it == reporter.microseconds.end() ? -1.0 : it->second;   // -1: not run
    };
    double mix = measured("BM_MixFourChannelsAndTwoStatics");
    double peerMix = measured("BM_PeerPlainSumOfSixStreams");
    double refill = measured("BM_RefillSegment");
    double peerRefill = measured("BM_PeerOvReadSegment");
    std::printf("mix: %.2f us per 10 ms block (%.2f x the plain sum of six streams)\n", mix, mix / peerMix);
    std::printf("refill: %.1f us per half-second segment (%.3f x ov_read alone)\n", refill, refill / peerRefill);
    // The same two in interleaved rounds of processor time: the ratio a loaded machine
    // cannot tilt.
    bench::PrintSideBySide("refill of a segment / ov_read of it alone",
                           bench::BestOfInterleaved(RefillSegment(), PeerOvReadSegment(), bench::Clock::Cpu));
    std::printf("latency: median %.1f ms, worst %.1f ms (PlayStream itself %.1f ms)\n", latency.medianMs,
                latency.worstMs, latency.playStreamMs);
    PrintGoal("sound_mix_cpu_share", mix < 0 ? -1.0 : 100.0 * mix / kBlockMicroseconds, "% of a core", "<=", 0.5);
    PrintGoal("sound_stream_refill_cpu_share", refill < 0 ? -1.0 : 100.0 * refill / (kSegmentSeconds * 1e6),
              "% of a core", "<=", 0.5);
    PrintGoal("sound_play_latency", latency.worstMs, "ms", "<=", 50.0);
    std::filesystem::remove_all(std::filesystem::path(MusicFile()).parent_path());
    return 0;
}
