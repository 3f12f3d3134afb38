// Surfaces: packed DIBs of every depth, bad DIBs, fills, scaling, duplicates, BMP files,
// the reference count and the factory.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "dxdraw/dib_section.h"
#include "lib/assert.h"
#include "surface_fixture.h"

using namespace DxDraw;
using namespace testing_dx;

namespace {

// A packed DIB of `bitCount` bits with the given rows (bottom row first, each padded by
// the caller) and palette.
std::vector<uint8_t> MakeDib(int width, int height, int bitCount, const std::vector<uint8_t>& rows,
                             const std::vector<RGBQUAD>& palette = {}) {
    // Zeroed first, so biCompression says uncompressed unless a test patches the finished bytes.
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    // Passed on with its sign: a negative height is how a DIB declares its rows to be top-down.
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = uint16_t(bitCount);
    h.biClrUsed = uint32_t(palette.size());
    // Header, palette and rows follow each other without gaps. Tests that patch single bytes count
    // their offsets from the start of this vector.
    std::vector<uint8_t> dib(sizeof h);
    std::memcpy(dib.data(), &h, sizeof h);
    for (const RGBQUAD& q : palette) dib.insert(dib.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    dib.insert(dib.end(), rows.begin(), rows.end());
    return dib;
}

struct DibCase {
    const char* what;
    int bitCount;
    std::vector<uint8_t> rows;          // one row of two pixels, padded to 4 bytes
    std::vector<RGBQUAD> palette;
    uint32_t left, right;               // the surface words of the two pixels
};

TEST(CreateFromDib, EveryDepthConvertsToTheSurfaceFormat) {
    // Palette entries and pixels are written blue first, so {0x10, 0x20, 0x30} becomes 0x00302010.
    // In the 16-bit case the bytes 0x1F, 0x80 form 0x801F: blue 31 widens to 255 and bit 15 gives
    // T = 0xFF, while 0x03E0 is green 31 with T = 0. At 32 bits T is 255 - alpha, so alpha 0 gives
    // 0xFF. The nibbles of 0x12 are indices 1 and 2, and the top bits of 0x80 are 1 and 0.
    const DibCase cases[] = {
        {"8-bit palette, opaque", 8, {1, 0, 0, 0}, {{1, 2, 3, 0}, {0x10, 0x20, 0x30, 0}}, 0x00302010, 0x00030201},
        {"8-bit index past the palette reads black", 8, {5, 0, 0, 0}, {{1, 2, 3, 0}}, 0x00000000, 0x00030201},
        {"16-bit widened, bit 15 transparent", 16, {0x1F, 0x80, 0xE0, 0x03}, {}, 0xFF0000FF, 0x0000FF00},
        {"24-bit opaque", 24, {1, 2, 3, 4, 5, 6, 0, 0}, {}, 0x00030201, 0x00060504},
        {"32-bit alpha turned into T", 32, {1, 2, 3, 0, 4, 5, 6, 255}, {}, 0xFF030201, 0x00060504},
        {"4-bit palette, high nibble first", 4, {0x12, 0, 0, 0}, {{0, 0, 0, 0}, {1, 2, 3, 0}, {4, 5, 6, 0}}, 0x00030201, 0x00060504},
        {"4-bit index past the palette reads black", 4, {0xF1, 0, 0, 0}, {{0, 0, 0, 0}, {1, 2, 3, 0}}, 0x00000000, 0x00030201},
        {"1-bit palette, high bit first", 1, {0x80, 0, 0, 0}, {{1, 2, 3, 0}, {4, 5, 6, 0}}, 0x00060504, 0x00030201},
    };
    for (const auto& c : cases) {
        const auto dib = MakeDib(2, 1, c.bitCount, c.rows, c.palette);
        // Starts as 1 x 1, so a width of 2 afterwards proves that CreateFromDib replaced the
        // picture.
        auto s = MakeSurface(1, 1);
        ASSERT_TRUE(s->CreateFromDib(dib.data(), nullptr, dib.size())) << c.what;
        EXPECT_EQ(s->Width(), 2) << c.what;
        EXPECT_EQ(Pixel(*s, 0, 0), c.left) << c.what;
        EXPECT_EQ(Pixel(*s, 1, 0), c.right) << c.what;
    }
}

TEST(CreateFromDib, ReadsRowsBottomUpSoATopDownSourceIsFlipped) {
    // At 24 bits a row of one pixel takes 3 bytes and is padded to 4.
    const std::vector<uint8_t> rows{1, 1, 1, 0, 2, 2, 2, 0};   // memory row 0, then row 1
    // Both signs must give the same picture: the height's sign does not alter the order in which
    // rows are read, so the rows of a top-down DIB come out upside down.
    for (int height : {2, -2}) {
        const auto dib = MakeDib(1, height, 24, rows);
        auto s = MakeSurface(1, 1);
        ASSERT_TRUE(s->CreateFromDib(dib.data(), nullptr, dib.size()));
        EXPECT_EQ(Pixel(*s, 0, 1), 0x00010101u) << "memory row 0 is the bottom row, height " << height;
        EXPECT_EQ(Pixel(*s, 0, 0), 0x00020202u);
    }
}

TEST(CreateFromDib, RefusesDibsWhoseSizesDoNotMatchTheirData) {
    const std::vector<uint8_t> row{1, 2, 3, 0};
    // The true size of the buffer is passed along, which is what lets CreateFromDib compare the
    // header's claims with the data.
    auto refused = [](std::vector<uint8_t> dib, const char* what) {
        auto s = MakeSurface(1, 1);
        EXPECT_FALSE(s->CreateFromDib(dib.data(), nullptr, dib.size())) << what;
    };
    // Two rows of 4 bytes are announced and 4 bytes are there.
    refused(MakeDib(1, 2, 24, row), "rows missing");
    // 16385 x 3 + 1 = 49156 is a multiple of 4 and so exactly one padded row: the data is complete
    // and the width alone is at fault.
    refused(MakeDib(16385, 1, 24, std::vector<uint8_t>(16385 * 3 + 1)), "width above 16,384");
    refused(MakeDib(1, -16385, 32, row), "height above 16,384");
    refused(MakeDib(0, 1, 24, row), "zero width");
    refused(MakeDib(1, 1, 7, row), "no such depth");
    auto rle = MakeDib(1, 1, 8, row, {{0, 0, 0, 0}});
    // Byte 16 follows three 4-byte fields and two 2-byte ones. Numbers are stored low byte first,
    // so setting this byte makes the field 1.
    rle[16] = 1;   // biCompression = BI_RLE8
    refused(rle, "run-length rows");
    auto manyColours = MakeDib(1, 1, 8, row);
    // Bytes 32 and 33 are the low half of the field: 0x012C = 300.
    manyColours[32] = 0x2C, manyColours[33] = 0x01;   // biClrUsed = 300
    refused(manyColours, "palette larger than 256");
    refused(std::vector<uint8_t>(20, 0), "header cut short");
}

TEST(Fills, FillAndFillAlphaCoverTheirRectangleAndMarkIt) {
    auto s = MakeSurface(4, 3);
    // Clears what creating the surface may have marked, so the rectangle checked below is the
    // fill's own.
    s->ClearModifiedRect();
    s->Fill(nullptr, 0x123456, 255);
    EXPECT_EQ(Pixel(*s, 3, 2), 0x00123456u);
    EXPECT_EQ(s->ModifiedRect(), (RECT{0, 0, 4, 3}));

    // T starts as 0xFF to show that FillAlpha replaces it with 255 - 128 = 127 and does not
    // combine the two.
    SetPixel(*s, 1, 1, 0xFFABCDEF);
    const RECT r{1, 1, 3, 2};
    s->ClearModifiedRect();
    s->FillAlpha(&r, 128);
    EXPECT_EQ(Pixel(*s, 1, 1), 0x7FABCDEFu) << "T = 127, colour kept, whatever T was";
    EXPECT_EQ(Pixel(*s, 2, 1), 0x7F123456u);
    EXPECT_EQ(Pixel(*s, 3, 1), 0x00123456u) << "outside the rectangle";
    EXPECT_EQ(s->ModifiedRect(), r);

    // Columns 2 to 6 are asked for and 2 to 3 exist. Alpha 0 stores T = 0xFF.
    s->FillRectXYWH(2, 0, 5, 1, 0xFF0000, 0);   // runs off the right edge: cut there
    EXPECT_EQ(Pixel(*s, 3, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*s, 1, 0), 0x00123456u);
    auto wide = MakeSurface(20, 3);
    const RECT band{3, 1, 16, 3};   // 13 columns: whole SIMD steps and a tail
    wide->Fill(&band, 0xABCDEF, 128);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(Pixel(*wide, x, y), (x >= 3 && x < 16 && y >= 1) ? 0x7FABCDEFu : 0u) << x << "," << y;
    s->ClearModifiedRect();
    // Left and right are both 2, so the rectangle has height but no width.
    const RECT empty{2, 2, 2, 3};
    s->Fill(&empty, 0, 255);
    EXPECT_TRUE(IsRectEmpty(s->ModifiedRect())) << "empty rectangles do nothing";
}

TEST(Surface, AddDirtyRectMergesAndClipsToTheClipRectangle) {
    auto s = MakeSurface(10, 10);
    s->ClearModifiedRect();
    // `b` reaches to x = 20 on a surface 10 wide; the merged rectangle must stop at 10.
    const RECT a{1, 1, 3, 3}, b{5, 6, 20, 7};
    s->AddDirtyRect(&a);
    s->AddDirtyRect(&b);
    EXPECT_EQ(s->ModifiedRect(), (RECT{1, 1, 10, 7}));
    // The area marked before is cut as well: merged with the old (1, 1) to (10, 7), the result
    // would otherwise reach beyond the clip.
    s->SetClipRect(RECT{0, 0, 4, 4});
    s->AddDirtyRect(nullptr);
    EXPECT_EQ(s->ModifiedRect(), (RECT{0, 0, 4, 4}));
}

TEST(ScaleBlt, ReductionsAverageAndEnlargementsRepeat) {
    auto src = MakeSurface(4, 1);
    // Averages are taken for each channel by itself. 0x10 and 0x20 give 0x18; in the second pair T
    // is (255 + 1) / 2 = 0x80 and green (1 + 3) / 2 = 2, with no carry from one channel into the
    // next.
    const uint32_t row[4] = {0x00000010, 0x00000020, 0xFF000100, 0x01000300};
    for (int x = 0; x < 4; ++x) SetPixel(*src, x, 0, row[x]);

    auto small = MakeSurface(2, 1);
    small->ScaleBlt(RECT{0, 0, 2, 1}, src.get(), RECT{0, 0, 4, 1});
    EXPECT_EQ(Pixel(*small, 0, 0), 0x00000018u) << "pixels 0-1 averaged";
    EXPECT_EQ(Pixel(*small, 1, 0), 0x80000200u) << "pixels 2-3 averaged, T included";

    auto big = MakeSurface(8, 1);
    big->ScaleBlt(RECT{0, 0, 8, 1}, src.get(), RECT{0, 0, 4, 1});
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(*big, x, 0), row[x / 2]) << "pixel " << x;

    // The same reduction down a column: the values 0, 2, 4, 6 average in pairs to 1 and 5.
    auto column = MakeSurface(1, 4);
    for (int y = 0; y < 4; ++y) SetPixel(*column, 0, y, uint32_t(y * 2));
    auto tall = MakeSurface(3, 2);
    // The target is three columns wide and the middle one is drawn, so a spill to the side would
    // show.
    tall->ScaleBlt(RECT{1, 0, 2, 2}, column.get(), RECT{0, 0, 1, 4});
    EXPECT_EQ(Pixel(*tall, 1, 0), 1u);
    EXPECT_EQ(Pixel(*tall, 1, 1), 5u);
    EXPECT_EQ(Pixel(*tall, 0, 0), 0u) << "only the destination rectangle is drawn";
}

TEST(Surface, DuplicateKinds) {
    auto s = MakeSurface(4, 4);
    SetPixel(*s, 2, 1, 0x00ABCDEF);
    // This kind makes no new picture: it returns the surface itself with one more reference, which
    // the caller must give back, as the Release below does.
    DxSurface* same = s->Duplicate(DuplicateKind::SameSurface, nullptr);
    EXPECT_EQ(same, s.get());
    EXPECT_EQ(s->RefCount(), 2);
    same->Release();

    // SurfacePtr takes over the reference that Duplicate hands out, so no Release by hand is
    // needed here.
    SurfacePtr blank(static_cast<DxSurface32*>(s->Duplicate(DuplicateKind::Blank, nullptr)));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->Width(), 4);
    EXPECT_EQ(Pixel(*blank, 2, 1), 0u);

    // Starts at the marked pixel (2, 1), which must therefore arrive at (0, 0) of the 2 x 2 copy.
    const RECT r{2, 1, 4, 3};
    SurfacePtr part(static_cast<DxSurface32*>(s->Duplicate(DuplicateKind::Copy, &r)));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->Width(), 2);
    EXPECT_EQ(Pixel(*part, 0, 0), 0x00ABCDEFu);
    EXPECT_EQ(s->Duplicate(static_cast<DuplicateKind>(3), nullptr), nullptr);
}

TEST(Surface, ReleaseDestroysAtZeroAndZeroStaysZero) {
    // Taken as a baseline, so surfaces alive elsewhere do not disturb the comparison.
    const int live = DxSurface32::LiveCount();
    // Held by a bare pointer because the test counts by hand. The surface is born with one
    // reference, so AddRef gives 2, and after the second Release `s` must not be touched.
    DxSurface* s = CreateDxSurface(32);
    EXPECT_EQ(DxSurface32::LiveCount(), live + 1);
    EXPECT_EQ(s->AddRef(), 2);
    EXPECT_EQ(s->Release(), 1);
    EXPECT_EQ(s->Release(), 0);
    EXPECT_EQ(DxSurface32::LiveCount(), live);
}

// The handler is a plain function that can capture nothing, so what it saw is left here for the
// test to read.
const char* g_assertion = nullptr;
// Keeps the pointer and not a copy, so the text has to outlive the call, as a string literal does.
// Returning lets the code that asserted carry on.
void RecordAssertion(const char* expression, const char*, int) { g_assertion = expression; }

TEST(Surface, SixteenBitSurfacesAreRefused) {
    // The handler is shared by the whole program; the previous one goes back in before the test
    // ends.
    const auto previous = lib::SetAssertHandler(RecordAssertion);
    EXPECT_EQ(CreateDxSurface(16), nullptr);
    EXPECT_STREQ(g_assertion, "bpp != 16");
    // Reset so that the next check can tell the difference: 16 bits asserts and returns null, 24
    // bits returns null without asserting.
    g_assertion = nullptr;
    EXPECT_EQ(CreateDxSurface(24), nullptr);
    EXPECT_EQ(g_assertion, nullptr);
    lib::SetAssertHandler(previous);
    // MakeSurface drops the surface when Create fails, so a refusal shows as an empty pointer.
    auto s = MakeSurface(16385, 1);
    EXPECT_FALSE(s) << "a width above 16,384 is refused";
}

TEST(Surface, DrawingContextNests) {
    auto s = MakeSurface(2, 2);
    // GetDC and ReleaseDC must pair up: a second GetDC returns the same context, and ReleaseDC
    // returns how many uses are left, 1 and then 0.
    DxDC* dc = s->GetDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->image, s.get());
    EXPECT_EQ(s->GetDC(), dc);
    EXPECT_EQ(s->ReleaseDC(), 1);
    EXPECT_EQ(s->ReleaseDC(), 0);
    DxImage empty(32);
    EXPECT_EQ(empty.GetDC(), nullptr) << "no picture, no context";
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BmpFiles, SavedPicturesLoadBackAsTheyWere) {
    auto s = MakeSurface(3, 2);
    SetPixel(*s, 0, 0, 0x00112233);
    // A T that is neither 0 nor 0xFF separates the two formats: 24-bit files have no room for it
    // and 32-bit files must keep it exactly.
    SetPixel(*s, 2, 1, 0x80445566);
    // The process number in the name keeps test runs going on at the same time out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("tamsel_bmp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file24 = dir / "a24.bmp", file32 = dir / "a32.bmp";
    ASSERT_TRUE(s->SaveBmp24(file24.string()));
    ASSERT_TRUE(s->SaveBmp32(file32.string()));

    const auto bytes24 = ReadFile(file24);
    // The 54 bytes are the 14 of the file header and the 40 of the bitmap header. Three pixels of
    // 4 bytes also take 12 bytes a row, which is why the 32-bit file below has the same size.
    ASSERT_EQ(bytes24.size(), 54u + 2 * 12);   // pitch (3 × 3 + 3) / 4 × 4 = 12
    EXPECT_EQ(bytes24[0], 'B');
    EXPECT_EQ(bytes24[10], 54);   // pixel offset
    EXPECT_EQ(ReadFile(file32).size(), 54u + 2 * 12);

    auto back24 = MakeSurface(1, 1), back32 = MakeSurface(1, 1);
    // With no archive given, the path is read as a file on disk.
    ASSERT_TRUE(back24->LoadFromArchive(nullptr, (dir / "a24.bmp").u16string()));
    ASSERT_TRUE(back32->LoadFromArchive(nullptr, (dir / "a32.bmp").u16string()));
    EXPECT_EQ(Pixel(*back24, 0, 0), 0x00112233u);
    EXPECT_EQ(Pixel(*back24, 2, 1), 0x00445566u) << "24 bits: opaque";
    EXPECT_EQ(Pixel(*back32, 2, 1), 0x80445566u) << "32 bits: T survives the round trip";
    EXPECT_FALSE(back24->LoadFromArchive(nullptr, (dir / "missing.bmp").u16string()));
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(DibSection, CreateBuildsABottomUpBitmapWithAZeroedPalette) {
    // The pitch is the row's bits rounded up to whole 4-byte units. Five pixels take 5 bits at
    // depth 1 and 20 bits at depth 4, both 4 bytes; 5 bytes become 8, 10 become 12, 15 become 16,
    // and 20 already fit. Up to 8 bits the palette has 2 to the power of the depth entries, above
    // that none.
    struct Case {
        int bits, entries;
        size_t pitch;
    } cases[] = {{1, 2, 4}, {4, 16, 4}, {8, 256, 8}, {16, 0, 12}, {24, 0, 16}, {32, 0, 20}};
    for (const Case& c : cases) {
        DibSection dib;
        ASSERT_TRUE(dib.Create(5, 3, c.bits)) << c.bits;
        EXPECT_EQ(dib.Header()->biHeight, 3) << "bottom-up";
        EXPECT_EQ(dib.Header()->biBitCount, c.bits);
        EXPECT_EQ(dib.PaletteEntries(), c.entries) << c.bits;
        EXPECT_EQ(dib.HeaderSize(), 40u + 4u * c.entries);
        EXPECT_EQ(dib.Pitch(), c.pitch) << c.bits;
        EXPECT_EQ(dib.ImageSize(), c.pitch * 3);
        EXPECT_EQ(dib.Palette() != nullptr, c.entries > 0);
        for (int k = 0; k < c.entries; ++k) {
            const RGBQUAD e = dib.Palette()[k];
            EXPECT_EQ(e.rgbBlue | e.rgbGreen | e.rgbRed | e.rgbReserved, 0) << "entry " << k;
        }
        // With three rows stored bottom first, the top one begins two pitches into the bits.
        EXPECT_EQ(dib.Row(0), dib.Bits() + 2 * c.pitch) << "the top row is the last in memory";
    }
    DibSection dib;
    // Given a valid bitmap first, so the first refused Create below has something to let go of: a
    // failure must not leave the old bitmap behind.
    ASSERT_TRUE(dib.Create(2, 2, 32));
    // One bad value at a time: a depth of 2 bits, a width of zero, and a height one above 16,384.
    for (auto [w, h, bits] : {std::tuple{2, 2, 2}, std::tuple{0, 2, 32}, std::tuple{2, 16385, 8}}) {
        EXPECT_FALSE(dib.Create(w, h, bits)) << w << " x " << h << " x " << bits;
        EXPECT_FALSE(dib.HasBitmap()) << "a failed Create holds nothing";
        EXPECT_EQ(dib.Header(), nullptr);
    }
}

}  // namespace
