// Texture-mapped shapes: coverage of the destination polygon, the source mapping, the
// clip, shared edges drawn once, and the "no kernel" and all-horizontal cases.
#include <gtest/gtest.h>

#include "surface_fixture.h"

using namespace DxDraw;
using namespace testing_dx;

namespace {

// Compares whole 32-bit words, so a pixel of the right colour but another T does not count.
int CountPixels(const DxSurface32& s, uint32_t value) {
    int n = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) n += Pixel(s, x, y) == value;
    return n;
}

// Each pixel spells its own position, y in the green byte and x in the blue: (3, 2) holds 0x0203.
// A wrongly mapped pixel thus shows where it was read from. The values stay distinct up to a size
// of 256.
SurfacePtr Gradient(int size) {
    auto s = MakeSurface(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) SetPixel(*s, x, y, uint32_t(y * 256 + x));
    return s;
}

TEST(Shapes, QuadOfTheSourceSizeIsAPlainCopy) {
    auto src = Gradient(8);
    auto dst = MakeSurface(16, 16);
    dst->Fill(nullptr, 0xFFFFFF, 255);
    // Corners run round the outline, and s lists the matching source corners in the same order.
    // From 4 to 12 is 8 pixels, columns 4 to 11, hence a scale of one.
    const POINT d[4] = {{4, 4}, {12, 4}, {12, 12}, {4, 12}};
    const POINT s[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    ASSERT_TRUE(dst->DrawQuad(d, src.get(), s, nullptr, nullptr));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(Pixel(*dst, 4 + x, 4 + y), uint32_t(y * 256 + x)) << x << "," << y;
    EXPECT_EQ(Pixel(*dst, 3, 4), 0x00FFFFFFu);
    EXPECT_EQ(Pixel(*dst, 12, 4), 0x00FFFFFFu) << "right and bottom edges are exclusive";
    EXPECT_EQ(dst->ModifiedRect(), (RECT{0, 0, 16, 16})) << "the fill marked everything";
}

TEST(Shapes, TwoTrianglesSharingAnEdgeCoverTheSquareOnce) {
    // With a source of one pixel every destination pixel adds the same value, whatever the mapping
    // does.
    auto src = MakeSurface(1, 1);
    SetPixel(*src, 0, 0, 0x00404040);
    auto dst = MakeSurface(10, 10);
    // Adding makes the seam visible: a pixel on the diagonal drawn by both triangles would hold
    // 0x808080, and one drawn by neither would stay 0.
    const BLTPARAMS add = Params(BLT_ADD | BLT_ALPHA_KEEP, 256);
    const POINT a[3] = {{0, 0}, {10, 0}, {10, 10}}, b[3] = {{0, 0}, {10, 10}, {0, 10}};
    const POINT s[3] = {{0, 0}, {0, 0}, {0, 0}};
    ASSERT_TRUE(dst->DrawTriangle(a, src.get(), s, nullptr, &add));
    ASSERT_TRUE(dst->DrawTriangle(b, src.get(), s, nullptr, &add));
    EXPECT_EQ(CountPixels(*dst, 0x00404040), 100) << "every pixel added exactly once";
}

TEST(Shapes, ClipNoKernelAndFlatPolygons) {
    auto src = Gradient(4);
    auto dst = MakeSurface(8, 8);
    dst->Fill(nullptr, 0xFFFFFF, 255);
    const POINT d[3] = {{0, 0}, {8, 0}, {0, 8}};
    const POINT s[3] = {{0, 0}, {4, 0}, {0, 4}};
    // All four pixels of the clip lie inside the triangle, whose long edge runs from (8, 0) to (0,
    // 8). The gradient holds no white, so exactly 4 of the 64 white pixels disappear.
    const RECT clip{0, 0, 2, 2};
    dst->ClearModifiedRect();
    ASSERT_TRUE(dst->DrawTriangle(d, src.get(), s, &clip, nullptr));
    EXPECT_EQ(CountPixels(*dst, 0x00FFFFFF), 64 - 4);
    EXPECT_EQ(dst->ModifiedRect(), clip);

    // These flags have no kernel and the call reports failure, whereas the flat polygon below
    // succeeds without drawing.
    const BLTPARAMS none = Params(6);
    EXPECT_FALSE(dst->DrawTriangle(d, src.get(), s, nullptr, &none));
    const POINT flat[3] = {{0, 3}, {5, 3}, {7, 3}};
    dst->ClearModifiedRect();
    EXPECT_TRUE(dst->DrawTriangle(flat, src.get(), s, nullptr, nullptr));
    EXPECT_TRUE(IsRectEmpty(dst->ModifiedRect())) << "all edges horizontal: nothing drawn";
    EXPECT_FALSE(dst->DrawTriangle(d, nullptr, s, nullptr, nullptr));
}

TEST(Shapes, SourcePointsOutsideTheSourceAreKeptInside) {
    auto src = Gradient(4);
    auto dst = MakeSurface(8, 8);
    const POINT d[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    // The points reach far beyond the 4 x 4 source, so the opposite corners must read its first
    // and last pixels, 0 and 0x0303.
    const POINT s[4] = {{-100, -100}, {300, -100}, {300, 300}, {-100, 300}};
    ASSERT_TRUE(dst->DrawQuad(d, src.get(), s, nullptr, nullptr));
    EXPECT_EQ(Pixel(*dst, 0, 0), 0u);
    EXPECT_EQ(Pixel(*dst, 7, 7), uint32_t(3 * 256 + 3));
}

}  // namespace
