// Text and decoding benchmarks.  DrawChar of a cached 32-pixel glyph with anti-aliasing,
// bold and shadow (goal: at most 5 µs), and decoding 800 × 600 JPEG, PNG (RGBA) and TIFF
// pictures from memory, measured side by side with each library's own decode alone into
// a plain buffer (goal: our time at most 1.2 × the library's, the two measured in
// interleaved rounds, bench/side_by_side.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../tests/dxdraw/picture_encoders.h"
#include "../tests/dxdraw/surface_fixture.h"
#include "dxdraw/decode.h"
#include "dxdraw/dxfont.h"
#include "goal_report.h"
#include "side_by_side.h"

namespace {

using namespace DxDraw;
using namespace testing_dx;

// The pictures are encoded at this size, and the peers size their output buffers from these
// constants, not from the decoded headers: 800 × 600 × 3 = 1,440,000 bytes for RGB, 1,920,000 with
// alpha.
constexpr int kWidth = 800, kHeight = 600;

// The goals take the fastest of five runs.
#define FASTEST_OF_5 ->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics("min", bench::Fastest)

// [SECTION] DrawChar

void BM_DrawCharCachedAntiAliasedBoldShadow(benchmark::State& state) {
    lib::Ref<DxFont> font(new DxFont());
    if (!font->SetFont(u"ＭＳ 明朝", 32)) {
        state.SkipWithError("no Japanese font");
        return;
    }
    auto surface = MakeSurface(800, 600);
    DxTextData text;
    text.pFont = font.get();
    text.rect = RECT{100, 100, 700, 500};
    text.flags = TEXT_ANTIALIAS | TEXT_BOLD | TEXT_SHADOW;
    text.Begin(surface.get());   // held across the characters, so the glyph stays cached
    for (auto _ : state) {
        // Putting the cursor back makes each round draw at the same place, whatever DrawChar does
        // to it.
        text.cursorX = 0;
        surface->DrawChar(text, u'語');
    }
    text.End();
}
// The macro's repetitions and its "min" statistic shape the reported name, which main looks up
// with the ending "/repeats:5_min".
BENCHMARK(BM_DrawCharCachedAntiAliasedBoldShadow)->Unit(benchmark::kMicrosecond) FASTEST_OF_5;

// [SECTION] Pictures

// A photograph-like picture: smooth gradients with some noise, and an alpha ramp.
std::vector<uint8_t> PictureRgba() {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    // A fixed seed gives the same noise, and so the same pixels to encode, on each run.
    std::mt19937 rng(7);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 4];
            const int noise = int(rng() % 16);
            // The mask wraps a sum above 255: at x = 799 the ramp gives 254, and with a noise of
            // 15 the 269 is stored as 13.
            p[0] = uint8_t((x * 255 / kWidth + noise) & 255);
            p[1] = uint8_t((y * 255 / kHeight + noise) & 255);
            p[2] = uint8_t(((x + y) * 255 / (kWidth + kHeight)) & 255);
            // Alpha runs from 0 in the first four columns (3 × 255 / 800 = 0) to 254 in the last,
            // so no pixel is fully opaque.
            p[3] = uint8_t(x * 255 / kWidth);
        }
    return pixels;
}

// Drops each fourth byte and leaves the colours as they are, not multiplied by alpha. The length
// must be a multiple of 4, as the loop reads three bytes from each group without a check.
std::vector<uint8_t> WithoutAlpha(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return rgb;
}

struct Pictures {
    std::vector<uint8_t> jpeg, png, tiff;
    Pictures() {
        const auto rgba = PictureRgba();
        jpeg = EncodeJpeg(kWidth, kHeight, 3, WithoutAlpha(rgba), 90);
        PngPicture picture;
        picture.width = kWidth, picture.height = kHeight, picture.colorType = PNG_COLOR_TYPE_RGBA;
        picture.pixels = rgba;
        png = EncodePng(picture);
        TiffPicture tiffPicture;
        // 600 rows in strips of 16 make 38 strips: 37 of 38,400 bytes decoded and a last one of 8
        // rows, 19,200 bytes.
        tiffPicture.width = kWidth, tiffPicture.height = kHeight, tiffPicture.rowsPerStrip = 16;
        tiffPicture.compression = COMPRESSION_LZW;
        tiffPicture.pixels = WithoutAlpha(rgba);
        tiff = EncodeTiff(tiffPicture);
    }
};

// The pictures are encoded once, at the first call, and live until the program exits, so
// references to their byte vectors may be kept in the sides.
const Pictures& Pics() {
    static const Pictures pictures;
    return pictures;
}

// Our decoder alone, to the packed DIB.
bench::Side OurDecode(PackedDib (*decode)(const uint8_t*, size_t), const std::vector<uint8_t>& bytes) {
    // The bytes are captured by reference and must outlive the side; the callers pass members of
    // Pics(). The DIB is local, so making and destroying it both count in our time, while the
    // peers reuse one buffer.
    return [decode, &bytes] {
        const PackedDib dib = decode(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(dib.data());
        return !dib.empty();
    };
}

void BM_DecodeJpeg(benchmark::State& s) { bench::RunSide(s, OurDecode(DecodeJpeg, Pics().jpeg)); }
void BM_DecodePng(benchmark::State& s) { bench::RunSide(s, OurDecode(DecodePng, Pics().png)); }
void BM_DecodeTiff(benchmark::State& s) { bench::RunSide(s, OurDecode(DecodeTiff, Pics().tiff)); }

// The whole road of a picture: decode, then make the 32-bit surface from the DIB.
void Load(benchmark::State& state, PackedDib (*decode)(const uint8_t*, size_t), const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        const PackedDib dib = decode(bytes.data(), bytes.size());
        // Each round starts from a fresh 1 × 1 surface, so no full-size bits are carried over from
        // the round before.
        auto surface = MakeSurface(1, 1);
        // The empty test comes first, so a failed decode never reaches CreateFromDib.
        if (dib.empty() || !surface->CreateFromDib(dib.data(), nullptr, dib.size())) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(surface->Bits());
    }
}

void BM_LoadJpeg(benchmark::State& s) { Load(s, DecodeJpeg, Pics().jpeg); }
void BM_LoadPng(benchmark::State& s) { Load(s, DecodePng, Pics().png); }
void BM_LoadTiff(benchmark::State& s) { Load(s, DecodeTiff, Pics().tiff); }

// libjpeg alone: the library's memory source, RGB scan lines into one buffer.
bench::Side PeerLibjpeg() {
    // Allocated when the side is built and shared with the lambda, so the calls that are timed do
    // not pay for it.
    auto out = std::make_shared<std::vector<uint8_t>>(size_t(kWidth) * kHeight * 3);
    return [out] {
        const auto& bytes = Pics().jpeg;
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // The error manager has to be in place before jpeg_create_decompress, which can already
        // report errors through it. The standard one exits the process on a fatal error, so the
        // lambda has no failure to return.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        // The memory source does not copy the bytes; they must stay alive until the decode is
        // finished.
        jpeg_mem_src(&info, bytes.data(), bytes.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            // jpeg_read_scanlines advances output_scanline, which both moves the row pointer and
            // ends the loop. The last row, 599, starts at 599 × 2,400 = 1,437,600 and fills the
            // buffer exactly.
            JSAMPROW row = out->data() + size_t(info.output_scanline) * kWidth * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(out->data());
        return true;
    };
}

// libpng alone: its simplified reader from memory into one RGBA buffer.
bench::Side PeerLibpng() {
    auto out = std::make_shared<std::vector<uint8_t>>(size_t(kWidth) * kHeight * 4);
    return [out] {
        const auto& bytes = Pics().png;
        png_image image{};
        // The simplified API needs the version set and the other fields zeroed before the read
        // begins.
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
        // Set after the begin call, which fills in the file's own format. The output is four bytes
        // a pixel, blue first.
        image.format = PNG_FORMAT_BGRA;
        // A row stride of 0 means tightly packed rows, here 3,200 bytes each.
        bool ok = png_image_finish_read(&image, nullptr, out->data(), 0, nullptr) != 0;
        benchmark::DoNotOptimize(out->data());
        return ok;
    };
}

// libtiff alone: every strip decoded into one buffer, from a memory stream.
struct Stream {
    // Not owned: the stream only points at the picture's bytes and keeps a read position.
    const std::vector<uint8_t>* bytes;
    toff_t position;
};
tmsize_t StreamRead(thandle_t h, void* out, tmsize_t n) {
    auto* s = static_cast<Stream*>(h);
    // The clamp keeps the unsigned subtraction from wrapping when a seek went past the end. With
    // 1,000 bytes, position 900 leaves 100, and position 1,200 leaves 0.
    const toff_t left = s->bytes->size() - std::min<toff_t>(s->position, s->bytes->size());
    const toff_t count = std::min<toff_t>(left, toff_t(n));
    std::memcpy(out, s->bytes->data() + s->position, count);
    s->position += count;
    return tmsize_t(count);
}
tmsize_t StreamWrite(thandle_t, void*, tmsize_t) { return 0; }
// The new position is not limited to the size; StreamRead deals with one past the end.
toff_t StreamSeek(thandle_t h, toff_t offset, int whence) {
    auto* s = static_cast<Stream*>(h);
    s->position = whence == SEEK_SET ? offset : whence == SEEK_CUR ? s->position + offset : s->bytes->size() + offset;
    return s->position;
}
// Nothing to free: the Stream is a local of the calling lambda and the bytes belong to Pics().
int StreamClose(thandle_t) { return 0; }
toff_t StreamSize(thandle_t h) { return static_cast<Stream*>(h)->bytes->size(); }
// Returning 0 tells libtiff that no mapping is available, so the data comes through StreamRead.
int StreamMap(thandle_t, void**, toff_t*) { return 0; }
void StreamUnmap(thandle_t, void*, toff_t) {}

bench::Side PeerLibtiff() {
    auto out = std::make_shared<std::vector<uint8_t>>(size_t(kWidth) * kHeight * 3 + 65536);
    return [out] {
        Stream stream{&Pics().tiff, 0};
        // In the mode, "r" opens for reading and "m" turns memory mapping off.
        TIFF* tif = TIFFClientOpen("memory", "rm", &stream, StreamRead, StreamWrite, StreamSeek, StreamClose,
                                   StreamSize, StreamMap, StreamUnmap);
        if (tif == nullptr) return false;
        size_t at = 0;
        // The size of -1 asks for the whole strip, and the returned byte count places the next
        // one: 37 × 38,400 + 19,200 = 1,440,000 in all.
        for (tstrip_t strip = 0; strip < TIFFNumberOfStrips(tif); ++strip)
            at += size_t(TIFFReadEncodedStrip(tif, strip, out->data() + at, -1));
        TIFFClose(tif);
        benchmark::DoNotOptimize(out->data());
        return true;
    };
}

void BM_PeerLibjpeg(benchmark::State& s) { bench::RunSide(s, PeerLibjpeg()); }
void BM_PeerLibpng(benchmark::State& s) { bench::RunSide(s, PeerLibpng()); }
void BM_PeerLibtiff(benchmark::State& s) { bench::RunSide(s, PeerLibtiff()); }

BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond) FASTEST_OF_5;
BENCHMARK(BM_LoadJpeg)->Unit(benchmark::kMillisecond) FASTEST_OF_5;
BENCHMARK(BM_PeerLibjpeg)->Unit(benchmark::kMillisecond) FASTEST_OF_5;
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond) FASTEST_OF_5;
BENCHMARK(BM_LoadPng)->Unit(benchmark::kMillisecond) FASTEST_OF_5;
BENCHMARK(BM_PeerLibpng)->Unit(benchmark::kMillisecond) FASTEST_OF_5;
BENCHMARK(BM_DecodeTiff)->Unit(benchmark::kMillisecond) FASTEST_OF_5;
BENCHMARK(BM_LoadTiff)->Unit(benchmark::kMillisecond) FASTEST_OF_5;
BENCHMARK(BM_PeerLibtiff)->Unit(benchmark::kMillisecond) FASTEST_OF_5;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // libtiff's handler is global to the process, so this silences the warnings for both sides of
    // the comparison.
    TIFFSetWarningHandler(nullptr);
    bench::GoalReporter reporter(/*realTime=*/true);   // times in each benchmark's own unit
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Valid only after the benchmarks have run. The ending must follow FASTEST_OF_5: another
    // repetition count or statistic name changes it.
    auto time = [&](const char* name) { return reporter.Time((std::string(name) + "/repeats:5_min").c_str()); };
    const double drawChar = time("BM_DrawCharCachedAntiAliasedBoldShadow");
    struct Row {
        const char *format, *decode, *load, *peer;
        bench::Side ours, library;
    };
    // Building the rows calls Pics(), so the pictures are encoded before the interleaved rounds
    // start. The loops below and the overheads array count on three rows.
    const Row rows[] = {
        {"jpeg", "BM_DecodeJpeg", "BM_LoadJpeg", "BM_PeerLibjpeg", OurDecode(DecodeJpeg, Pics().jpeg), PeerLibjpeg()},
        {"png_rgba", "BM_DecodePng", "BM_LoadPng", "BM_PeerLibpng", OurDecode(DecodePng, Pics().png), PeerLibpng()},
        {"tiff", "BM_DecodeTiff", "BM_LoadTiff", "BM_PeerLibtiff", OurDecode(DecodeTiff, Pics().tiff), PeerLibtiff()}};
    std::printf("\n");
    for (const Row& r : rows)
        std::printf("%s 800x600: decode %.2f ms, decode + surface %.2f ms, library alone %.2f ms\n", r.format,
                    time(r.decode), time(r.load), time(r.peer));
    bench::SideBySide overheads[3];
    for (int i = 0; i < 3; ++i) {
        // Measured anew here: the ratio does not come from the benchmark times printed above.
        overheads[i] = bench::BestOfInterleaved(rows[i].ours, rows[i].library);
        bench::PrintSideBySide((std::string("decode_") + rows[i].format + " ours / library").c_str(), overheads[i], "ms");
    }
    // The unit matches the benchmark's own kMicrosecond; the two must change together.
    bench::PrintGoal("drawchar_cached_32px_aa_bold_shadow", drawChar, "us", "<=", 5.0);
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::string("decode_") + rows[i].format + "_overhead";
        // The limit itself passes: 6 ms against the library's 5 ms is 1.2.
        bench::PrintGoal(name.c_str(), overheads[i].Ratio(), "x", "<=", 1.2);
    }
    benchmark::Shutdown();
    return 0;
}
