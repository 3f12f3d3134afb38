// Whole-content readers: zlib on both paths, the LZSS conventions, the output bound, the
// size limits, and ReadArchiveFile / ReadArchiveText.
#include <malloc.h>
#include <zlib.h>

#include <random>
#include <stdexcept>

#include "archive/compressed_file.h"
#include "archive/lzss.h"
#include "archive_fixture.h"

using namespace archive_test;

namespace {

// Builds small archives around packed data and checks what the readers make of them, for zlib and
// LZSS streams that are whole, damaged or declared with a wrong size. Most member tests pack
// bytes, let OneMember write an archive with a chosen declared size, and decompress through
// DecompressGuarded, which also watches for writes past the end. The LZSS decoder is tested on its
// own too, against hand-made streams and a plain ring-buffer decoder. The last tests cover the
// ReadArchive helpers and who frees the buffer when reading fails.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
    uLongf size = compressBound(data.size());
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), data.size(), 6), Z_OK);
    out.resize(size);
    return out;
}

// Bytes that compress to about half their size.
std::vector<uint8_t> HalfCompressible(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    // Sixteen equally likely letters carry 4 bits in each 8-bit byte, hence the half. The fixed
    // seed gives the same bytes on every run.
    for (auto& b : bytes) b = static_cast<uint8_t>('a' + random() % 16);
    return bytes;
}

// A version-6 archive holding one member "m" stored as `stored` that claims
// `unpackedSize`; `flagBits` selects LZSS.
IArchive* OneMember(const ScratchFolder& folder, const std::vector<uint8_t>& stored, uint32_t unpackedSize,
                    uint16_t flagBits = 0) {
    auto file = Saf6Index({{"", true, 1, 0, 1}, {"m", false, 1, static_cast<uint32_t>(stored.size()), unpackedSize}},
                          flagBits);
    // The record of "m" has `first` 1 and its data goes to byte 2048; the two must agree, or the
    // reader would look elsewhere.
    PutAt(file, 2048, stored);
    // Each call rewrites the same m.saf, so a test must be done with the archive of an earlier
    // call before it asks for another in the same folder.
    WriteBytes(folder / "m.saf", file);
    return OpenArchive(folder / "m.saf");
}

// Decompresses into a buffer with a guard zone after GetSize bytes; fails the test when
// the guard was touched.
uint64_t DecompressGuarded(ICompressedFile* reader, std::vector<uint8_t>& content) {
    const size_t guard = 4096;
    // The fill also marks bytes the decompressor skipped: one left unwritten inside GetSize stays
    // 0xA5 and fails the callers' comparison of the content.
    content.assign(reader->GetSize() + guard, 0xA5);
    uint64_t written = reader->Decompress(content.data());
    for (size_t i = reader->GetSize(); i < content.size(); ++i)
        if (content[i] != 0xA5) {
            ADD_FAILURE() << "wrote past GetSize at " << i;
            break;
        }
    // Cut to the declared size, not to `written`, so that callers can check the tail a short
    // stream did not fill.
    content.resize(reader->GetSize());
    return written;
}

TEST(ZlibMember, BothPathsGiveTheContent) {
    ScratchFolder folder;
    // Packed to about half, the first two stay below the 128 KiB of stored size where chunked
    // reading begins; 600000 gives about 300000 and takes the chunked path.
    for (size_t size : {size_t{1000}, size_t{150000}, size_t{600000}}) {
        auto data = HalfCompressible(size, static_cast<unsigned>(size));
        auto packed = Deflate(data);
        Ref<IArchive> archive(OneMember(folder, packed, static_cast<uint32_t>(data.size())));
        ASSERT_TRUE(archive->IsCompressed(u"m"));
        Ref<ICompressedFile> reader(archive->OpenCompressed(u"m"));
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->GetStoredSize(), packed.size());
        std::vector<uint8_t> content;
        EXPECT_EQ(DecompressGuarded(reader.get(), content), data.size()) << "stored " << packed.size();
        EXPECT_EQ(content, data) << "stored " << packed.size();
        void* member = nullptr;
        ASSERT_EQ(reader->QueryInterface(IID_IArchiveFile, &member), S_OK);
        // A successful QueryInterface hands out a reference of its own, which has to be released
        // or the reader would never be freed.
        static_cast<IArchiveFile*>(member)->Release();
    }
}

TEST(ZlibMember, ResultIsTheDeclaredSizeBelow128KiBAndTheProducedSizeFrom128KiB) {
    ScratchFolder folder;
    auto data = HalfCompressible(5000, 1);
    auto packed = Deflate(data);
    // The stream is padded to the stored size; the index claims 10 bytes more than the
    // stream gives.
    for (size_t stored : {size_t{131071}, size_t{131072}}) {
        std::vector<uint8_t> member = packed;
        // The zeros follow the end of the zlib stream, so they move the member across the
        // threshold without changing what it unpacks to.
        member.resize(stored, 0);
        Ref<IArchive> archive(OneMember(folder, member, static_cast<uint32_t>(data.size() + 10)));
        Ref<ICompressedFile> reader(archive->OpenCompressed(u"m"));
        std::vector<uint8_t> content;
        uint64_t written = DecompressGuarded(reader.get(), content);
        // With 131071 stored bytes the result is the declared 5010, with 131072 it is the 5000
        // really produced. Code that compares the result with GetSize therefore sees a short
        // stream only on the chunked path.
        EXPECT_EQ(written, stored < CZipFile::kChunkedFrom ? data.size() + 10 : data.size()) << "stored " << stored;
        EXPECT_EQ(std::vector<uint8_t>(content.begin(), content.begin() + 5000), data);
        EXPECT_EQ(std::vector<uint8_t>(content.begin() + 5000, content.end()), std::vector<uint8_t>(10, 0))
            << "the declared bytes the stream did not give are zero, not left as they were; stored " << stored;
    }
}

TEST(ZlibMember, CorruptTruncatedOrOversizeStreamsGiveZero) {
    ScratchFolder folder;
    struct Case {
        const char* what;
        size_t dataSize;
        std::function<void(std::vector<uint8_t>&, uint32_t&)> spoil;
    };
    // "small" and "large" name the two reading paths. Even cut in half, the large member keeps
    // about 150000 of its 300000 stored bytes and so stays above 131072. Declaring a single byte
    // too few is enough to fail, whereas declaring too many is accepted, as the test above shows.
    const Case cases[] = {
        {"small, truncated", 20000, [](auto& s, auto&) { s.resize(s.size() / 2); }},
        {"large, truncated", 600000, [](auto& s, auto&) { s.resize(s.size() / 2); }},
        {"small, corrupt header", 20000, [](auto& s, auto&) { s[0] ^= 0xFF; }},
        {"large, corrupt data", 600000, [](auto& s, auto&) { for (size_t i = 100; i < 200; ++i) s[i] ^= 0x5A; }},
        {"small, would pass the declared size", 20000, [](auto&, auto& unpacked) { unpacked -= 100; }},
        {"large, would pass the declared size", 600000, [](auto&, auto& unpacked) { unpacked -= 1; }},
    };
    for (const Case& c : cases) {
        auto data = HalfCompressible(c.dataSize, 7);
        auto packed = Deflate(data);
        uint32_t unpacked = static_cast<uint32_t>(data.size());
        c.spoil(packed, unpacked);
        Ref<IArchive> archive(OneMember(folder, packed, unpacked));
        Ref<ICompressedFile> reader(archive->OpenCompressed(u"m"));
        // Opening looks at the sizes and not at the stream, so damaged members still open and the
        // failure shows only as a result of 0.
        ASSERT_TRUE(reader) << c.what;
        std::vector<uint8_t> content;
        EXPECT_EQ(DecompressGuarded(reader.get(), content), 0u) << c.what;
    }
}

TEST(PackedMember, ImplausibleUnpackedSizesAreRefusedBeforeAllocating) {
    ScratchFolder folder;
    std::vector<uint8_t> stored(1000, 1);
    struct Case {
        uint32_t unpacked;
        uint16_t flags;
        bool accepted;
    };
    // Deflate cannot expand beyond about 1032 to 1, so 1000 stored bytes may claim 1032000 but not
    // 1000 more. In LZSS a flag byte and eight 2-byte references, 17 bytes, give at most 8 * 18 =
    // 144. 1000 bytes hold 58 such groups and part of another, so 59 * 144 = 8496 must still be
    // accepted.
    const Case cases[] = {
        {1000 * 1032, 0, true},          {1000 * 1032 + 1000, 0, false}, {0xFFFFFFFFu, 0, false},
        {59 * 144, saf::kFlagLzss, true}, {2'000'000, saf::kFlagLzss, false},
    };
    for (const Case& c : cases) {
        Ref<IArchive> archive(OneMember(folder, stored, c.unpacked, c.flags));
        Ref<ICompressedFile> reader(archive->OpenCompressed(u"m"));
        EXPECT_EQ(static_cast<bool>(reader), c.accepted) << c.unpacked;
        // The answer does not depend on the size limits: a member that is refused on opening still
        // counts as compressed.
        EXPECT_TRUE(archive->IsCompressed(u"m"));
    }
    Ref<IArchive> big(OneMember(folder, std::vector<uint8_t>(600000, 0), 600u << 20));
    EXPECT_FALSE(big->OpenCompressed(u"m")) << "beyond 512 MiB";
}

TEST(PackedMember, MemberReachingPastTheFileIsNotOpened) {
    ScratchFolder folder;
    // The record claims 0x7FFFFFFF stored bytes in a file of 2053. Exists still finds the name,
    // but opening has to fail.
    auto file = Saf6Index({{"", true, 1, 0, 1}, {"m", false, 1, 0x7FFFFFFF, 0}}, 0);
    PutAt(file, 2048, Bytes("short"));
    WriteBytes(folder / "m.saf", file);
    Ref<IArchive> archive(OpenArchive(folder / "m.saf"));
    EXPECT_TRUE(archive->Exists(u"m"));
    EXPECT_FALSE(archive->OpenFile(u"m"));
    EXPECT_FALSE(ReadArchiveFile(archive.get(), u"m"));
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& input, size_t bound) {
    // The fill is not zero, so a byte the decoder counts but does not write differs from the zeros
    // some cases expect.
    std::vector<uint8_t> out(bound + 16, 0xEE);
    out.resize(LzssDecode(input.data(), input.size(), out.data(), bound));
    return out;
}

TEST(Lzss, DecoderConventions) {
    struct Case {
        const char* what;
        std::vector<uint8_t> input;
        size_t bound;
        std::vector<uint8_t> expected;
    };
    // In the overlapping copy, flag byte 0x01 announces a literal and then a reference. 'A' goes
    // to slot 4078; 0xEE 0xF2 means position 0xFEE = 4078 and length 2 + 3 = 5. The copy reads
    // what it has just written, giving six 'A' in all. With 0xFF as last byte the length is 18,
    // and the bound of 7 cuts it.
    const Case cases[] = {
        {"eight literals", {0xFF, 1, 2, 3, 4, 5, 6, 7, 8}, 100, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"a new flag byte after eight items", {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 9}, 100, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"the initial ring is zeros", {0x00, 0x00, 0x0F}, 100, std::vector<uint8_t>(18, 0)},
        {"overlapping copy at the start position", {0x01, 'A', 0xEE, 0xF2}, 100, std::vector<uint8_t>(6, 'A')},
        {"a reference with one byte left is dropped", {0x01, 'x', 0xEE}, 100, {'x'}},
        {"an empty input", {}, 100, {}},
        {"the output bound cuts a reference", {0x01, 'A', 0xEE, 0xFF}, 7, std::vector<uint8_t>(7, 'A')},
        {"the output bound cuts literals", {0xFF, 1, 2, 3}, 2, {1, 2}},
        // Slot 4077 is zero; slots 4078.. were written by "ab": a reference from 4077
        // takes 0, 'a', 'b'.
        {"a reference spanning the zeros and the output", {0x03, 'a', 'b', 0xED, 0xF0}, 100, {'a', 'b', 0, 'a', 'b'}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.input, c.bound), c.expected) << c.what;
}

// The decoder as the format describes it: a real ring buffer.
std::vector<uint8_t> RingDecode(const std::vector<uint8_t>& in, size_t bound) {
    std::vector<uint8_t> ring(4096, 0), out;
    // Writing starts at 4096 - 18, the ring size less the longest reference. An encoder and a
    // decoder that disagree on this slot would copy from the wrong places.
    size_t r = 4078, i = 0;
    unsigned flags = 0;
    for (;;) {
        flags >>= 1;
        // The ones in the high byte count the items: they move down with each shift, and bit 8 is
        // clear after the eighth, when a new flag byte is due. Starting from 0 loads the first one
        // at once.
        if (!(flags & 0x100)) {
            if (i >= in.size()) break;
            flags = in[i++] | 0xFF00;
        }
        if (flags & 1) {
            if (i >= in.size()) break;
            // The bound limits only the output. The ring and the input position move on, so later
            // references still see the right bytes.
            if (out.size() < bound) out.push_back(in[i]);
            ring[r] = in[i++];
            r = (r + 1) & 4095;
        } else {
            if (i + 2 > in.size()) break;
            // The first byte is the low 8 bits of the position and the high half of the second its
            // top 4 bits; the low half plus 3 is the length, 3 to 18.
            size_t p = in[i] | ((in[i + 1] & 0xF0) << 4), n = (in[i + 1] & 0x0F) + 3;
            i += 2;
            for (size_t k = 0; k < n; ++k) {
                uint8_t c = ring[(p + k) & 4095];
                if (out.size() < bound) out.push_back(c);
                ring[r] = c;
                r = (r + 1) & 4095;
            }
        }
    }
    return out;
}

TEST(Lzss, DecoderAgreesWithARingBufferOnRandomInput) {
    std::mt19937 random(99);
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> input(random() % 3000);
        // Odd rounds use the full byte range. Even rounds use only 0 to 3, so flag bytes announce
        // mostly references, with positions 0 to 3 and lengths 3 to 6.
        for (auto& b : input) b = static_cast<uint8_t>(random() % (round % 2 ? 256 : 4));
        size_t bound = random() % 20000;
        ASSERT_EQ(Decode(input, bound), RingDecode(input, bound)) << "round " << round;
    }
}

TEST(Lzss, EncoderRoundTrips) {
    std::mt19937 random(5);
    std::vector<std::vector<uint8_t>> inputs = {{}, {7}, {1, 2}, std::vector<uint8_t>(100000, 0),
                                                HalfCompressible(70000, 3)};
    std::vector<uint8_t> noise(50000);
    for (auto& b : noise) b = static_cast<uint8_t>(random());
    inputs.push_back(noise);
    std::vector<uint8_t> text;
    for (int i = 0; text.size() < 200000; ++i) {
        std::string line = "line " + std::to_string(i % 977) + ": the quick brown fox\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    inputs.push_back(text);
    for (const auto& input : inputs) {
        std::vector<uint8_t> coded = LzssEncode(input.data(), input.size());
        EXPECT_EQ(Decode(coded, input.size()), input) << "size " << input.size();
        if (input.size() == 100000) {
            // The format's best for 100000 zeros is 5556 references and 695 flag bytes, about
            // 11800 bytes. The limit of 12500 is close to that, so the encoder has to use
            // overlapping copies of full length nearly throughout.
            EXPECT_LT(coded.size(), input.size() / 8) << "zeros compress";
        }
        // Comparing addresses works because the loop takes `input` by reference and the text was
        // pushed last.
        if (&input == &inputs.back()) {
            EXPECT_LT(coded.size(), input.size() / 3) << "text compresses";
        }
    }
}

TEST(LzssMember, EggFileDecodesAndReturnsTheDeclaredSize) {
    ScratchFolder folder;
    auto data = HalfCompressible(40000, 11);
    auto coded = LzssEncode(data.data(), data.size());
    Ref<IArchive> archive(OneMember(folder, coded, static_cast<uint32_t>(data.size()), saf::kFlagLzss));
    Ref<ICompressedFile> reader(archive->OpenCompressed(u"m"));
    ASSERT_TRUE(reader);
    std::vector<uint8_t> content;
    EXPECT_EQ(DecompressGuarded(reader.get(), content), data.size());
    EXPECT_EQ(content, data);

    // A declared size below what the stream gives: the output is cut at it.
    Ref<IArchive> cut(OneMember(folder, coded, 1000, saf::kFlagLzss));
    Ref<ICompressedFile> cutReader(cut->OpenCompressed(u"m"));
    // A zlib stream that passes its declared size gives 0; an LZSS stream is cut there and counts
    // as a success.
    EXPECT_EQ(DecompressGuarded(cutReader.get(), content), 1000u);
    EXPECT_EQ(content, std::vector<uint8_t>(data.begin(), data.begin() + 1000));

    // A declared size above what the stream gives: the declared size, the rest zero.
    Ref<IArchive> longer(OneMember(folder, coded, static_cast<uint32_t>(data.size() + 10), saf::kFlagLzss));
    Ref<ICompressedFile> longerReader(longer->OpenCompressed(u"m"));
    EXPECT_EQ(DecompressGuarded(longerReader.get(), content), data.size() + 10);
    std::vector<uint8_t> expected = data;
    expected.resize(data.size() + 10, 0);
    EXPECT_EQ(content, expected);
}

TEST(ReadArchive, WholeFileAndTextHelpers) {
    ScratchFolder folder;
    auto data = HalfCompressible(3000, 2);
    Ref<IArchive> archive(OneMember(folder, Deflate(data), 3000));
    uint64_t size = 0;
    // The member is stored as "m", so this also checks that the lookup ignores case. Without a
    // buffer the function allocates one, and the caller frees it with std::free.
    auto* bytes = static_cast<uint8_t*>(ReadArchiveFile(archive.get(), u"M", nullptr, &size));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(size, 3000u);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 3000), data);
    std::free(bytes);

    // One byte more than the content, for the terminator ReadArchiveText adds; the 'z' fill shows
    // that it was really written.
    std::vector<char> mine(3001, 'z');
    uint64_t length = 0;
    EXPECT_EQ(ReadArchiveText(archive.get(), u"m", mine.data(), &length), mine.data());
    EXPECT_EQ(length, 3000u);
    EXPECT_EQ(mine[3000], '\0');
    EXPECT_FALSE(ReadArchiveText(archive.get(), u"none", nullptr, &length));

    // A member whose decompression fails reads as an empty text.
    auto broken = Deflate(data);
    broken[0] ^= 0xFF;
    Ref<IArchive> bad(OneMember(folder, broken, 3000));
    char* text = ReadArchiveText(bad.get(), u"m", nullptr, &length);
    ASSERT_TRUE(text);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(text[0], '\0');
    std::free(text);
    void* still = ReadArchiveFile(bad.get(), u"m", nullptr, &size);
    EXPECT_TRUE(still) << "a failed decompression still returns the buffer";
    EXPECT_EQ(size, 3000u);
    std::free(still);
}

// A reader whose decompression throws, as one over a file that fails mid-read may.
class ThrowingReader final : public CComImpl<ICompressedFile> {
public:
    explicit ThrowingReader(uint64_t size) : m_size(size) {}
    // The size is reported normally, so the helpers have their buffer in hand by the time
    // Decompress throws.
    uint64_t GetSize() override { return m_size; }
    uint64_t GetStoredSize() override { return m_size; }
    uint64_t Decompress(void*) override { throw std::runtime_error("the member could not be read"); }

private:
    uint64_t m_size;
};

// An archive of one member "m" of `size` bytes, read through a ThrowingReader.
class ThrowingArchive final : public CComImpl<IArchive> {
public:
    explicit ThrowingArchive(uint64_t size) : m_size(size) {}
    bool Exists(std::u16string_view path) override { return path == u"m"; }
    IArchiveFile* OpenFile(std::u16string_view) override { return nullptr; }
    IMappingFile* OpenMapping(std::u16string_view) override { return nullptr; }
    IArchive* OpenSubArchive(std::u16string_view) override { return nullptr; }
    ArchiveFileList& EnumFiles(ArchiveFileList& list) override { return list; }
    IArchive* GetArchive() override {
        // The caller receives a reference of its own and releases it.
        AddRef();
        return this;
    }
    bool IsCompressed(std::u16string_view path) override { return Exists(path); }
    ICompressedFile* OpenCompressed(std::u16string_view path) override {
        return Exists(path) ? new ThrowingReader(m_size) : nullptr;
    }

private:
    uint64_t m_size;
};

// The bytes glibc's allocator holds in mappings of their own.  Under the sanitizers it is
// not glibc's and this stays 0; their leak checker reports a lost buffer there instead.
size_t MappedBytes() { return mallinfo2().hblkhd; }

TEST(ReadArchive, ADecompressionThatThrowsLeavesNoBufferBehind) {
    // Above glibc's largest mmap threshold, so each buffer is a mapping of its own that
    // MappedBytes sees until it is freed.
    constexpr uint64_t kSize = uint64_t(64) << 20;
    Ref<IArchive> archive(new ThrowingArchive(kSize));
    const size_t before = MappedBytes();
    EXPECT_THROW(ReadArchiveFile(archive.get(), u"m"), std::runtime_error);
    EXPECT_THROW(ReadArchiveText(archive.get(), u"m"), std::runtime_error);
    EXPECT_EQ(MappedBytes(), before) << "a buffer allocated for the content was not freed";

    // The caller's own buffer stays the caller's (freeing it would be a double free).
    Ref<IArchive> small(new ThrowingArchive(8));
    // Nine bytes for a member of 8, as the text variant needs room for a terminator. After both
    // exceptions all nine still hold 'z', so not even the terminator may be written.
    std::vector<unsigned char> mine(9, 'z');
    EXPECT_THROW(ReadArchiveFile(small.get(), u"m", mine.data()), std::runtime_error);
    EXPECT_THROW(ReadArchiveText(small.get(), u"m", mine.data()), std::runtime_error);
    EXPECT_EQ(mine, std::vector<unsigned char>(9, 'z'));
}

}  // namespace
