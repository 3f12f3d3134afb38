// Blend benchmarks: Blt of every kind of operation and Fill, on an 800 × 600 surface and a
// 100 × 40 rectangle, measured side by side with pixman (the compositing library of the X
// server and cairo), memcpy and memset on the same sizes, and with our own portable
// kernels.  Goals: the blending operations at most 0.67 × the nearest pixman operation,
// the memory-bound ones at most 1.1 × pixman SRC / ADD / memset, and the SIMD build at
// least 4 × the portable one for BLT_OPACITY with BLT_USEALPHA.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../tests/dxdraw/surface_fixture.h"
#include "goal_report.h"
#include "dxdraw/dxsurface.h"

namespace {

using namespace DxDraw;
using testing_dx::MakeSurface;
using testing_dx::SurfacePtr;

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{800, 600}, {100, 40}};

// Random colours with alpha spread over 0..255 (a third opaque, a third clear), as
// pictures with soft edges have.
void FillVaried(uint8_t* bytes, size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    for (size_t i = 0; i < count; i += 4) {
        const uint32_t v = rng();
        std::memcpy(bytes + i, &v, 4);
        const uint32_t pick = rng() % 3;
        if (pick == 0) bytes[i + 3] = 0;
        if (pick == 1) bytes[i + 3] = 255;
    }
}

struct BltFixture {
    SurfacePtr dst = MakeSurface(800, 600);
    SurfacePtr src = MakeSurface(800, 600);
    SurfacePtr mask = MakeSurface(800, 600);
    BltFixture() {
        FillVaried(dst->Bits(), dst->Pitch() * 600, 1);
        FillVaried(src->Bits(), src->Pitch() * 600, 2);
        FillVaried(mask->Bits(), mask->Pitch() * 600, 3);
    }
};

BltFixture& Fixture() {
    static BltFixture fixture;
    return fixture;
}

// Runs Blt of `flags` at `level` with the given kernel build.
void RunBlt(benchmark::State& state, uint32_t flags, int level, KernelBuild build) {
    const Size size = kSizes[state.range(0)];
    BltFixture& f = Fixture();
    const KernelBuild saved = CurrentKernelBuild();
    if (!UseKernelBuild(build)) {
        state.SkipWithError("kernel build not available");
        return;
    }
    BLTPARAMS p{};
    p.flags = flags | BLT_NOSHORTCUT;
    p.level = int16_t(level);
    p.mask = f.mask.get();
    const RECT rect{0, 0, size.width, size.height};
    for (auto _ : state) {
        f.dst->Blt(0, 0, f.src.get(), &rect, nullptr, &p);
        benchmark::ClobberMemory();
    }
    UseKernelBuild(saved);
}

KernelBuild Best() {
    SelectBlendKernels(false);
    return CurrentKernelBuild();
}

void BM_Copy(benchmark::State& s) { RunBlt(s, BLT_COPY, 0, Best()); }
void BM_CopyUseAlpha(benchmark::State& s) { RunBlt(s, BLT_COPY | BLT_USEALPHA, 0, Best()); }
void BM_Opacity128(benchmark::State& s) { RunBlt(s, BLT_OPACITY, 128, Best()); }
void BM_Opacity128UseAlpha(benchmark::State& s) { RunBlt(s, BLT_OPACITY | BLT_USEALPHA, 128, Best()); }
void BM_Opacity128UseAlphaScalar(benchmark::State& s) {
    RunBlt(s, BLT_OPACITY | BLT_USEALPHA, 128, KernelBuild::Scalar);
}
void BM_Opacity128UseAlphaSse2(benchmark::State& s) {
    RunBlt(s, BLT_OPACITY | BLT_USEALPHA, 128, KernelBuild::Sse2);
}
void BM_Add(benchmark::State& s) { RunBlt(s, BLT_ADD | BLT_ALPHA_KEEP, 256, Best()); }
void BM_Wipe(benchmark::State& s) { RunBlt(s, BLT_WIPE, 300, Best()); }
void BM_Atop(benchmark::State& s) { RunBlt(s, BLT_ATOP, 200, Best()); }

void BM_Fill(benchmark::State& state) {
    const Size size = kSizes[state.range(0)];
    BltFixture& f = Fixture();
    const RECT rect{0, 0, size.width, size.height};
    for (auto _ : state) {
        f.dst->Fill(&rect, 0x336699, 200);
        benchmark::ClobberMemory();
    }
}

// [SECTION] Peers

struct PixmanFixture {
    std::vector<uint32_t> dstBits, srcBits, maskBits, opaqueBits;
    pixman_image_t *dst, *src, *mask, *opaque, *solidMask;
    PixmanFixture() : dstBits(800 * 600), srcBits(800 * 600), maskBits(800 * 600 / 4), opaqueBits(800 * 600) {
        FillVaried(reinterpret_cast<uint8_t*>(dstBits.data()), dstBits.size() * 4, 1);
        FillVaried(reinterpret_cast<uint8_t*>(srcBits.data()), srcBits.size() * 4, 2);
        FillVaried(reinterpret_cast<uint8_t*>(maskBits.data()), maskBits.size() * 4, 3);
        for (size_t i = 0; i < opaqueBits.size(); ++i) opaqueBits[i] = srcBits[i] | 0xFF000000u;
        // pixman's colours are premultiplied: keep every channel at most the alpha.
        for (uint32_t& p : srcBits) {
            const uint32_t a = p >> 24;
            uint32_t out = a << 24;
            for (int c = 0; c < 24; c += 8) out |= ((((p >> c) & 255) * a / 255) << c);
            p = out;
        }
        dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, dstBits.data(), 800 * 4);
        src = pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, srcBits.data(), 800 * 4);
        opaque = pixman_image_create_bits(PIXMAN_x8r8g8b8, 800, 600, opaqueBits.data(), 800 * 4);
        mask = pixman_image_create_bits(PIXMAN_a8, 800, 600, maskBits.data(), 800);
        const pixman_color_t half{0, 0, 0, 128 * 257};
        solidMask = pixman_image_create_solid_fill(&half);
    }
};

PixmanFixture& Pixman() {
    static PixmanFixture fixture;
    return fixture;
}

void RunPixman(benchmark::State& state, pixman_op_t op, pixman_image_t* src, pixman_image_t* mask) {
    const Size size = kSizes[state.range(0)];
    PixmanFixture& f = Pixman();
    for (auto _ : state) {
        pixman_image_composite32(op, src, mask, f.dst, 0, 0, 0, 0, 0, 0, size.width, size.height);
        benchmark::ClobberMemory();
    }
}

void BM_PixmanSrc(benchmark::State& s) { RunPixman(s, PIXMAN_OP_SRC, Pixman().src, nullptr); }
void BM_PixmanOver(benchmark::State& s) { RunPixman(s, PIXMAN_OP_OVER, Pixman().src, nullptr); }
void BM_PixmanOverSolidMask(benchmark::State& s) {
    RunPixman(s, PIXMAN_OP_OVER, Pixman().opaque, Pixman().solidMask);
}
void BM_PixmanOverAlphaSolidMask(benchmark::State& s) {
    RunPixman(s, PIXMAN_OP_OVER, Pixman().src, Pixman().solidMask);
}
void BM_PixmanOverA8Mask(benchmark::State& s) { RunPixman(s, PIXMAN_OP_OVER, Pixman().opaque, Pixman().mask); }
void BM_PixmanAtop(benchmark::State& s) { RunPixman(s, PIXMAN_OP_ATOP, Pixman().src, Pixman().solidMask); }
void BM_PixmanAdd(benchmark::State& s) { RunPixman(s, PIXMAN_OP_ADD, Pixman().src, nullptr); }

// Row by row, as a rectangle of a larger picture is copied.
void BM_Memcpy(benchmark::State& state) {
    const Size size = kSizes[state.range(0)];
    PixmanFixture& f = Pixman();
    for (auto _ : state) {
        for (int y = 0; y < size.height; ++y)
            std::memcpy(&f.dstBits[size_t(y) * 800], &f.srcBits[size_t(y) * 800], size_t(size.width) * 4);
        benchmark::ClobberMemory();
    }
}

void BM_Memset(benchmark::State& state) {
    const Size size = kSizes[state.range(0)];
    PixmanFixture& f = Pixman();
    for (auto _ : state) {
        for (int y = 0; y < size.height; ++y)
            std::memset(&f.dstBits[size_t(y) * 800], 0x5A, size_t(size.width) * 4);
        benchmark::ClobberMemory();
    }
}

// The goals take the fastest of five runs.
#define SIZES                                                                                      \
    ->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true) \
        ->ComputeStatistics("min", bench::Fastest)
BENCHMARK(BM_Copy) SIZES;
BENCHMARK(BM_PixmanSrc) SIZES;
BENCHMARK(BM_Memcpy) SIZES;
BENCHMARK(BM_CopyUseAlpha) SIZES;
BENCHMARK(BM_PixmanOver) SIZES;
BENCHMARK(BM_Opacity128) SIZES;
BENCHMARK(BM_PixmanOverSolidMask) SIZES;
BENCHMARK(BM_Opacity128UseAlpha) SIZES;
BENCHMARK(BM_Opacity128UseAlphaSse2) SIZES;
BENCHMARK(BM_Opacity128UseAlphaScalar) SIZES;
BENCHMARK(BM_PixmanOverAlphaSolidMask) SIZES;
BENCHMARK(BM_Wipe) SIZES;
BENCHMARK(BM_PixmanOverA8Mask) SIZES;
BENCHMARK(BM_Atop) SIZES;
BENCHMARK(BM_PixmanAtop) SIZES;
BENCHMARK(BM_Add) SIZES;
BENCHMARK(BM_PixmanAdd) SIZES;
BENCHMARK(BM_Fill) SIZES;
BENCHMARK(BM_Memset) SIZES;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::GoalReporter reporter(/*realTime=*/true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto time = [&](const std::string& name, int size) {
        return reporter.Time((name + "/" + std::to_string(size) + "/repeats:5_min").c_str());
    };
    struct Goal {
        const char* name;
        const char* ours;
        const char* peer;
        const char* op;
        double target;
    };
    const Goal goals[] = {
        {"blt_copy_vs_pixman_src", "BM_Copy", "BM_PixmanSrc", "<=", 1.1},
        {"blt_add_vs_pixman_add", "BM_Add", "BM_PixmanAdd", "<=", 1.1},
        {"fill_vs_memset", "BM_Fill", "BM_Memset", "<=", 1.1},
        {"blt_usealpha_vs_pixman_over", "BM_CopyUseAlpha", "BM_PixmanOver", "<=", 0.67},
        {"blt_opacity_vs_pixman_over_solid_mask", "BM_Opacity128", "BM_PixmanOverSolidMask", "<=", 0.67},
        {"blt_opacity_usealpha_vs_pixman_over_alpha_mask", "BM_Opacity128UseAlpha", "BM_PixmanOverAlphaSolidMask", "<=", 0.67},
        {"blt_wipe_vs_pixman_over_a8_mask", "BM_Wipe", "BM_PixmanOverA8Mask", "<=", 0.67},
        {"blt_atop_vs_pixman_atop", "BM_Atop", "BM_PixmanAtop", "<=", 0.67},
        {"simd_speedup_opacity_usealpha", "BM_Opacity128UseAlphaScalar", "BM_Opacity128UseAlpha", ">=", 4.0},
    };
    std::printf("\nratios (ours / peer; the speed-up is portable / SIMD):\n");
    for (int size = 0; size < 2; ++size)
        for (const Goal& g : goals) {
            const double ours = time(g.ours, size), peer = time(g.peer, size);
            std::printf("  %-48s %4dx%-3d %9.2f us / %9.2f us = %.3f\n", g.name, kSizes[size].width,
                        kSizes[size].height, ours, peer, ours > 0 && peer > 0 ? ours / peer : -1.0);
        }
    for (const Goal& g : goals) {
        const double ours = time(g.ours, 0), peer = time(g.peer, 0);
        bench::PrintGoal(g.name, ours > 0 && peer > 0 ? ours / peer : -1.0, "x", g.op, g.target);
    }
    benchmark::Shutdown();
    return 0;
}
