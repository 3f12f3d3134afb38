// Composition benchmark: ComposeLayeredPicture of a 7-character name with three layers at
// 800 × 600 from a folder archive (the four members looked up by their file order, read,
// decoded, made into surfaces and drawn), beside its peer in the same iterations: the
// four PNG members decoded from memory plus four Blt calls of ready surfaces.  The two
// sides run in interleaved rounds and the best round of each is kept (bench/side_by_side.h),
// so a change in the machine's load hits both alike.  Goal: ours at most 1.3 × the peer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../tests/dxdraw/picture_encoders.h"
#include "../tests/dxdraw/surface_fixture.h"
#include "archive/archive.h"
#include "dxdraw/decode.h"
#include "game/layered_picture.h"
#include "goal_report.h"
#include "headless_benchmarks.h"
#include "side_by_side.h"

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

// Both sides draw into one target; the peer's surfaces are decoded once, beforehand.
struct Scene {
    Fixture fixture;
    std::vector<SurfacePtr> ready;
    SurfacePtr target = MakeSurface(kWidth, kHeight);
    Scene() {
        for (const auto& png : fixture.pngs) {
            const DxDraw::PackedDib dib = DxDraw::DecodePng(png.data(), png.size());
            ready.push_back(MakeSurface(1, 1));
            ready.back()->CreateFromDib(dib.data(), nullptr, dib.size());
        }
    }
};

bench::Side ComposeLayered(const std::shared_ptr<Scene>& scene) {
    return [scene] {
        game::ComposeLayeredPicture(scene->fixture.archive, u"ABC1230", scene->target.get(), game::kGrpErrorPrefix);
        return true;
    };
}

bench::Side DecodeAndBlt(const std::shared_ptr<Scene>& scene) {
    return [scene] {
        const DxDraw::BLTPARAMS withAlpha{DxDraw::BLT_COPY | DxDraw::BLT_USEALPHA, 0, {}, 0, 0, nullptr};
        for (size_t i = 0; i < scene->fixture.pngs.size(); ++i) {
            const auto& png = scene->fixture.pngs[i];
            const DxDraw::PackedDib dib = DxDraw::DecodePng(png.data(), png.size());
            benchmark::DoNotOptimize(dib.data());
            if (dib.empty()) return false;
            scene->target->Blt(0, 0, scene->ready[i].get(), nullptr, nullptr, &withAlpha);
        }
        return true;
    };
}

void BM_ComposeLayered(benchmark::State& state) { bench::RunSide(state, ComposeLayered(std::make_shared<Scene>())); }
void BM_DecodeAndBlt(benchmark::State& state) { bench::RunSide(state, DecodeAndBlt(std::make_shared<Scene>())); }
BENCHMARK(BM_ComposeLayered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndBlt)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const bench::HeadlessBenchmarks benchmarks(&argc, argv);
    bench::SideBySide times;
    {
        auto scene = std::make_shared<Scene>();
        times = bench::BestOfInterleaved(ComposeLayered(scene), DecodeAndBlt(scene));
    }
    bench::PrintSideBySide("compose layered / decode and Blt", times, "ms");
    bench::PrintGoal("compose_layered_7_three_layers_vs_decode_blt", times.Ratio(), "x", "<=", 1.3);
    return 0;
}
