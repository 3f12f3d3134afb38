// The blit front end and the blend kernels: the worked examples of each operation, the
// clipping steps, the blend over pixels kept elsewhere, and the exhaustive check that the
// scalar, SSE2, AVX2 and AVX-512 builds give the same pixels bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "dxdraw/blend_kernels.h"
#include "surface_fixture.h"

using namespace DxDraw;
using namespace testing_dx;

namespace {

// Every build; those the processor lacks are refused by UseKernelBuild.
constexpr KernelBuild kEveryBuild[] = {KernelBuild::Scalar, KernelBuild::Sse2, KernelBuild::Avx2, KernelBuild::Avx512};

// One destination pixel after blending one source pixel onto it.
uint32_t BlendOne(uint32_t src, uint32_t dst, const BLTPARAMS& p) {
    auto s = MakeSurface(1, 1);
    auto d = MakeSurface(1, 1);
    SetPixel(*s, 0, 0, src);
    SetPixel(*d, 0, 0, dst);
    // EXPECT rather than ASSERT here, because gtest's ASSERT macros return without a value and so
    // fit void functions only.
    EXPECT_TRUE(d->Blt(0, 0, s.get(), nullptr, nullptr, &p));
    return Pixel(*d, 0, 0);
}

// Pixels are 0xTTRRGGBB, and T counts transparency: 0x00 is opaque and 0xFF wholly transparent. A
// level of 256 is the full effect, except for operations that run on to 512.
struct BlendCase {
    const char* what;
    uint32_t flags;
    int level;
    uint32_t src, dst, expected;
};

// Some cases traced: opacity 128 gives (0 * 128 + 255 * 128) >> 8 = 127, hence 0x7F. The alpha sum
// gives T = 127 + 127 - 255, which stops at 0. The alpha difference gives T = 255 - (128 - 32) =
// 159, hence 0x9F.
TEST(BlendExamples, EachOperationGivesItsExpectedPixel) {
    const BlendCase cases[] = {
        {"opaque source over: replaces exactly", BLT_COPY | BLT_USEALPHA, 0, 0x00123456, 0x00ABCDEF, 0x00123456},
        {"transparent source over: leaves exactly", BLT_COPY | BLT_USEALPHA, 0, 0xFF123456, 0x00ABCDEF, 0xFFABCDEF},
        {"plain copy takes the source T", BLT_COPY, 0, 0x80102030, 0x00FFFFFF, 0x80102030},
        {"opacity 128: black over white is grey", BLT_OPACITY, 128, 0x00000000, 0x00FFFFFF, 0x007F7F7F},
        {"opacity 256 is a copy", BLT_OPACITY, 256, 0x40112233, 0x00FFFFFF, 0x40112233},
        {"bright 512 gives white, source alpha", BLT_BRIGHT, 512, 0x20123456, 0x00000000, 0x20FFFFFF},
        {"bright 0 gives black, source alpha", BLT_BRIGHT, 0, 0x20123456, 0x00FFFFFF, 0x20000000},
        {"add 200 onto 100 saturates", BLT_ADD | BLT_ALPHA_KEEP, 256, 0x00C8C8C8, 0x00646464, 0x00FFFFFF},
        {"sub saturates at 0", BLT_SUB | BLT_ALPHA_KEEP, 256, 0x00C8C8C8, 0x00646464, 0x00000000},
        {"copy with alpha sum: half over half is opaque", BLT_COPY | BLT_ALPHA_ADD, 0, 0x7F000000, 0x7F000000, 0x00000000},
        {"alpha difference", BLT_COPY | BLT_ALPHA_SUB, 0, 0x80000000, 0x20000000, 0x9F000000},
        {"alpha kept", BLT_COPY | BLT_ALPHA_KEEP, 0, 0x80010203, 0x20000000, 0x20010203},
        {"xor at full level", BLT_XOR | BLT_ALPHA_KEEP, 256, 0x00FF00FF, 0x000F0F0F, 0x00F00FF0},
        {"atop keeps the destination alpha", BLT_ATOP | BLT_ALPHA_SRC, 256, 0x00FFFFFF, 0x00000000, 0x00FFFFFF},
        {"atop on a transparent destination leaves it", BLT_ATOP, 256, 0x00FFFFFF, 0xFF000000, 0xFF000000},
        {"level above the range is clamped", BLT_ADD | BLT_ALPHA_KEEP, 9999, 0x00C8C8C8, 0x00646464, 0x00FFFFFF},
    };
    for (const auto& c : cases) {
        const BLTPARAMS p = Params(c.flags, c.level);
        EXPECT_EQ(BlendOne(c.src, c.dst, p), c.expected) << c.what;
    }
}

// The mask cuts the source before the blend, so a copy writes 0 into the masked-off channels
// instead of keeping the destination's. Here 0xAABBCC & 0x00FF00 leaves 0x00BB00.
TEST(BlendExamples, ColourMaskFiltersTheSourceChannels) {
    BLTPARAMS p = Params(BLT_COPY | BLT_COLORMASK);
    p.colorMask = 0x00FF00;   // green only; the top byte is forced so T stays
    EXPECT_EQ(BlendOne(0x40AABBCC, 0x00000000, p), 0x4000BB00u);
    p.flags = BLT_COPY;   // without the flag the mask is ignored
    EXPECT_EQ(BlendOne(0x40AABBCC, 0x00000000, p), 0x40AABBCCu);
}

// The wipe weight comes from mask + level - 256, held to 0..255. At level 256 it is the mask value
// itself: 255 becomes the full source weight and 0 none. The mask value is the low byte of the
// mask pixel.
TEST(BlendExamples, WipeTurnsLargerMaskValuesFirst) {
    auto src = MakeSurface(2, 1), dst = MakeSurface(2, 1), mask = MakeSurface(2, 1);
    SetPixel(*src, 0, 0, 0x00FFFFFF), SetPixel(*src, 1, 0, 0x00FFFFFF);
    SetPixel(*mask, 0, 0, 0x000000FF), SetPixel(*mask, 1, 0, 0x00000000);
    BLTPARAMS p = Params(BLT_WIPE | BLT_ALPHA_KEEP, 256);
    p.mask = mask.get();
    ASSERT_TRUE(dst->Blt(0, 0, src.get(), nullptr, nullptr, &p));
    EXPECT_EQ(Pixel(*dst, 0, 0), 0x00FFFFFFu) << "mask 255 at the middle level shows the source";
    EXPECT_EQ(Pixel(*dst, 1, 0), 0x00000000u) << "mask 0 at the middle level keeps the destination";
    // A missing mask is reported by a false return, with the same flags and surfaces that
    // succeeded just above.
    p.mask = nullptr;
    EXPECT_FALSE(dst->Blt(0, 0, src.get(), nullptr, nullptr, &p)) << "a wipe needs its mask";
}

TEST(BltFrontEnd, ShortcutsAndModesWithoutKernel) {
    auto src = MakeSurface(4, 4), dst = MakeSurface(4, 4);
    src->Fill(nullptr, 0xFFFFFF, 255);
    // Cleared first, so that the empty rectangle checked below speaks for the blit alone and not
    // for the set-up.
    dst->ClearModifiedRect();
    // A level at which nothing can change still counts as success: Blt returns true, leaves the
    // pixels and marks nothing as modified.
    BLTPARAMS p = Params(BLT_OPACITY, 0);
    EXPECT_TRUE(dst->Blt(0, 0, src.get(), nullptr, nullptr, &p));
    EXPECT_EQ(Pixel(*dst, 0, 0), 0u) << "opacity 0 draws nothing";
    EXPECT_TRUE(IsRectEmpty(dst->ModifiedRect()));
    // These mode numbers have no kernel. They must be refused before a pixel is written, which the
    // check after the loop confirms; the white source would show in the black destination.
    for (uint32_t mode : {6u, 7u, 9u, 12u, 15u, 0x40u, 0x80u}) {
        p = Params(mode, 256);
        EXPECT_FALSE(dst->Blt(0, 0, src.get(), nullptr, nullptr, &p)) << "mode " << mode;
    }
    EXPECT_EQ(Pixel(*dst, 0, 0), 0u);
    // Null parameters are accepted in other tests of this group, so it is the null source that
    // makes this call fail.
    EXPECT_FALSE(dst->Blt(0, 0, nullptr, nullptr, nullptr, nullptr));
}

// The source pixels are numbered 1 to 16 by rows, so a value read back tells which source pixel
// landed there, and 0 means that nothing was drawn.
TEST(BltFrontEnd, ClipsSourceAndDestinationAndMarksWhatItDrew) {
    auto src = MakeSurface(4, 4), dst = MakeSurface(8, 8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) SetPixel(*src, x, y, uint32_t(y * 4 + x + 1));
    dst->ClearModifiedRect();
    // Drawn at (-1, 6): one column and two rows fall off; the source start moves by (1, 0).
    ASSERT_TRUE(dst->Blt(-1, 6, src.get(), nullptr, nullptr, nullptr));
    // Destination (0, 6) takes source (1, 0), numbered 2, and (2, 7) takes source (3, 1), numbered
    // 8. Right and bottom of the modified rectangle are exclusive, so 3 columns and 2 rows give
    // {0, 6, 3, 8}.
    EXPECT_EQ(Pixel(*dst, 0, 6), 2u);
    EXPECT_EQ(Pixel(*dst, 2, 7), 8u);
    EXPECT_EQ(dst->ModifiedRect(), (RECT{0, 6, 3, 8}));

    // The cut leaves {2, 2, 4, 4}, which would fill (4, 4) to (5, 5) of the destination. The clip
    // lets only (5, 5) through, and that is source (3, 3), numbered 16.
    const RECT sourceRect{2, 2, 10, 10};   // cut to the source's clip rectangle
    const RECT clip{5, 5, 6, 6};
    ASSERT_TRUE(dst->Blt(4, 4, src.get(), &sourceRect, &clip, nullptr));
    EXPECT_EQ(Pixel(*dst, 5, 5), 16u);
    EXPECT_EQ(Pixel(*dst, 4, 4), 0u) << "outside the clip rectangle";

    // The two ways of drawing nothing have different answers: a source rectangle that misses the
    // source is an error, while a destination wholly outside the target is a success.
    const RECT outside{20, 20, 30, 30};
    EXPECT_FALSE(dst->Blt(0, 0, src.get(), &outside, nullptr, nullptr)) << "empty source";
    EXPECT_TRUE(dst->Blt(100, 100, src.get(), nullptr, nullptr, nullptr)) << "clipped away";
}

TEST(BltFrontEnd, RowsRunTopToBottomOnTheSamePicture) {
    // Moved down by one row onto itself: each row is read after the row above it was
    // written, so the top row runs down the whole picture.  From another picture the
    // same blit is a plain shift.
    for (bool onItself : {true, false}) {
        auto dst = MakeSurface(3, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x) SetPixel(*dst, x, y, uint32_t(10 * y + x));
        // The copy is taken before the shift, so reading from it cannot see rows that the shift
        // has already written.
        auto other = MakeSurface(3, 4);
        ASSERT_TRUE(other->Blt(0, 0, dst.get(), nullptr, nullptr, nullptr));
        DxSurface32* source = onItself ? dst.get() : other.get();
        // Three of the four rows are read, so the shifted picture fits without clipping. In column
        // 2, row 3 ends as 2 when the source is the picture itself and as 22 when it is the copy.
        const RECT rows{0, 0, 3, 3};
        ASSERT_TRUE(dst->Blt(0, 1, source, &rows, nullptr, nullptr));
        for (int y = 1; y < 4; ++y)
            EXPECT_EQ(Pixel(*dst, 2, y), onItself ? 2u : uint32_t(10 * (y - 1) + 2)) << "row " << y;
    }
}

TEST(BltFrontEnd, AlongItsOwnRowsThePixelsRunLeftToRightInEveryBuild) {
    // Shifted right by one onto itself, each pixel is read after its left neighbour was
    // written, as rows are read after the row above; shifted left, it is a plain shift.
    // Every build gives this, whatever it blends at once.
    const KernelBuild saved = CurrentKernelBuild();
    for (KernelBuild build : kEveryBuild) {
        if (!UseKernelBuild(build)) continue;
        for (uint32_t mode : {BLT_COPY, BLT_ADD}) {
            for (int shift : {1, -1}) {
                // Twenty pixels give a shifted run of 19, longer than one step of 16, so the
                // widest build must get both a whole step and a tail right.
                auto s = MakeSurface(20, 2);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 20; ++x) SetPixel(*s, x, y, uint32_t(x + 1));
                // The rectangle leaves out the column that would fall off the edge, so 19 columns
                // move either way. Column 0 (shift right) or column 19 (shift left) is not written
                // and keeps its own value.
                const RECT from = shift > 0 ? RECT{0, 0, 19, 2} : RECT{1, 0, 20, 2};
                const BLTPARAMS p = Params(mode, 256);
                ASSERT_TRUE(s->Blt(shift > 0 ? 1 : 0, 0, s.get(), &from, nullptr, &p));
                uint32_t running = 1;   // the sum of the pixels so far (BLT_ADD, shift right)
                for (int x = 0; x < 20; ++x) {
                    uint32_t want = uint32_t(x + 1);
                    // Shifted right, a copy carries the first pixel's 1 along the row. An add
                    // piles up: x = 1 gives 2 + 1 = 3, then x = 2 gives 3 + 3 = 6. The last sum is
                    // 210, below 255, so saturation cannot hide a wrong order.
                    if (shift > 0) want = mode == BLT_COPY ? 1 : (running += x > 0 ? x + 1 : 0);
                    // Shifted left, x reads the still unwritten pixel x + 2. The add gives (x + 1)
                    // + (x + 2) = 2x + 3.
                    if (shift < 0 && x < 19) want = mode == BLT_COPY ? uint32_t(x + 2) : uint32_t(2 * x + 3);
                    EXPECT_EQ(Pixel(*s, x, 1), want) << "build " << int(build) << " mode " << mode
                                                     << " shift " << shift << " x " << x;
                }
            }
        }
    }
    UseKernelBuild(saved);
}

TEST(BltFrontEnd, BltCellDrawsAtTheHotSpot) {
    auto src = MakeSurface(4, 4), dst = MakeSurface(8, 8);
    SetPixel(*src, 2, 1, 0x00ABCDEF);
    // The marked source pixel (2, 1) is the cell's top left corner. Drawn at (5, 5) it must land
    // at (4, 4), because the hot spot of (1, 1) is taken off the given position.
    const SPRITECELL cell{2, 2, 1, 1, 2, 1, 4, 3, 0};
    ASSERT_TRUE(dst->BltCell(5, 5, src.get(), cell, nullptr, nullptr));
    EXPECT_EQ(Pixel(*dst, 4, 4), 0x00ABCDEFu);
}

// [SECTION] Equivalence of the builds

struct BuildGuard {
    // The chosen build outlives the test that chose it. Saving it on construction and restoring it
    // in the destructor covers the early return of a failed ASSERT too, so later tests run with
    // the build they expect.
    KernelBuild saved = CurrentKernelBuild();
    ~BuildGuard() { UseKernelBuild(saved); }
};

// Each pixel takes two draws from the generator. Adding or removing a draw shifts all the data
// that follows for a given seed.
std::vector<uint32_t> RandomPixels(std::mt19937& rng, size_t n) {
    std::vector<uint32_t> v(n);
    for (auto& p : v) {
        p = rng();
        // Bias the T byte toward the edge cases 0 and 255 a third of the time each.
        const uint32_t pick = rng() % 3;
        if (pick == 0) p &= 0x00FFFFFF;
        if (pick == 1) p |= 0xFF000000;
    }
    return v;
}

// The vector is read row by row and must hold at least width * height pixels.
SurfacePtr SurfaceFrom(const std::vector<uint32_t>& pixels, int width, int height) {
    auto s = MakeSurface(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(*s, x, y, pixels[size_t(y) * width + x]);
    return s;
}

// Gives the same row order that SurfaceFrom reads, so index i means the same pixel in the inputs
// and in the result, whatever the surface's row spacing.
std::vector<uint32_t> PixelsOf(const DxSurface32& s) {
    std::vector<uint32_t> v;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) v.push_back(Pixel(s, x, y));
    return v;
}

TEST(BlendBuilds, TheScalarAndSimdBuildsAgreeBitForBit) {
    BuildGuard guard;
    std::vector<KernelBuild> builds{KernelBuild::Scalar};
    // UseKernelBuild selects a build as well as reporting whether it can run, so this probing
    // already changes the current build. The guard has to stand before it.
    for (KernelBuild b : {KernelBuild::Sse2, KernelBuild::Avx2, KernelBuild::Avx512})
        if (UseKernelBuild(b)) builds.push_back(b);
    // With the scalar build alone there is nothing to compare. With one SIMD build the comparison
    // still runs, but the test is marked as failed, so that reduced coverage does not pass
    // unnoticed.
    if (builds.size() < 2) GTEST_SKIP() << "no SIMD build on this processor";
    if (builds.size() < 3) ADD_FAILURE() << "AVX2 not available: only two builds compared";
    // Rows of every length up to two AVX2 steps and one more, and around two and three
    // AVX-512 steps: whole steps and tails of each build.
    std::vector<int> widths;
    for (int width = 1; width <= 17; ++width) widths.push_back(width);
    // 32 is exactly two steps of 16, 31 and 33 lie one to either side, and 47 is two steps with
    // the longest possible tail of 15.
    for (int width : {31, 32, 33, 47}) widths.push_back(width);

    std::mt19937 rng(20261222);
    // The values sit at and beside the turning points 0, 128, 256 and 512. For operations whose
    // range ends at 256, the larger ones test that the clamp is the same in each build.
    const int levels[] = {0, 1, 127, 128, 255, 256, 257, 300, 511, 512};
    int compared = 0;
    for (uint32_t mode = 0; mode < 64; ++mode) {
        if (!blend::HasKernel(mode)) continue;
        for (uint32_t extra : {0u, BLT_USEALPHA, BLT_COLORMASK, BLT_USEALPHA | BLT_COLORMASK}) {
            for (int width : widths) {
                // Heights run from 1 to 3, so the step from one row to the next is tested along
                // with the row lengths.
                const int height = 1 + width % 3;
                for (int level : levels) {
                    const auto src = RandomPixels(rng, size_t(width) * height);
                    const auto dst = RandomPixels(rng, size_t(width) * height);
                    const auto msk = RandomPixels(rng, size_t(width) * height);
                    auto maskSurface = SurfaceFrom(msk, width, height);
                    // Without BLT_NOSHORTCUT, levels such as opacity 0 could be answered before a
                    // kernel runs, and the builds would agree without having been compared.
                    BLTPARAMS p = Params(mode | extra | BLT_NOSHORTCUT, level);
                    p.colorMask = rng();
                    p.mask = maskSurface.get();
                    std::vector<uint32_t> first;
                    for (KernelBuild b : builds) {
                        ASSERT_TRUE(UseKernelBuild(b));
                        // Blt writes into its destination, so each build starts from fresh
                        // surfaces made from the same vectors.
                        auto s = SurfaceFrom(src, width, height);
                        auto d = SurfaceFrom(dst, width, height);
                        ASSERT_TRUE(d->Blt(0, 0, s.get(), nullptr, nullptr, &p));
                        const auto result = PixelsOf(*d);
                        // The scalar build is first in the list, so its pixels become the
                        // reference. Width and height are at least 1, so an empty vector can only
                        // mean that no build has run yet.
                        if (first.empty()) {
                            first = result;
                            continue;
                        }
                        for (size_t i = 0; i < result.size(); ++i)
                            ASSERT_EQ(result[i], first[i])
                                << "mode " << mode << " flags " << std::hex << extra << std::dec
                                << " width " << width << " level " << level << " pixel " << i
                                << " build " << int(b) << " src " << std::hex << src[i]
                                << " dst " << dst[i] << " mask " << msk[i];
                        ++compared;
                    }
                }
            }
        }
    }
    // Guards against a mode dropping out silently through HasKernel: 32 modes with a kernel, 4
    // flag sets, 21 widths and 10 levels make 26880 comparisons for each SIMD build.
    EXPECT_EQ(compared, 32 * 4 * int(widths.size()) * 10 * int(builds.size() - 1));
}

// [SECTION] Blending over pixels kept elsewhere

// What BltOver stands for: `under`'s pixels copied over `clip` of the target, then Blt.
bool CopyThenBlt(DxSurface32& target, DxSurface32& under, POINT origin, int x, int y, DxSurface* source,
                 const RECT& sourceRect, const RECT& clip, const BLTPARAMS& p) {
    // Origin is where the kept picture's (0, 0) lies on the target. With origin (-3, -2), target
    // (1, 1) takes kept pixel (4, 3). The clip is cut to the target first, and the copy must
    // precede Blt, which blends with what it finds there.
    for (int ty = std::max(clip.top, 0); ty < std::min(clip.bottom, target.Height()); ++ty)
        for (int tx = std::max(clip.left, 0); tx < std::min(clip.right, target.Width()); ++tx)
            SetPixel(target, tx, ty, Pixel(under, tx - origin.x, ty - origin.y));
    return target.Blt(x, y, source, &sourceRect, &clip, &p);
}

// Every mode of every build, with the blend reaching only part of the clip (the rest is
// copied) and the pixels outside the clip left alone; the source as the target itself
// and a mode without kernel take the copy and then Blt's own answer.
TEST(BltOver, EqualsCopyingTheKeptPixelsThenBltInEveryBuild) {
    BuildGuard guard;
    std::mt19937 rng(4242);
    const int levels[] = {0, 1, 128, 255, 256, 300, 512};
    for (KernelBuild build : kEveryBuild) {
        if (!UseKernelBuild(build)) continue;
        for (uint32_t mode = 0; mode < 64; ++mode) {
            for (uint32_t extra : {0u, BLT_USEALPHA, BLT_USEALPHA | BLT_COLORMASK}) {
                // Width is 5 to 23 and height 4 to 8. The three source rows drawn at y = 1
                // therefore always fit, and taller targets have rows that are only copied.
                const int width = 5 + int(rng() % 19), height = 4 + int(rng() % 5);
                const auto pixels = RandomPixels(rng, size_t(width) * height);
                const auto sourcePixels = RandomPixels(rng, 121);
                const auto underPixels = RandomPixels(rng, size_t(width + 6) * (height + 4));
                auto under = SurfaceFrom(underPixels, width + 6, height + 4);
                auto maskSurface = SurfaceFrom(RandomPixels(rng, 121), 11, 11);
                BLTPARAMS p = Params(mode | extra, levels[rng() % std::size(levels)]);
                p.colorMask = rng();
                p.mask = maskSurface.get();
                const POINT origin{-3, -2};   // the kept picture reaches past every side
                // Column 0, the last column and row 0 stay outside, so writes past the clip show
                // up in the comparison of whole pictures.
                const RECT clip{1, 1, width - 1, height};
                // One mode and flag set is given over to the source being the target itself. The
                // blend must then read the source after the kept pixels have replaced part of it.
                const bool ontoItself = mode == 2 && extra == BLT_USEALPHA;
                const RECT sourceRect{2, 1, 9, 4};
                // The source is 7 wide. At -4 only its last two columns reach the clip, at width -
                // 3 only its first two, and at 3 it starts inside.
                for (int x : {-4, 3, width - 3}) {
                    auto want = SurfaceFrom(pixels, width, height), got = SurfaceFrom(pixels, width, height);
                    auto sourceA = SurfaceFrom(sourcePixels, 11, 11), sourceB = SurfaceFrom(sourcePixels, 11, 11);
                    DxSurface* wantSource = ontoItself ? static_cast<DxSurface*>(want.get()) : sourceA.get();
                    DxSurface* gotSource = ontoItself ? static_cast<DxSurface*>(got.get()) : sourceB.get();
                    const bool wantAnswer = CopyThenBlt(*want, *under, origin, x, 1, wantSource, sourceRect, clip, p);
                    got->ClearModifiedRect();
                    // The answers must match even where Blt refuses the mode. The kept pixels are
                    // copied in that case too, as the pixel comparison then requires.
                    EXPECT_EQ(got->BltOver(x, 1, gotSource, &sourceRect, &clip, &p, *under, origin), wantAnswer);
                    ASSERT_EQ(PixelsOf(*got), PixelsOf(*want))
                        << "build " << int(build) << " mode " << mode << " flags " << std::hex << extra << std::dec
                        << " level " << p.level << " at " << x << " over " << width << "x" << height;
                    // The whole clip counts as modified, not just the blended part, since the copy
                    // has written the rest.
                    EXPECT_TRUE(RectContains(got->ModifiedRect(), clip));
                }
            }
        }
    }
}

TEST(BltOver, RefusesKeptPixelsThatDoNotCoverTheClipOrAreTheTarget) {
    auto target = SurfaceFrom(std::vector<uint32_t>(48, 0x11223344u), 8, 6);
    auto source = SurfaceFrom(std::vector<uint32_t>(16, 0x00FFFFFFu), 4, 4);
    auto under = SurfaceFrom(std::vector<uint32_t>(35, 0x00ABCDEFu), 7, 5);
    const BLTPARAMS p = Params(BLT_USEALPHA);
    // On the 8 by 6 target this clip is 7 by 5, exactly the size of the kept picture, so only
    // origin (1, 1) covers it. Origin (1, 2) leaves row 1 uncovered and (0, 1) leaves column 7.
    const RECT clip{1, 1, 8, 6};
    EXPECT_FALSE(target->BltOver(2, 2, source.get(), nullptr, &clip, &p, *under, POINT{1, 2})) << "a row short";
    EXPECT_FALSE(target->BltOver(2, 2, source.get(), nullptr, &clip, &p, *under, POINT{0, 1})) << "a column short";
    EXPECT_FALSE(target->BltOver(2, 2, source.get(), nullptr, &clip, &p, *target, POINT{0, 0}));
    // A refusal comes before the copy: not one target pixel may have changed.
    EXPECT_EQ(PixelsOf(*target), std::vector<uint32_t>(48, 0x11223344u));
    // The part of the clip off the target needs no kept pixels.
    const RECT past{1, 1, 12, 9};
    EXPECT_TRUE(target->BltOver(2, 2, source.get(), nullptr, &past, &p, *under, POINT{1, 1}));
    // The source covers (2, 2) to (5, 5) and is opaque. So (1, 1) and (7, 5) show kept pixels, (5,
    // 5) the source, and (0, 0), outside the clip, its old value.
    EXPECT_EQ(Pixel(*target, 1, 1), 0x00ABCDEFu);
    EXPECT_EQ(Pixel(*target, 7, 5), 0x00ABCDEFu);
    EXPECT_EQ(Pixel(*target, 5, 5), 0x00FFFFFFu);
    EXPECT_EQ(Pixel(*target, 0, 0), 0x11223344u);
}

// [SECTION] The arithmetic of every mode, written out plainly

// One channel of the result, straight from the rules of each operation (no tables).
int ReferenceChannel(uint32_t op, bool useAlpha, int s, int d, int ts, int td, int m, int e) {
    // Stretches 0..255 to a weight of 0..256, so that 255 becomes 256 and the shift by 8 returns
    // the full value exactly. 0 stays 0, which keeps the other end exact as well.
    auto w = [](int t) { return t == 0 ? 0 : t + 1; };
    auto mix = [](int src, int dst, int weight) { return (src * weight + dst * (256 - weight)) >> 8; };
    auto over = [&](int src) { return (src * (256 - w(ts)) + d * w(ts)) >> 8; };
    // Up to 256 the channel is scaled toward black, above that it moves toward white. Level 384
    // takes 100 to (100 * 128 + 255 * 128) >> 8 = 177.
    auto bright = [](int src, int level) {
        return level <= 256 ? (src * level) >> 8 : (src * (512 - level) + 255 * (level - 256)) >> 8;
    };
    const int as = 255 - ts, ad = 255 - td;
    // The source weight for add, subtract and xor. An opaque source at level 256 gives w(255) =
    // 256, the same as without alpha.
    const int k = useAlpha ? w((as * e) >> 8) : e;
    switch (op) {
    case BLT_COPY: return useAlpha ? over(s) : s;
    case BLT_BRIGHT: return useAlpha ? over(bright(s, e)) : bright(s, e);
    case BLT_OPACITY:
        // Above 256 opacity has nothing left to cover, so the source is brightened instead, just
        // as BLT_BRIGHT does it.
        if (e > 256) return useAlpha ? over(bright(s, e)) : bright(s, e);
        return useAlpha ? mix(s, d, w((as * e) >> 8)) : mix(s, d, e);
    case BLT_ADD: return std::min(255, (s * k + d * 256) >> 8);
    // The subtraction is done before the shift, so fractions round down: 100 less half of 1 is
    // 25472 >> 8 = 99, where shifting the product first would give 100. The max keeps the shifted
    // value from being negative.
    case BLT_SUB: return std::max(0, d * 256 - s * k) >> 8;
    case BLT_WIPE: {
        int level = std::clamp(m + e - 256, 0, 255);
        if (useAlpha) level = (level * w(as)) >> 8;
        return mix(s, d, w(level));
    }
    case BLT_XOR: return d ^ ((s * k) >> 8);
    case BLT_ATOP: {
        // The source weight is scaled by the destination's opacity. A td of 255 makes it 0, so a
        // transparent destination keeps its colour.
        const int j = useAlpha ? (((as * e) >> 8) * (256 - w(td))) >> 8 : (ad * e) >> 8;
        return mix(s, d, w(j));
    }
    }
    return -1;
}

// The sum and the difference work on opacity, 255 - T. Adding opacities and stopping at 255
// becomes max(0, ts + td - 255). The difference is the destination's opacity less the source's,
// which is ts - td, not below 0. Atop ignores the variant.
int ReferenceT(uint32_t mode, int ts, int td) {
    if ((mode & BLT_OPMASK) == BLT_ATOP) return td;
    switch (mode & BLT_VARIANTMASK) {
    case BLT_ALPHA_SRC: return ts;
    case BLT_ALPHA_ADD: return std::max(0, ts + td - 255);
    case BLT_ALPHA_SUB: return 255 - std::max(0, ts - td);
    default: return td;
    }
}

uint32_t ReferencePixel(const BLTPARAMS& p, uint32_t src, uint32_t dst, uint32_t mask) {
    const uint32_t mode = p.flags & BLT_MODEMASK;
    const bool useAlpha = p.flags & BLT_USEALPHA;
    const uint32_t colorMask = (p.flags & BLT_COLORMASK) ? (p.colorMask | 0xFF000000u) : 0xFFFFFFFFu;
    // Brightness, opacity and wipe have a second half to their range, up to 512. The others end at
    // 256, so a level of 300 means full effect for them.
    const int maxLevel = (mode & BLT_OPMASK) == BLT_BRIGHT || (mode & BLT_OPMASK) == BLT_OPACITY ||
                                 (mode & BLT_OPMASK) == BLT_WIPE ? 512 : 256;
    const int e = std::clamp<int>(p.level, 0, maxLevel);
    const int ts = int(src >> 24), td = int(dst >> 24);
    uint32_t out = uint32_t(ReferenceT(mode, ts, td)) << 24;
    for (int c = 0; c < 3; ++c) {
        const int s = int((src & colorMask) >> (8 * c)) & 255, d = int(dst >> (8 * c)) & 255;
        out |= uint32_t(ReferenceChannel(mode & BLT_OPMASK, useAlpha, s, d, ts, td, int(mask & 255), e)) << (8 * c);
    }
    return out;
}

TEST(BlendReference, EveryKernelMatchesThePlainArithmetic) {
    std::mt19937 rng(77);
    // 21 is one step of 16 or two of 8, with 5 pixels left over.
    const int width = 21, height = 3;   // whole SIMD steps and a tail in every row, in every build
    for (uint32_t mode = 0; mode < 64; ++mode) {
        if (!blend::HasKernel(mode)) continue;
        for (uint32_t extra : {0u, BLT_USEALPHA, BLT_COLORMASK, BLT_USEALPHA | BLT_COLORMASK}) {
            // The last rounds have wholly transparent, then wholly opaque sources: the
            // kernels take shortcuts for whole steps of them.
            for (int round = 0; round < 14; ++round) {
                // Two rounds pin the ends of the level ranges. The others draw from -20 to 539, so
                // the clamp is tested on both sides.
                const int level = round == 0 ? 512 : round == 1 ? 256 : int(rng() % 560) - 20;
                auto src = RandomPixels(rng, size_t(width) * height);
                if (round >= 12)
                    for (uint32_t& pixel : src) pixel = (pixel & 0xFFFFFFu) | (round == 12 ? 0xFF000000u : 0u);
                const auto dst = RandomPixels(rng, size_t(width) * height);
                const auto msk = RandomPixels(rng, size_t(width) * height);
                auto s = SurfaceFrom(src, width, height), d = SurfaceFrom(dst, width, height);
                auto m = SurfaceFrom(msk, width, height);
                BLTPARAMS p = Params(mode | extra | BLT_NOSHORTCUT, level);
                p.colorMask = rng();
                p.mask = m.get();
                ASSERT_TRUE(d->Blt(0, 0, s.get(), nullptr, nullptr, &p));
                const auto result = PixelsOf(*d);
                for (size_t i = 0; i < result.size(); ++i)
                    ASSERT_EQ(result[i], ReferencePixel(p, src[i], dst[i], msk[i]))
                        << "mode " << mode << " flags " << std::hex << extra << " level " << std::dec
                        << level << " src " << std::hex << src[i] << " dst " << dst[i] << " mask "
                        << msk[i];
            }
        }
    }
}

TEST(BlendBuilds, ForcingScalarSticks) {
    BuildGuard guard;
    SelectBlendKernels(true);
    EXPECT_EQ(CurrentKernelBuild(), KernelBuild::Scalar);
    // Passing false lets the choice be made anew. SSE2 belongs to the x86-64 baseline, so a SIMD
    // build can be expected there; elsewhere nothing is claimed.
    SelectBlendKernels(false);
#if defined(__x86_64__)
    EXPECT_NE(CurrentKernelBuild(), KernelBuild::Scalar);
#endif
}

}  // namespace
