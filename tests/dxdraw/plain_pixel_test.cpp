// What a picture knows of itself without its pixels being read: that every pixel holds one
// value (PlainPixel), and what a blend of plain pictures gives (BltPlain).  Every answer
// of "plain" is checked against the pixels themselves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dxdraw/blt.h"
#include "surface_fixture.h"

namespace DxDraw {
namespace {

using testing_dx::MakeSurface;
using testing_dx::Params;
using testing_dx::Pixel;
using testing_dx::SurfacePtr;

// Divided by 4, 8 or 16 pixels, a row of 37 leaves 1, 5 or 5 over, so a loop in steps of any of
// those widths must finish with a remainder.
constexpr int kWidth = 37, kHeight = 11;   // rows of odd length: the SIMD kernels' tails run too

// Every pixel of `s` holds the value PlainPixel claims, when it claims one.
::testing::AssertionResult ClaimHolds(const DxSurface32& s) {
    // The check is one-sided: a picture that claims nothing passes, whatever it holds. A test that
    // needs the claim to be made, or refused, has to ask PlainPixel itself as well.
    uint32_t plain = 0;
    if (!s.PlainPixel(plain)) return ::testing::AssertionSuccess();
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (Pixel(s, x, y) != plain)
                return ::testing::AssertionFailure() << "claimed plain " << std::hex << plain << " but (" << std::dec
                                                     << x << ", " << y << ") holds " << std::hex << Pixel(s, x, y);
    return ::testing::AssertionSuccess();
}

// `run` gets the same two surfaces in every step, so a step starts from whatever the earlier ones
// left in both target and source.
struct Step {
    const char* what;
    std::function<void(DxSurface32& target, DxSurface32& source)> run;
    // False is just as strict: PlainPixel must then return false, and a missing claim is the
    // expected result.
    bool known;   // the picture must know itself plain afterwards
};

TEST(PlainPixel, FollowsWhatIsDoneToThePicture) {
    const RECT part{3, 2, 20, 9};
    const BLTPARAMS copy{};
    const BLTPARAMS opacity = Params(BLT_OPACITY, 100);
    // The order of the table is part of the test. Filling the part with 0x102030 keeps the picture
    // plain because the step before filled the whole with that value, and 0x102031 then differs by
    // one in blue, the smallest change there is. Inserting or moving a step means checking the
    // state its neighbours rely on.
    const std::vector<Step> steps = {
        {"a new picture", [](DxSurface32&, DxSurface32&) {}, true},
        {"a fill of the whole", [](DxSurface32& t, DxSurface32&) { t.Fill(nullptr, 0x102030, 255); }, true},
        {"a part filled with its own pixel", [&](DxSurface32& t, DxSurface32&) { t.Fill(&part, 0x102030, 255); }, true},
        {"a part filled with another", [&](DxSurface32& t, DxSurface32&) { t.Fill(&part, 0x102031, 255); }, false},
        {"a fill of the whole again", [](DxSurface32& t, DxSurface32&) { t.Fill(nullptr, 0, 255); }, true},
        {"pixels only read", [](DxSurface32& t, DxSurface32&) { (void)Pixel(t, 4, 4); }, true},
        {"a pixel written", [](DxSurface32& t, DxSurface32&) { testing_dx::SetPixel(t, 4, 4, 0x00FFFFFF); }, false},
        {"a fill, then the store handed out",
         [](DxSurface32& t, DxSurface32&) {
             // The fill makes the picture plain first, so the loss of the claim must come from the
             // line below.
             t.Fill(nullptr, 0, 255);
             // The write goes through a bare pointer after Bits() has returned, where the surface
             // cannot notice it. The claim therefore has to be given up when the non-const pointer
             // is handed out, not when a byte changes.
             t.Bits()[0] = 0x7F;
         },
         false},
        {"a picture made from a DIB of two colours",
         [](DxSurface32& t, DxSurface32&) {
             // Header and pixels lie back to back, 40 + 8 bytes, which is the layout of a packed
             // 32-bit DIB of 2 x 1 without a palette.
             struct {
                 BITMAPINFOHEADER header;
                 uint32_t pixels[2];
             } dib{{sizeof(BITMAPINFOHEADER), 2, 1, 1, 32, 0, 0, 0, 0, 0, 0}, {0x00FF0000, 0x0000FF00}};
             // On success the target is 2 x 1 pixels, so the next step has to call Create with the
             // full size before the blends that follow. A failing ASSERT in here leaves the lambda
             // alone; the remaining steps still run.
             ASSERT_TRUE(t.CreateFromDib(&dib, nullptr, sizeof dib));
         },
         false},
        {"a new picture again", [](DxSurface32& t, DxSurface32&) { ASSERT_TRUE(t.Create(kWidth, kHeight)); }, true},
        {"a plain picture covered whole by a plain source",
         [&](DxSurface32& t, DxSurface32& s) {
             // Target and source get different colours, so a target that stayed "plain" with its
             // old 0x777777 would be caught by ClaimHolds.
             t.Fill(nullptr, 0x777777, 255);
             s.Fill(nullptr, 0x405060, 255);
             t.Blt(0, 0, &s, nullptr, nullptr, &copy);
         },
         true},
        {"a part blended with a pixel that changes it",
         [&](DxSurface32& t, DxSurface32& s) {
             // `part` is 17 x 7 pixels and lands at (2, 2) to (19, 9), well inside the 37 x 11
             // target. White at level 100 over 0x405060 changes those pixels and leaves the rest,
             // so two values remain.
             s.Fill(nullptr, 0xFFFFFF, 255);
             t.Blt(2, 2, &s, &part, nullptr, &opacity);
         },
         false},
        {"black over black, in part",
         [&](DxSurface32& t, DxSurface32& s) {
             // Both fills are needed: the blend is partial, yet it yields the black that is
             // already there, so the target stays plain although part of it was drawn.
             t.Fill(nullptr, 0, 255);
             s.Fill(nullptr, 0, 255);
             t.Blt(2, 2, &s, &part, nullptr, &opacity);
         },
         true},
        {"a part covered by a source that is not plain",
         [&](DxSurface32& t, DxSurface32& s) {
             // One odd pixel ends the source's plainness. The copy carries it into a target that
             // was plain black until then, which must drop its claim too.
             testing_dx::SetPixel(s, 5, 5, 0x00ABCDEF);
             t.Blt(0, 0, &s, nullptr, nullptr, &copy);
         },
         false},
    };
    // Created once, outside the loop, because the steps build on each other.
    SurfacePtr target = MakeSurface(kWidth, kHeight), source = MakeSurface(kWidth, kHeight);
    for (const Step& step : steps) {
        step.run(*target, *source);
        uint32_t plain = 0;
        // This catches a claim with a wrong value; the two branches below check whether a claim is
        // made at all.
        EXPECT_TRUE(ClaimHolds(*target)) << "after " << step.what;
        if (step.known) {
            EXPECT_TRUE(target->PlainPixel(plain)) << "after " << step.what << " the picture should know it is plain";
        }
        if (!step.known) {
            EXPECT_FALSE(target->PlainPixel(plain)) << "after " << step.what << " the picture is not plain";
        }
    }
}

// The cases carry no expected result: the pixels that Blt really draws are the reference for what
// BltPlain says.
struct BlendCase {
    const char* what;
    BLTPARAMS params;
    uint32_t destination, source;   // 0xTTRRGGBB
};

// BltPlain's one pixel against the real blend of whole rows, in every kernel build.
TEST(BltPlain, TellsWhatTheBlendMakesOfPlainPictures) {
    BLTPARAMS masked = Params(BLT_COPY | BLT_COLORMASK);
    masked.colorMask = 0x00FF00;
    const std::vector<BlendCase> cases = {
        {"copy", Params(BLT_COPY), 0x00102030, 0x00C0B0A0},
        {"copy with alpha, half transparent", Params(BLT_COPY | BLT_USEALPHA), 0x00102030, 0x80C0B0A0},
        {"copy with alpha, transparent", Params(BLT_COPY | BLT_USEALPHA), 0x00102030, 0xFFC0B0A0},
        {"opacity 255 of black over black", Params(BLT_OPACITY, 255), 0xFF000000, 0x00000000},
        {"opacity 1 of black over cleared black", Params(BLT_OPACITY, 1), 0xFF000000, 0x00000000},
        {"opacity 128", Params(BLT_OPACITY, 128), 0x00102030, 0x00C0B0A0},
        {"opacity 256 (a copy)", Params(BLT_OPACITY, 256), 0x00102030, 0x00C0B0A0},
        {"opacity 400 over 256", Params(BLT_OPACITY, 400), 0x00102030, 0x00C0B0A0},
        {"opacity 0 (nothing)", Params(BLT_OPACITY, 0), 0x00102030, 0x00C0B0A0},
        {"opacity with alpha", Params(BLT_OPACITY | BLT_USEALPHA, 200), 0x00102030, 0x40C0B0A0},
        {"bright 300", Params(BLT_BRIGHT, 300), 0x00102030, 0x00605040},
        {"bright 0", Params(BLT_BRIGHT, 0), 0x00102030, 0x00605040},
        {"add, alpha added", Params(BLT_ADD | BLT_ALPHA_ADD), 0x20A0A0A0, 0x30909090},
        {"subtract, alpha kept", Params(BLT_SUB | BLT_ALPHA_KEEP), 0x20A0A0A0, 0x30303030},
        {"xor", Params(BLT_XOR), 0x00F0F0F0, 0x000F0FF0},
        {"atop, alpha subtracted", Params(BLT_ATOP | BLT_ALPHA_SUB), 0x40102030, 0x60C0B0A0},
        {"colour mask", masked, 0x00102030, 0x00C0B0A0},
    };
    // The choice of kernel build is not bound to a surface, so the one in use is noted here and
    // set again after the loop for the tests that follow.
    const KernelBuild saved = CurrentKernelBuild();
    for (KernelBuild build : {KernelBuild::Scalar, KernelBuild::Sse2, KernelBuild::Avx2, KernelBuild::Avx512}) {
        // A build that UseKernelBuild turns down is skipped without a failure, so the coverage
        // depends on where the test runs.
        if (!UseKernelBuild(build)) continue;
        for (const BlendCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", build " + std::to_string(int(build)));
            SurfacePtr target = MakeSurface(kWidth, kHeight), source = MakeSurface(kWidth, kHeight);
            // Fill takes a colour and an alpha and stores T = 255 - alpha, so the word is taken
            // apart the same way: 0x80C0B0A0 becomes colour 0xC0B0A0 with alpha 127, which is
            // stored as T = 0x80 again.
            target->Fill(nullptr, c.destination & 0xFFFFFF, 255 - int(c.destination >> 24));
            source->Fill(nullptr, c.source & 0xFFFFFF, 255 - int(c.source >> 24));
            const RECT whole{0, 0, kWidth, kHeight};
            // `told` goes in as the pixel the area holds and comes out as the one it would hold
            // after the blend. With opacity 0 it has to come back unchanged.
            uint32_t told = c.destination;
            // Asked before the Blt, while `told` still matches what the target holds.
            ASSERT_TRUE(target->BltPlain(0, 0, source.get(), nullptr, nullptr, &c.params, whole, told));
            ASSERT_TRUE(target->Blt(0, 0, source.get(), nullptr, nullptr, &c.params));
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) ASSERT_EQ(Pixel(*target, x, y), told) << "at " << x << ", " << y;
            // Blt must reach the same answer on its own: the target has to know its new value
            // without anyone scanning the pixels.
            uint32_t known = 0;
            EXPECT_TRUE(target->PlainPixel(known)) << "a blend over the whole of a plain picture leaves it plain";
            EXPECT_EQ(known, told);
        }
    }
    UseKernelBuild(saved);
}

TEST(BltPlain, WhatOnlyDrawingCouldTell) {
    SurfacePtr target = MakeSurface(kWidth, kHeight), source = MakeSurface(10, 10);
    source->Fill(nullptr, 0xFFFFFF, 255);
    const BLTPARAMS copy{};
    const RECT whole{0, 0, kWidth, kHeight};
    // This value is neither the source's white nor the target's pixel, so a result that was left
    // alone can be told from one that was written.
    uint32_t pixel = 0x12345678;
    EXPECT_FALSE(target->BltPlain(0, 0, source.get(), nullptr, nullptr, &copy, whole, pixel))
        << "a source smaller than the area covers only part of it";
    // Lies wholly within the 10 x 10 source placed at (0, 0), unlike `whole`, which is 37 x 11.
    const RECT inside{2, 2, 8, 8};
    EXPECT_TRUE(target->BltPlain(0, 0, source.get(), nullptr, nullptr, &copy, inside, pixel));
    EXPECT_EQ(pixel, 0x00FFFFFFu) << "an area the source covers whole becomes the source's pixel";
    // The call before stored white here, so the marker is set anew.
    pixel = 0x12345678;
    const RECT beside{20, 0, 30, 10};
    EXPECT_TRUE(target->BltPlain(0, 0, source.get(), nullptr, nullptr, &copy, beside, pixel));
    EXPECT_EQ(pixel, 0x12345678u) << "an area the blend does not reach keeps its pixel";
    // `inside` spans columns 2 to 7 and the clip ends before column 5: columns 2 to 4 would turn
    // white and 5 to 7 would not, so no single value describes the area.
    const RECT clipped{0, 0, 5, 10};
    EXPECT_FALSE(target->BltPlain(0, 0, source.get(), nullptr, &clipped, &copy, inside, pixel))
        << "the clip rectangle leaves part of the area untouched";
    // The odd pixel at (3, 3) falls inside the area asked about.
    testing_dx::SetPixel(*source, 3, 3, 0);
    EXPECT_FALSE(target->BltPlain(0, 0, source.get(), nullptr, nullptr, &copy, inside, pixel))
        << "a source that is not plain";
    // Makes the source plain again, so that the refusal below is owed to the wipe and not to the
    // pixel set above.
    source->Fill(nullptr, 0xFFFFFF, 255);
    BLTPARAMS wipe = Params(BLT_WIPE, 100);
    // The mask is itself plain white, and the answer must still be false.
    wipe.mask = source.get();
    EXPECT_FALSE(target->BltPlain(0, 0, source.get(), nullptr, nullptr, &wipe, inside, pixel))
        << "a wipe reads its mask pixel by pixel";
}

}  // namespace
}  // namespace DxDraw
