// Composition benchmark: ComposeLayeredPicture of a 7-character name with three layers at
// 800 × 600 from a folder archive (the four members looked up by their file order, read,
// decoded, made into surfaces and drawn), beside its peer in the same iterations: the
// four PNG members decoded from memory plus four Blt calls of ready surfaces.  The two
// sides alternate within each iteration and the best time of each is kept, so a change in
// the machine's load hits both alike.  Goal: ours at most 1.3 × the peer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../tests/dxdraw/picture_encoders.h"
#include "../tests/dxdraw/surface_fixture.h"
#include "archive/archive.h"
#include "dxdraw/decode.h"
#include "game/layered_picture.h"
#include "goal_report.h"
#include "port/port.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_dx;

constexpr int kWidth = 800, kHeight = 600;
constexpr const char* kMembers[] = {"ABC0000", "ABC1000", "ABC0200", "ABC0030"};   // what ABC1230 draws

// Layer `index` 0 is an opaque background; the others are a figure over transparency.
std::vector<uint8_t> LayerPng(int index) {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    std::mt19937 rng(unsigned(index + 1));
    const int left = 150 * index, right = left + 300;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 4];
            const int noise = int(rng() % 12);
            p[0] = uint8_t((x * 255 / kWidth + noise + 60 * index) & 255);
            p[1] = uint8_t((y * 255 / kHeight + noise) & 255);
            p[2] = uint8_t(((x + y) * 255 / (kWidth + kHeight) + 40 * index) & 255);
            const bool inFigure = x >= left && x < right && y > 100;
            p[3] = index == 0 ? 255 : inFigure ? uint8_t(std::min(255, (x - left) * 8)) : 0;
        }
    PngPicture picture;
    picture.width = kWidth, picture.height = kHeight, picture.colorType = PNG_COLOR_TYPE_RGBA;
    picture.pixels = std::move(pixels);
    return EncodePng(picture);
}

struct Fixture {
    fs::path folder = fs::temp_directory_path() / ("tamsel-compose-bench-" + std::to_string(::getpid()));
    std::vector<std::vector<uint8_t>> pngs;
    IArchive* archive = nullptr;

    Fixture() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (int i = 0; i < 4; ++i) {
            pngs.push_back(LayerPng(i));
            std::ofstream(folder / (std::string(kMembers[i]) + ".png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(pngs.back().data()), std::streamsize(pngs.back().size()));
        }
        archive = CreateDirArchive(folder);
    }
    ~Fixture() {
        archive->Release();
        fs::remove_all(folder);
    }
};

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void BM_ComposeLayeredVsDecodeAndBlt(benchmark::State& state) {
    port::StartOptions start;
    start.backend = port::BackendKind::Headless;
    port::Start(start);
    const Fixture fixture;
    std::vector<SurfacePtr> ready;
    for (const auto& png : fixture.pngs) {
        const DxDraw::PackedDib dib = DxDraw::DecodePng(png.data(), png.size());
        ready.push_back(MakeSurface(1, 1));
        ready.back()->CreateFromDib(dib.data(), nullptr, dib.size());
    }
    SurfacePtr target = MakeSurface(kWidth, kHeight);
    const DxDraw::BLTPARAMS withAlpha{DxDraw::BLT_COPY | DxDraw::BLT_USEALPHA, 0, {}, 0, 0, nullptr};
    double ours = 1e9, peer = 1e9;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        game::ComposeLayeredPicture(fixture.archive, u"ABC1230", target.get(), game::kGrpErrorPrefix);
        const auto middle = std::chrono::steady_clock::now();
        for (size_t i = 0; i < fixture.pngs.size(); ++i) {
            const DxDraw::PackedDib dib = DxDraw::DecodePng(fixture.pngs[i].data(), fixture.pngs[i].size());
            benchmark::DoNotOptimize(dib.data());
            target->Blt(0, 0, ready[i].get(), nullptr, nullptr, &withAlpha);
        }
        const auto end = std::chrono::steady_clock::now();
        ours = std::min(ours, Seconds(begin, middle));
        peer = std::min(peer, Seconds(middle, end));
    }
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["peer_ms"] = peer * 1e3;
    state.counters["ratio"] = ours / peer;
    target.Reset();
    ready.clear();
    port::Stop();
}
BENCHMARK(BM_ComposeLayeredVsDecodeAndBlt)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::GoalReporter reporter(/*realTime=*/true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::PrintGoal("compose_layered_7_three_layers_vs_decode_blt",
                     reporter.Counter("BM_ComposeLayeredVsDecodeAndBlt/min_time:2.000", "ratio"), "x", "<=", 1.3);
    benchmark::Shutdown();
    return 0;
}
