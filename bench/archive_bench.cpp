// Archive benchmarks, each beside its peer in the same run:
//   index load of a 65,535-entry version-6 archive   (peer: reading the same bytes raw)
//   lookup in a directory of 65,534 entries           (peer: the scan of the range)
//   CZipFile::Decompress of a 4 MB member, single-call and chunked paths
//                                                     (peer: zlib's uncompress, in interleaved
//                                                      rounds, bench/side_by_side.h)
//   LZSS decoding, and packing a folder with --lzss   (peer: memcpy of the output)
// and ends with the goal lines.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/lzss.h"
#include "archive/saf_format.h"
#include "archive/saf_index.h"
#include "archive/saf_writer.h"
#include "goal_report.h"
#include "side_by_side.h"

namespace fs = std::filesystem;

namespace {

// Every archive and input folder the benchmarks write goes under one temporary folder, made on the
// first call and kept in a static, so the builders below share it. The random suffix keeps runs at
// the same time apart. main removes the folder at its very end; a call after that would still
// return the path, but the folder would not be made again.
const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("tamsel-archive-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The largest count the 16-bit field of the header can hold. The root is entry 0, so the files are
// entries 1 to 65,534.
constexpr uint32_t kEntries = 0xFFFF;

// Must spell the names exactly as BigIndexArchive writes them, or the lookups miss. They are plain
// ASCII, so widening char by char is enough.
std::u16string MemberName(uint32_t i) {
    std::string name = "file" + std::to_string(i) + ".png";
    return std::u16string(name.begin(), name.end());
}

// A version-6 archive of 65,535 entries: the root and 65,534 empty files beside each other.
const fs::path& BigIndexArchive() {
    static const fs::path path = [] {
        std::vector<uint8_t> names, records(kEntries * 16, 0);
        for (uint32_t i = 0; i < kEntries; ++i) {
            // A record is 16 bytes. The first word is the name's offset in the name table, with
            // the top bit marking a directory. The root's empty name takes one byte, so entry 1
            // starts at 1 and entry 2 at 11, after "file1.png" and its zero.
            saf::WriteLe32(records.data() + i * 16, static_cast<uint32_t>(names.size()) | (i == 0 ? 0x80000000u : 0));
            // For the root, this word is the index of its first child and the word at 12 the
            // number of children; for the empty files both stay 0.
            saf::WriteLe32(records.data() + i * 16 + 4, i == 0 ? 1 : 0);
            saf::WriteLe32(records.data() + i * 16 + 12, i == 0 ? kEntries - 1 : 0);
            std::string name = i == 0 ? "" : "file" + std::to_string(i) + ".png";
            names.insert(names.end(), name.begin(), name.end());
            names.push_back(0);
        }
        // Scrambling works in place on the finished tables, so it has to follow the loop; the
        // flags written below announce it to the reader.
        saf::ScrambleSaf6Entries(records.data(), records.size());
        saf::ScrambleSaf6Names(names.data(), names.size());
        // The 8-byte header holds flags, entry count and name table size; the records follow it,
        // then the names.
        std::vector<uint8_t> file(8);
        saf::WriteLe16(file.data(), saf::MakeFlags(6, saf::kFlagScrambled));
        saf::WriteLe16(file.data() + 2, static_cast<uint16_t>(kEntries));
        saf::WriteLe32(file.data() + 4, static_cast<uint32_t>(names.size()));
        file.insert(file.end(), records.begin(), records.end());
        file.insert(file.end(), names.begin(), names.end());
        fs::path out = Folder() / "big-index.saf";
        WriteFile(out, file);
        return out;
    }();
    return path;
}

void BM_IndexLoad(benchmark::State& state) {
    for (auto _ : state) {
        IArchive* archive = CreateArchive6(BigIndexArchive(), 0);
        benchmark::DoNotOptimize(archive);
        // Released inside the loop, so the timing covers closing the archive as well as loading
        // it.
        archive->Release();
    }
}
BENCHMARK(BM_IndexLoad)->Unit(benchmark::kMillisecond);

void BM_IndexLoadPeerRawRead(benchmark::State& state) {
    // Asking for the size builds the archive before the timing starts, and the buffer is allocated
    // only once.
    std::vector<char> bytes(fs::file_size(BigIndexArchive()));
    for (auto _ : state) {
        std::ifstream in(BigIndexArchive(), std::ios::binary);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_IndexLoadPeerRawRead)->Unit(benchmark::kMillisecond);

// Queries spread over the directory, in a different letter case than stored.
std::vector<std::u16string> LookupQueries() {
    std::vector<std::u16string> queries;
    // The fixed seed gives BM_Lookup and its peer the same 1,024 queries in the same order.
    std::mt19937 random(3);
    for (int i = 0; i < 1024; ++i) {
        // Gives 1 to 65,534, so the nameless root is never asked for.
        std::u16string name = MemberName(1 + random() % (kEntries - 1));
        for (auto& c : name)
            if (c >= u'a' && c <= u'z' && random() % 2) c -= 0x20;
        queries.push_back(name);
    }
    return queries;
}

void BM_Lookup(benchmark::State& state) {
    IArchive* archive = CreateArchive6(BigIndexArchive(), 0);
    std::vector<std::u16string> queries = LookupQueries();
    size_t i = 0, found = 0;
    // The mask wraps the counter round the 1,024 queries, which works because that is a power of
    // two. Each query names an existing file, so the hits must add up to the iterations.
    for (auto _ : state) found += archive->Exists(queries[i++ & 1023]);
    if (found != static_cast<size_t>(state.iterations())) state.SkipWithError("a lookup failed");
    archive->Release();
}
// main divides this time by 1,000 to get microseconds, so the unit here and that division must
// change together.
BENCHMARK(BM_Lookup)->Unit(benchmark::kNanosecond);

void BM_LookupPeerRangeScan(benchmark::State& state) {
    // The same root and files as in BigIndexArchive, added straight to an index, so the scan needs
    // no archive file.
    saf::SafIndex index;
    for (uint32_t i = 0; i < kEntries; ++i) {
        std::u16string name = i ? MemberName(i) : u"";
        index.Add(std::string(name.begin(), name.end()), i != 0, i ? 0 : 1, 0, i ? 0 : kEntries - 1, i == 0);
    }
    index.Finish();
    std::vector<std::u16string> queries = LookupQueries();
    size_t i = 0;
    for (auto _ : state) {
        const std::u16string& query = queries[i++ & 1023];
        size_t hit = 0;
        // Starts after the root, which leaves 0 free to mean "not found yet"; the first match ends
        // the scan.
        for (size_t k = 1; k < index.Count() && !hit; ++k)
            if (saf::NamesEqualIgnoringCase(index.Name(k), query)) hit = k;
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_LookupPeerRangeScan)->Unit(benchmark::kNanosecond);

constexpr size_t kZipSize = 4 << 20;

// Script-like text (packs far below 128 KiB) or noisy pixels (packs well above).
std::vector<uint8_t> ZipContent(bool chunked) {
    std::vector<uint8_t> data;
    std::mt19937 random(8);
    while (data.size() < kZipSize) {
        if (chunked) {
            // 24 equally likely values carry about 4.6 bits a byte, so 4 MB cannot pack below
            // roughly 2.3 MB.
            data.push_back(static_cast<uint8_t>(128 + random() % 24));
        } else {
            std::string line = "message " + std::to_string(data.size() % 61) + " of the scene\n";
            data.insert(data.end(), line.begin(), line.end());
        }
    }
    // The last text line may run past the end; the archive record and both sides' checks count on
    // exactly kZipSize bytes.
    data.resize(kZipSize);
    return data;
}

struct ZipMember {
    fs::path archive;
    std::vector<uint8_t> packed;
};

// Builds each kind once. Map elements do not move when another is inserted, so the reference stays
// good for the closures that keep it.
const ZipMember& Zip(bool chunked) {
    static std::map<bool, ZipMember> members;
    auto found = members.find(chunked);
    if (found != members.end()) return found->second;
    std::vector<uint8_t> data = ZipContent(chunked);
    uLongf size = compressBound(data.size());
    ZipMember member;
    member.packed.resize(size);
    compress2(member.packed.data(), &size, data.data(), data.size(), 6);
    // compress2 has replaced the upper bound in size with the real packed length.
    member.packed.resize(size);
    // The header as bytes: version 6 with no flag bits, so nothing is scrambled, then 2 entries
    // and 3 bytes of names.
    std::vector<uint8_t> file = {0, 6, 2, 0, 3, 0, 0, 0};
    std::vector<uint8_t> records(32, 0);
    saf::WriteLe32(records.data(), 0x80000000u);
    saf::WriteLe32(records.data() + 4, 1);
    saf::WriteLe32(records.data() + 12, 1);
    // Entry 1 is the member: name offset 1, data offset 1, then packed and unpacked size.
    saf::WriteLe32(records.data() + 16, 1);
    saf::WriteLe32(records.data() + 20, 1);
    saf::WriteLe32(records.data() + 24, static_cast<uint32_t>(member.packed.size()));
    saf::WriteLe32(records.data() + 28, static_cast<uint32_t>(kZipSize));
    file.insert(file.end(), records.begin(), records.end());
    file.insert(file.end(), {0, 'm', 0});
    // Header, records and names take 8 + 32 + 3 = 43 bytes; padding to 2,048 puts the data where
    // the member's offset of 1 points.
    file.resize(2048, 0);
    file.insert(file.end(), member.packed.begin(), member.packed.end());
    member.archive = Folder() / (chunked ? "zip-chunked.saf" : "zip-single.saf");
    WriteFile(member.archive, file);
    return members[chunked] = std::move(member);
}

// The member read through the archive by CZipFile::Decompress, and by zlib's uncompress
// from the packed bytes; each side decompresses into a buffer of its own.
struct ZipSides {
    bench::Side ours, zlib;
    // Shared with the closures, so a side taken out of a temporary ZipSides keeps its buffer, and
    // the outputs can still be compared after the runs.
    std::shared_ptr<std::vector<uint8_t>> oursOut, zlibOut;
};

// Owns both references and lets go of the reader before the archive it came from. A copy would
// release them twice, so it is held through a shared_ptr. The archive member must stay declared
// first, as the reader is opened from it.
struct ZipReader {
    IArchive* archive;
    ICompressedFile* reader;
    ZipReader(const fs::path& path) : archive(OpenArchive(path)), reader(archive->OpenCompressed(u"m")) {}
    ~ZipReader() {
        reader->Release();
        archive->Release();
    }
};

ZipSides MakeZipSides(bool chunked) {
    const ZipMember& member = Zip(chunked);
    ZipSides sides;
    sides.oursOut = std::make_shared<std::vector<uint8_t>>(kZipSize);
    sides.zlibOut = std::make_shared<std::vector<uint8_t>>(kZipSize);
    auto reader = std::make_shared<ZipReader>(member.archive);
    // One open reader serves all rounds, so opening the archive is not timed; a short result
    // counts as a failure.
    sides.ours = [reader, out = sides.oursOut] { return reader->reader->Decompress(out->data()) == kZipSize; };
    sides.zlib = [&member, out = sides.zlibOut] {
        // Set anew on every call, because uncompress overwrites it with the length it produced.
        uLongf size = out->size();
        return uncompress(out->data(), &size, member.packed.data(), member.packed.size()) == Z_OK && size == kZipSize;
    };
    return sides;
}

void BM_ZipDecompress(benchmark::State& state) {
    state.SetLabel(state.range(0) ? "chunked" : "single call");
    bench::RunSide(state, MakeZipSides(state.range(0)).ours);
}
void BM_ZipUncompress(benchmark::State& state) { bench::RunSide(state, MakeZipSides(state.range(0)).zlib); }
BENCHMARK(BM_ZipDecompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipUncompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// zlib's time over ours, both in CPU time; -1 when either failed or the outputs differ.
double ZipSpeedVsUncompress(bool chunked) {
    ZipSides sides = MakeZipSides(chunked);
    // zlib goes first, so a ratio above 1 means ours is faster; the goal of 0.95 allows ours about
    // 5% more time.
    bench::SideBySide times = bench::BestOfInterleaved(sides.zlib, sides.ours, bench::Clock::Cpu);
    bench::PrintSideBySide(chunked ? "zip chunked: zlib / ours" : "zip single call: zlib / ours", times, "ms");
    // Compares what the last round left in the two buffers, outside the timing.
    if (*sides.oursOut != *sides.zlibOut) {
        std::printf("zip %s: the outputs differ\n", chunked ? "chunked" : "single call");
        return -1.0;
    }
    return times.Ratio();
}

// Script text mixed with picture-like runs: what LZSS members hold.
std::vector<uint8_t> LzssContent(size_t size) {
    std::vector<uint8_t> data;
    std::mt19937 random(4);
    while (data.size() < size) {
        if (random() % 4 == 0) {
            uint8_t value = static_cast<uint8_t>(random());
            // A run of 4 to 63 equal bytes, chosen about one time in four.
            data.insert(data.end(), 4 + random() % 60, value);
        } else {
            std::string line = "「台詞" + std::to_string(random() % 500) + "」と彼女は言った。\n";
            data.insert(data.end(), line.begin(), line.end());
        }
    }
    data.resize(size);
    return data;
}

void BM_LzssDecode(benchmark::State& state) {
    std::vector<uint8_t> data = LzssContent(4 << 20);
    // Encoded once before the loop, so only decoding is timed. The rate below counts decoded
    // bytes, which makes it comparable with the memcpy peer.
    std::vector<uint8_t> coded = LzssEncode(data.data(), data.size());
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) benchmark::DoNotOptimize(LzssDecode(coded.data(), coded.size(), out.data(), out.size()));
    if (out != data) state.SkipWithError("round trip failed");
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_LzssDecode)->Unit(benchmark::kMillisecond);

void BM_LzssPeerMemcpy(benchmark::State& state) {
    std::vector<uint8_t> data = LzssContent(4 << 20), out(data.size());
    for (auto _ : state) {
        std::memcpy(out.data(), data.data(), data.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_LzssPeerMemcpy)->Unit(benchmark::kMillisecond);

void BM_PackLzss(benchmark::State& state) {
    fs::path in = Folder() / "pack-in";
    fs::create_directories(in);
    const size_t files = 8, size = 1 << 20;
    // The seed is fixed, so the parts are the same stream cut at lengths one byte apart. The rate
    // leaves out those 28 extra bytes in all.
    for (size_t i = 0; i < files; ++i) WriteFile(in / ("part" + std::to_string(i) + ".txt"), LzssContent(size + i));
    // Each round writes the same output file, which lies beside the input folder and so is never
    // packed into itself.
    for (auto _ : state) saf::PackFolder(in, Folder() / "packed.saf", {6, true, saf::Packing::Lzss});
    state.SetBytesProcessed(state.iterations() * files * size);
}
BENCHMARK(BM_PackLzss)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // Measured before the first goal line, as each call prints a line of its own.
    const double zipSingle = ZipSpeedVsUncompress(false), zipChunked = ZipSpeedVsUncompress(true);
    // Times are CPU times in each benchmark's own unit.
    bench::PrintGoal("saf6_index_load_65535", reporter.Time("BM_IndexLoad"), "ms", "<=", 10);
    double lookup = reporter.Time("BM_Lookup");
    // A negative time means there is no result, and is passed on as -1 rather than scaled.
    // Otherwise 850 ns becomes 0.85 us.
    bench::PrintGoal("lookup_in_65534_entry_directory", lookup < 0 ? -1.0 : lookup / 1e3, "us", "<=", 1);
    bench::PrintGoal("zip_decompress_single_vs_uncompress", zipSingle, "x", ">=", 0.95);
    bench::PrintGoal("zip_decompress_chunked_vs_uncompress", zipChunked, "x", ">=", 0.95);
    double decode = reporter.Counter("BM_LzssDecode", "bytes_per_second");
    // Decimal megabytes: at 300 MB/s the 4 MiB sample decodes in about 14 ms.
    bench::PrintGoal("lzss_decode", decode < 0 ? -1.0 : decode / 1e6, "MB/s", ">=", 300);
    double pack = reporter.Counter("BM_PackLzss", "bytes_per_second");
    bench::PrintGoal("saftool_pack_lzss", pack < 0 ? -1.0 : pack / 1e6, "MB/s", ">=", 20);
    std::error_code error;
    // The error_code form does not throw, so a folder that cannot be removed does not fail the
    // run.
    fs::remove_all(Folder(), error);
    return 0;
}
