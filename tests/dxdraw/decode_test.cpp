// Picture decoders: fixtures encoded in the test with libpng, libjpeg and libtiff, real
// pictures installed by a Debian package, and bad input of every kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "archive/archive.h"
#include "dxdraw/decode.h"
#include "lib/errors.h"
#include "picture_encoders.h"
#include "port/port.h"
#include "surface_fixture.h"
#include "../common/headless_fixture.h"

using namespace DxDraw;
using namespace testing_dx;

namespace {

// Returns null both for an empty DIB, which is how the decoders report failure, and for one the
// surface refuses, so a test needs one check on the pointer. The 1 × 1 surface is a placeholder
// whose size CreateFromDib replaces with the picture's.
SurfacePtr SurfaceOf(const PackedDib& dib) {
    if (dib.empty()) return nullptr;
    auto s = MakeSurface(1, 1);
    if (!s->CreateFromDib(dib.data(), nullptr, dib.size())) return nullptr;
    return s;
}

// The header is copied out rather than read through a cast pointer, because a byte buffer promises
// no alignment. The DIB must hold at least the header, so callers check that it is not empty
// first.
uint16_t DibDepth(const PackedDib& dib) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    return h.biBitCount;
}

// Collects the PNG messages instead of showing boxes.
std::vector<std::pair<bool, std::u16string>> g_messages;
// A plain function has no place for a context, so the messages go to a global that SetUp empties.
void CollectMessage(bool isError, const std::u16string& text) { g_messages.emplace_back(isError, text); }

// Swaps the collecting handler in for each test and puts the former one back, so that
// PngMessageBoxes, which needs the default handler, is not affected by the order in which tests
// run.
class Decoders : public ::testing::Test {
protected:
    void SetUp() override {
        g_messages.clear();
        previous_ = SetPngMessageHandler(CollectMessage);
    }
    void TearDown() override { SetPngMessageHandler(previous_); }
    PngMessageHandler previous_ = nullptr;
};

// [SECTION] PNG

TEST_F(Decoders, PngPaletteWithTrnsIsTransparentPerPixelAndOpaqueWithout) {
    PngPicture picture;
    picture.colorType = PNG_COLOR_TYPE_PALETTE;
    picture.palette = {{255, 0, 0}, {0, 0, 255}};
    // One index byte a pixel in the default 2 × 2 size: the rows are 0 1 and 1 0, so a picture
    // turned upside down would show in the checks below.
    picture.pixels = {0, 1, 1, 0};
    picture.trnsAlpha = {0, 255};
    // Pointer and size come from two separate encodings. That works because both temporaries live
    // to the end of the statement and the same picture encodes to the same bytes.
    const auto withTrns = DecodePng(EncodePng(picture).data(), EncodePng(picture).size());
    ASSERT_FALSE(withTrns.empty());
    EXPECT_EQ(DibDepth(withTrns), 32);
    auto s = SurfaceOf(withTrns);
    ASSERT_TRUE(s);
    // The top byte of a surface pixel is the inverse of the PNG's alpha: alpha 0 becomes 0xFF and
    // alpha 255 becomes 0. The red of the transparent entry is kept.
    EXPECT_EQ(Pixel(*s, 0, 0), 0xFFFF0000u) << "palette entry 0 is transparent";
    EXPECT_EQ(Pixel(*s, 1, 0), 0x000000FFu);
    EXPECT_EQ(Pixel(*s, 0, 1), 0x000000FFu) << "the PNG's first row is the top row";

    // The same picture without tRNS needs no alpha, so it stays a palette DIB instead of going to
    // 32 bits.
    picture.trnsAlpha.clear();
    const auto bytes = EncodePng(picture);
    const auto opaque = DecodePng(bytes.data(), bytes.size());
    ASSERT_FALSE(opaque.empty());
    EXPECT_EQ(DibDepth(opaque), 8) << "a palette DIB of the sample depth";
    auto o = SurfaceOf(opaque);
    EXPECT_EQ(Pixel(*o, 0, 0), 0x00FF0000u);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(Decoders, PngColourTypesAndDepths) {
    // The expected pixels are written as inverted alpha, red, green, blue from the top byte down.
    // Both corners are checked so that a wrong row order or a wrong sample position is noticed.
    struct Case {
        const char* what;
        PngPicture picture;
        uint16_t depth;
        uint32_t topLeft, bottomRight;
    };
    // The pictures are filled by position, in the member order of PngPicture. Worked values: alpha
    // 128 gives 255 - 128 = 0x7F; the 16-bit samples 0x1234, 0x5678, 0x9ABC give 0x12, 0x56, 0x9A;
    // 0x1B is the 2-bit samples 0, 1, 2, 3, from black to white; 0x40 is the 1-bit samples 0, 1;
    // grey 200 is 0xC8.
    Case cases[] = {
        {"RGB", {2, 2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}, {}, false},
         24, 0x00010203, 0x000A0B0C},
        {"RGBA", {2, 2, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 255, 0, 0, 0, 0, 0, 0, 0, 0, 7, 8, 9, 128}, {}, {}, false},
         32, 0x00010203, 0x7F070809},
        {"RGB 16-bit stripped to 8", {1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, {}, {}, false},
         24, 0x0012569A, 0x0012569A},
        {"grey 2-bit: four grey entries", {4, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1B}, {}, {}, false},
         8, 0x00000000, 0x00FFFFFF},
        {"grey 1-bit: two grey entries", {2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x40}, {}, {}, false},
         1, 0x00000000, 0x00FFFFFF},
        {"palette 4-bit", {2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x01}, {{255, 0, 0}, {0, 0, 255}}, {}, false},
         4, 0x00FF0000, 0x000000FF},
        {"grey with tRNS goes to 32 bits", {2, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 200}, {}, {}, true},
         32, 0xFF000000, 0x00C8C8C8},
        {"grey with alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 0}, {}, {}, false},
         32, 0xFF646464, 0xFF646464},
    };
    for (auto& c : cases) {
        const auto bytes = EncodePng(c.picture);
        const auto dib = DecodePng(bytes.data(), bytes.size());
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the label tells
        // which one it was.
        ASSERT_FALSE(dib.empty()) << c.what;
        EXPECT_EQ(DibDepth(dib), c.depth) << c.what;
        auto s = SurfaceOf(dib);
        ASSERT_TRUE(s) << c.what;
        EXPECT_EQ(Pixel(*s, 0, 0), c.topLeft) << c.what;
        EXPECT_EQ(Pixel(*s, s->Width() - 1, s->Height() - 1), c.bottomRight) << c.what;
    }
}

TEST_F(Decoders, BadPngsFailWithTheLibraryMessage) {
    PngPicture picture;
    picture.pixels = std::vector<uint8_t>(12, 7);
    const auto good = EncodePng(picture);
    // Where the cuts fall: 8 leaves the signature alone and 30 ends inside IHDR, which runs to
    // byte 33. IEND takes the last 12 bytes, so 13 off the end also loses the last CRC byte of the
    // image data, and 20 off loses that whole CRC and the last 4 data bytes.
    for (size_t cut : {size_t(8), size_t(30), good.size() - 20, good.size() - 13}) {
        // Emptied for each cut, or a message left by the one before would satisfy the checks.
        g_messages.clear();
        EXPECT_TRUE(DecodePng(good.data(), cut).empty()) << "cut at " << cut;
        ASSERT_FALSE(g_messages.empty()) << "cut at " << cut;
        EXPECT_TRUE(g_messages.back().first);
        EXPECT_NE(g_messages.back().second.find(u"\n\nOnMemory:\n"), std::u16string::npos);
    }
    // Byte 20 is the top byte of the height: 8 bytes of signature, 8 of chunk length and type and
    // 4 of width come before it.
    auto corrupt = good;
    corrupt[20] ^= 0x55;   // inside IHDR: its CRC no longer matches
    EXPECT_TRUE(DecodePng(corrupt.data(), corrupt.size()).empty());

    // One grey row keeps the picture small while its width stands just past the limit, then
    // exactly on it. Both sides are needed to pin the limit down.
    PngPicture huge;
    huge.width = 16385;
    huge.height = 1;
    huge.colorType = PNG_COLOR_TYPE_GRAY;
    huge.pixels.assign(16385, 0);
    const auto wide = EncodePng(huge);
    EXPECT_TRUE(DecodePng(wide.data(), wide.size()).empty()) << "width above 16,384";
    huge.width = 16384;
    huge.pixels.assign(16384, 0);
    const auto widest = EncodePng(huge);
    EXPECT_FALSE(DecodePng(widest.data(), widest.size()).empty()) << "16,384 is still taken";
    // No data at all is an ordinary failure with an empty result.
    EXPECT_TRUE(DecodePng(nullptr, 0).empty());
}

// The default handler shows the messages through the port's message box (headless: the
// box takes a queued answer, or ends the run naming its title and text).
class PngMessageBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure inside StartHeadless returns from that helper alone; the macro makes
        // SetUp stop too, before the handler is changed.
        ASSERT_NO_FATAL_FAILURE(test_common::StartHeadless());
        // Null selects the default handler, the one under test here.
        previous_ = SetPngMessageHandler(nullptr);
    }
    void TearDown() override {
        SetPngMessageHandler(previous_);
        port::Stop();
    }
    PngMessageHandler previous_ = nullptr;
};

// A PNG with a tEXt chunk after IHDR whose checksum is wrong: libpng warns and goes on.
std::vector<uint8_t> PngWithDamagedTextChunk() {
    PngPicture picture;
    picture.pixels = std::vector<uint8_t>(12, 9);
    auto png = EncodePng(picture);
    // A chunk is a big-endian length, a type, the data and a CRC. Here the length is 3, the data
    // is the keyword "a", a zero and the text "b", and the four zero bytes at the end stand where
    // the CRC belongs. libpng treats tEXt as ancillary, so a bad CRC there is a warning; in IHDR
    // it is an error.
    const uint8_t chunk[] = {0, 0, 0, 3, 't', 'E', 'X', 't', 'a', 0, 'b', 0, 0, 0, 0};
    png.insert(png.begin() + 33, std::begin(chunk), std::end(chunk));   // 8 + IHDR's 25
    return png;
}

TEST_F(PngMessageBoxes, AWarningIsAnsweredAndTheDecodeGoesOn) {
    // One answer is queued for one box. None left afterwards proves the box took it, and a second
    // box would have found the queue empty and ended the run.
    port::headless::QueueAnswer(port::MsgAnswer::Ok);
    const auto png = PngWithDamagedTextChunk();
    EXPECT_FALSE(DecodePng(png.data(), png.size()).empty());
    EXPECT_EQ(port::headless::QueuedAnswers(), 0u) << "one box was shown";
}

TEST_F(PngMessageBoxes, BoxesCarryTheTitlesAndTheLibraryText) {
    PngPicture picture;
    picture.pixels = std::vector<uint8_t>(12, 7);
    const auto good = EncodePng(picture);
    // With no answer queued the box ends the process, so EXPECT_EXIT runs the decode in a child
    // process and matches the pattern against what the child writes to stderr. The cut at 30 bytes
    // ends inside IHDR.
    EXPECT_EXIT(DecodePng(good.data(), 30), ::testing::ExitedWithCode(2),
                "title \"libpng error\", text \"Read Error\n\nOnMemory:\n\"");
    const auto warned = PngWithDamagedTextChunk();
    EXPECT_EXIT(DecodePng(warned.data(), warned.size()), ::testing::ExitedWithCode(2),
                "title \"libpng warning\", text \"tEXt: CRC error\n\nOnMemory:\n\"");
}

// [SECTION] JPEG

TEST_F(Decoders, JpegGivesBottomUpBgrRows) {
    // A width of 17 makes a row 51 bytes long, which leaves one byte of padding to reach the pitch
    // of 52.
    const auto bytes = EncodeJpeg(17, 9, 3, 200, 100, 50);
    const auto dib = DecodeJpeg(bytes.data(), bytes.size());
    ASSERT_FALSE(dib.empty());
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    EXPECT_EQ(h.biBitCount, 24);
    // A positive height is what marks a DIB as bottom-up.
    EXPECT_EQ(h.biHeight, 9);
    EXPECT_EQ(h.biSizeImage, 52u * 9) << "pitch (17 × 3 + 3) / 4 × 4";
    // A 24-bit DIB has no colour table, so the rows start right after the 40-byte header, and byte
    // 51 of the first stored row is its padding.
    EXPECT_EQ(dib[40 + 51], 0) << "row tail zeroed";
    auto s = SurfaceOf(dib);
    ASSERT_TRUE(s);
    const uint32_t p = Pixel(*s, 8, 4);
    // JPEG is lossy, so the colour may be off by a few steps even in a picture of one colour.
    EXPECT_NEAR(int((p >> 16) & 255), 200, 3);
    EXPECT_NEAR(int((p >> 8) & 255), 100, 3);
    EXPECT_NEAR(int(p & 255), 50, 3);
    EXPECT_EQ(p >> 24, 0u);

    const auto grey = EncodeJpeg(8, 8, 1, 90, 0, 0);
    auto g = SurfaceOf(DecodeJpeg(grey.data(), grey.size()));
    ASSERT_TRUE(g) << "grey pictures come out as three channels";
    EXPECT_NEAR(int(Pixel(*g, 3, 3) & 255), 90, 2);
}

TEST_F(Decoders, BadJpegsFail) {
    const auto bytes = EncodeJpeg(64, 64, 3, 1, 2, 3);
    // From the start marker alone to a file that lacks just its 2-byte end marker. libjpeg's stock
    // memory source meets a missing end with a warning, yet the decoder must return nothing here,
    // so a truncated picture may not pass as a complete one.
    for (size_t cut : {size_t(2), size_t(100), bytes.size() / 2, bytes.size() - 2})
        EXPECT_TRUE(DecodeJpeg(bytes.data(), cut).empty()) << "cut at " << cut;
    // The noise has no start marker, so it fails at the first bytes.
    std::vector<uint8_t> noise(500, 0x5A);
    EXPECT_TRUE(DecodeJpeg(noise.data(), noise.size()).empty());
    EXPECT_TRUE(DecodeJpeg(nullptr, 0).empty());

    // The limit holds for each side by itself, so width and height are both tried, in pictures one
    // pixel across the other way.
    const auto widest = EncodeJpeg(16384, 1, 1, 7, 0, 0);
    EXPECT_FALSE(DecodeJpeg(widest.data(), widest.size()).empty()) << "16,384 is still taken";
    const auto tooWide = EncodeJpeg(16385, 1, 1, 7, 0, 0);
    EXPECT_TRUE(DecodeJpeg(tooWide.data(), tooWide.size()).empty()) << "width above 16,384";
    const auto tooHigh = EncodeJpeg(1, 16385, 1, 7, 0, 0);
    EXPECT_TRUE(DecodeJpeg(tooHigh.data(), tooHigh.size()).empty()) << "height above 16,384";
}

// [SECTION] TIFF

TEST_F(Decoders, TiffLayouts) {
    TiffPicture rgb;
    // Three rows of two RGB pixels. With two rows to a strip, the second strip holds a single row.
    rgb.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    // Both EncodeTiff calls go through the same temporary file, but one finishes before the other
    // starts, and they give equal bytes.
    auto s = SurfaceOf(DecodeTiff(EncodeTiff(rgb).data(), EncodeTiff(rgb).size()));
    ASSERT_TRUE(s) << "RGB in two strips, the last one short";
    EXPECT_EQ(Pixel(*s, 0, 0), 0x00010203u);
    EXPECT_EQ(Pixel(*s, 1, 2), 0x00101112u);

    TiffPicture rgba;
    // Alpha 64 is stored inverted as 255 - 64 = 191 = 0xBF, while 10, 20, 30 stay 0x0A, 0x14,
    // 0x1E. Premultiplied colours would be about a quarter of that.
    rgba.width = 1, rgba.height = 1, rgba.samples = 4, rgba.pixels = {10, 20, 30, 64};
    rgba.compression = COMPRESSION_LZW;
    auto a = SurfaceOf(DecodeTiff(EncodeTiff(rgba).data(), EncodeTiff(rgba).size()));
    ASSERT_TRUE(a);
    EXPECT_EQ(Pixel(*a, 0, 0), 0xBF0A141Eu) << "alpha kept, not premultiplied";

    TiffPicture palette;
    palette.width = 2, palette.height = 1, palette.samples = 1, palette.photometric = PHOTOMETRIC_PALETTE;
    palette.pixels = {0, 255};
    // The map is three runs of 256 values, red from 0, green from 256 and blue from 512.
    palette.colormap.assign(3 * 256, 0);
    palette.colormap[255] = 65535;              // red of entry 255: a 16-bit map
    palette.colormap[256 + 0] = 32768;          // green of entry 0
    const auto paletteDib = DecodeTiff(EncodeTiff(palette).data(), EncodeTiff(palette).size());
    ASSERT_FALSE(paletteDib.empty());
    EXPECT_EQ(DibDepth(paletteDib), 8);
    auto p = SurfaceOf(paletteDib);
    // 32768 × 255 / 65535 is 127.5, cut down to 127 = 0x7F.
    EXPECT_EQ(Pixel(*p, 0, 0), 0x00007F00u) << "16-bit map values scaled by 255 / 65,535";
    EXPECT_EQ(Pixel(*p, 1, 0), 0x00FF0000u);

    TiffPicture grey;
    grey.width = 2, grey.height = 1, grey.samples = 1, grey.photometric = PHOTOMETRIC_MINISBLACK;
    grey.pixels = {0, 200};
    auto g = SurfaceOf(DecodeTiff(EncodeTiff(grey).data(), EncodeTiff(grey).size()));
    ASSERT_TRUE(g);
    EXPECT_EQ(Pixel(*g, 1, 0), 0x00C8C8C8u) << "grey through a grey ramp";
}

TEST_F(Decoders, BadTiffsFail) {
    TiffPicture rgb;
    rgb.width = 8, rgb.height = 8, rgb.pixels.assign(8 * 8 * 3, 9);
    const auto bytes = EncodeTiff(rgb);
    // At 4 bytes even the 8-byte header is incomplete; at 16 the header is whole but the directory
    // it points to is gone. Losing the very last byte must also be a failure.
    for (size_t cut : {size_t(4), size_t(16), bytes.size() / 2, bytes.size() - 1})
        EXPECT_TRUE(DecodeTiff(bytes.data(), cut).empty()) << "cut at " << cut;
    TiffPicture wide16;
    // One pixel of three 16-bit samples takes 6 bytes.
    wide16.width = 1, wide16.height = 1, wide16.bits = 16, wide16.pixels.assign(6, 1);
    EXPECT_TRUE(DecodeTiff(EncodeTiff(wide16).data(), EncodeTiff(wide16).size()).empty())
        << "16-bit samples are refused, not misread";
    EXPECT_TRUE(DecodeTiff(nullptr, 0).empty());

    for (const auto& [w, h, taken] : {std::tuple{16384, 1, true}, std::tuple{16385, 1, false},
                                      std::tuple{1, 16385, false}}) {
        TiffPicture grey;
        grey.width = w, grey.height = h, grey.samples = 1, grey.photometric = PHOTOMETRIC_MINISBLACK;
        // Puts the whole picture into one strip; the default of two rows would split the tall case
        // into thousands.
        grey.rowsPerStrip = h;
        grey.pixels.assign(size_t(w) * h, 3);
        const auto bytes = EncodeTiff(grey);
        EXPECT_EQ(DecodeTiff(bytes.data(), bytes.size()).empty(), !taken) << w << " x " << h;
    }
}

// [SECTION] Real pictures installed by a Debian package (libpython3.11-testsuite)

const std::filesystem::path kRealPictures = "/usr/lib/python3.11/test/imghdrdata";

TEST_F(Decoders, RealPicturesOfEveryFormat) {
    // The pictures come from a system package, so a machine without it skips the test instead of
    // failing.
    if (!std::filesystem::exists(kRealPictures)) GTEST_SKIP() << "run scripts/install-deps";
    struct Real {
        const char* file;
        // Null means there is no decoder to call: the BMP goes through the surface's own
        // LoadFromMemory.
        PackedDib (*decode)(const uint8_t*, size_t);
    };
    for (const Real& r : {Real{"python.png", DecodePng}, Real{"python.jpg", DecodeJpeg},
                          Real{"python.tiff", DecodeTiff}, Real{"python.bmp", nullptr}}) {
        const auto bytes = ReadFile(kRealPictures / r.file);
        ASSERT_FALSE(bytes.empty()) << r.file;
        auto s = MakeSurface(1, 1);
        if (r.decode) {
            const auto dib = r.decode(bytes.data(), bytes.size());
            ASSERT_FALSE(dib.empty()) << r.file;
            ASSERT_TRUE(s->CreateFromDib(dib.data(), nullptr, dib.size())) << r.file;
        } else {
            ASSERT_TRUE(s->LoadFromMemory(bytes.data(), bytes.size())) << r.file;
        }
        EXPECT_EQ(s->Width(), 16) << r.file;
        EXPECT_EQ(s->Height(), 16) << r.file;
        // The python logo: some ink in the middle that is neither all black nor all white.
        int coloured = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The top byte is masked off, so a pixel counts by its colour and not by its
                // alpha.
                const uint32_t c = Pixel(*s, x, y) & 0xFFFFFF;
                coloured += c != 0 && c != 0xFFFFFF;
            }
        EXPECT_GT(coloured, 20) << r.file;
    }
    // The PNG among them must decode without even a warning.
    EXPECT_TRUE(g_messages.empty());
}

// [SECTION] Loading through an archive

TEST_F(Decoders, LoadSurfaceArchiveReadsMembersAndReportsMissingOnes) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("tamsel_pics_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    PngPicture picture;
    picture.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const auto png = EncodePng(picture);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the archive reads it.
    std::ofstream(dir / "pic.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::ofstream(dir / "text.txt") << "not a picture";
    IArchive* archive = CreateDirArchive(dir);
    ASSERT_NE(archive, nullptr);

    DxSurface32* s = LoadSurfaceArchive_Dx(archive, u"pic.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Pixel(*s, 0, 0), 0x00010203u);
    // The caller owns the returned surface. It is released before the live count is taken, so the
    // count is a baseline for the failing loads below.
    s->Release();
    const int live = DxSurface32::LiveCount();
    // A member that is missing and one that is no picture must end in the same exception with the
    // same text.
    for (const char16_t* missing : {u"nothing.png", u"text.txt"}) {
        try {
            LoadSurfaceArchive_Dx(archive, missing);
            ADD_FAILURE() << "no exception";
        } catch (const ExceptionHandleT& e) {
            EXPECT_EQ(e.message, u"LoadSurfaceArchive_Dx: file not found '" + std::u16string(missing) + u"'.\n");
            // Source and line are compared with fixed values, so a change to what the loader
            // reports has to be made here as well.
            EXPECT_STREQ(e.source, "dxdraw/dxdraw");
            EXPECT_EQ(e.line, 431);
        }
    }
    EXPECT_EQ(DxSurface32::LiveCount(), live) << "the failed surface was released";
    // The archive is let go before the directory it reads from is removed.
    archive->Release();
    std::filesystem::remove_all(dir);
}

}  // namespace
