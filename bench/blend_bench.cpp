// Blend benchmarks: Blt of every kind of operation and Fill, on an 800 × 600 surface and a
// 100 × 40 rectangle, measured side by side with pixman (the compositing library of the X
// server and cairo), memcpy and memset on the same sizes, and with our own portable
// kernels.  Goals: the blending operations at most 0.67 × the nearest pixman operation,
// the memory-bound ones at most 1.1 × pixman SRC / ADD / memset, and the SIMD build at
// least 4 × the portable one for BLT_OPACITY with BLT_USEALPHA.  Each ratio is measured in
// interleaved rounds of its two sides (bench/side_by_side.h); the Google Benchmark runs
// list every operation's time at both sizes.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../tests/dxdraw/surface_fixture.h"
#include "goal_report.h"
#include "side_by_side.h"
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

KernelBuild Best() {
    SelectBlendKernels(false);
    return CurrentKernelBuild();
}

// One Blt of `flags` at `level` with the given kernel build (false when this CPU has no
// such build); the build in use before is put back after each call, as sides interleave.
bench::Side Blt(uint32_t flags, int level, KernelBuild build, int size) {
    return [flags, level, build, size] {
        BltFixture& f = Fixture();
        const KernelBuild saved = CurrentKernelBuild();
        if (!UseKernelBuild(build)) return false;
        BLTPARAMS p{};
        p.flags = flags | BLT_NOSHORTCUT;
        p.level = int16_t(level);
        p.mask = f.mask.get();
        const RECT rect{0, 0, kSizes[size].width, kSizes[size].height};
        f.dst->Blt(0, 0, f.src.get(), &rect, nullptr, &p);
        benchmark::ClobberMemory();
        UseKernelBuild(saved);
        return true;
    };
}

bench::Side Copy(int size) { return Blt(BLT_COPY, 0, Best(), size); }
bench::Side CopyUseAlpha(int size) { return Blt(BLT_COPY | BLT_USEALPHA, 0, Best(), size); }
bench::Side Opacity128(int size) { return Blt(BLT_OPACITY, 128, Best(), size); }
bench::Side Opacity128UseAlpha(int size) { return Blt(BLT_OPACITY | BLT_USEALPHA, 128, Best(), size); }
bench::Side Opacity128UseAlphaScalar(int size) {
    return Blt(BLT_OPACITY | BLT_USEALPHA, 128, KernelBuild::Scalar, size);
}
bench::Side Opacity128UseAlphaSse2(int size) { return Blt(BLT_OPACITY | BLT_USEALPHA, 128, KernelBuild::Sse2, size); }
bench::Side Add(int size) { return Blt(BLT_ADD | BLT_ALPHA_KEEP, 256, Best(), size); }
bench::Side Wipe(int size) { return Blt(BLT_WIPE, 300, Best(), size); }
bench::Side Atop(int size) { return Blt(BLT_ATOP, 200, Best(), size); }

bench::Side Fill(int size) {
    return [size] {
        const RECT rect{0, 0, kSizes[size].width, kSizes[size].height};
        Fixture().dst->Fill(&rect, 0x336699, 200);
        benchmark::ClobberMemory();
        return true;
    };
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

bench::Side Composite(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, int size) {
    return [op, src, mask, size] {
        pixman_image_composite32(op, src, mask, Pixman().dst, 0, 0, 0, 0, 0, 0, kSizes[size].width,
                                 kSizes[size].height);
        benchmark::ClobberMemory();
        return true;
    };
}

bench::Side PixmanSrc(int size) { return Composite(PIXMAN_OP_SRC, Pixman().src, nullptr, size); }
bench::Side PixmanOver(int size) { return Composite(PIXMAN_OP_OVER, Pixman().src, nullptr, size); }
bench::Side PixmanOverSolidMask(int size) {
    return Composite(PIXMAN_OP_OVER, Pixman().opaque, Pixman().solidMask, size);
}
bench::Side PixmanOverAlphaSolidMask(int size) {
    return Composite(PIXMAN_OP_OVER, Pixman().src, Pixman().solidMask, size);
}
bench::Side PixmanOverA8Mask(int size) { return Composite(PIXMAN_OP_OVER, Pixman().opaque, Pixman().mask, size); }
bench::Side PixmanAtop(int size) { return Composite(PIXMAN_OP_ATOP, Pixman().src, Pixman().solidMask, size); }
bench::Side PixmanAdd(int size) { return Composite(PIXMAN_OP_ADD, Pixman().src, nullptr, size); }

// Row by row, as a rectangle of a larger picture is copied.
bench::Side Memcpy(int size) {
    return [size] {
        PixmanFixture& f = Pixman();
        for (int y = 0; y < kSizes[size].height; ++y)
            std::memcpy(&f.dstBits[size_t(y) * 800], &f.srcBits[size_t(y) * 800], size_t(kSizes[size].width) * 4);
        benchmark::ClobberMemory();
        return true;
    };
}

bench::Side Memset(int size) {
    return [size] {
        PixmanFixture& f = Pixman();
        for (int y = 0; y < kSizes[size].height; ++y)
            std::memset(&f.dstBits[size_t(y) * 800], 0x5A, size_t(kSizes[size].width) * 4);
        benchmark::ClobberMemory();
        return true;
    };
}

// Every side as a benchmark of its own, at each size.
#define SIDE_BENCHMARK(side) \
    void BM_##side(benchmark::State& s) { bench::RunSide(s, side(int(s.range(0)))); }
SIDE_BENCHMARK(Copy)
SIDE_BENCHMARK(CopyUseAlpha)
SIDE_BENCHMARK(Opacity128)
SIDE_BENCHMARK(Opacity128UseAlpha)
SIDE_BENCHMARK(Opacity128UseAlphaScalar)
SIDE_BENCHMARK(Opacity128UseAlphaSse2)
SIDE_BENCHMARK(Add)
SIDE_BENCHMARK(Wipe)
SIDE_BENCHMARK(Atop)
SIDE_BENCHMARK(Fill)
SIDE_BENCHMARK(PixmanSrc)
SIDE_BENCHMARK(PixmanOver)
SIDE_BENCHMARK(PixmanOverSolidMask)
SIDE_BENCHMARK(PixmanOverAlphaSolidMask)
SIDE_BENCHMARK(PixmanOverA8Mask)
SIDE_BENCHMARK(PixmanAtop)
SIDE_BENCHMARK(PixmanAdd)
SIDE_BENCHMARK(Memcpy)
SIDE_BENCHMARK(Memset)

// The listing takes the fastest of five runs.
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
    struct Goal {
        const char* name;
        bench::Side (*ours)(int size);
        bench::Side (*peer)(int size);
        const char* op;
        double target;
    };
    const Goal goals[] = {
        {"blt_copy_vs_pixman_src", Copy, PixmanSrc, "<=", 1.1},
        {"blt_add_vs_pixman_add", Add, PixmanAdd, "<=", 1.1},
        {"fill_vs_memset", Fill, Memset, "<=", 1.1},
        {"blt_usealpha_vs_pixman_over", CopyUseAlpha, PixmanOver, "<=", 0.67},
        {"blt_opacity_vs_pixman_over_solid_mask", Opacity128, PixmanOverSolidMask, "<=", 0.67},
        {"blt_opacity_usealpha_vs_pixman_over_alpha_mask", Opacity128UseAlpha, PixmanOverAlphaSolidMask, "<=", 0.67},
        {"blt_wipe_vs_pixman_over_a8_mask", Wipe, PixmanOverA8Mask, "<=", 0.67},
        {"blt_atop_vs_pixman_atop", Atop, PixmanAtop, "<=", 0.67},
        {"simd_speedup_opacity_usealpha", Opacity128UseAlphaScalar, Opacity128UseAlpha, ">=", 4.0},
    };
    // The goals are taken at 800 x 600 (size 0).
    std::vector<bench::SideBySide> ratios[2];
    for (int size = 0; size < 2; ++size) {
        std::printf("\nratios at %dx%d (ours / peer; the speed-up is portable / SIMD):\n", kSizes[size].width,
                    kSizes[size].height);
        for (const Goal& g : goals) {
            ratios[size].push_back(bench::BestOfInterleaved(g.ours(size), g.peer(size)));
            bench::PrintSideBySide(g.name, ratios[size].back());
        }
    }
    for (size_t i = 0; i < ratios[0].size(); ++i)
        bench::PrintGoal(goals[i].name, ratios[0][i].Ratio(), "x", goals[i].op, goals[i].target);
    benchmark::Shutdown();
    return 0;
}
