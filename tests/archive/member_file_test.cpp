// Member files: the Seek rules, reads at the end, clones, identifiers and lifetimes, and
// memory views aligned to the mapping granularity.
#include <atomic>
#include <thread>

#include "archive/mapping_file.h"
#include "archive_fixture.h"

using namespace archive_test;

namespace {

// Reads one known member through every kind of member object and compares the bytes with a
// computed pattern. Counting gives byte i the value seed + 7 * i modulo 256, so a read at a
// slightly wrong offset or from a neighbour with another seed shows up. The parameterised tests
// run the same checks on a folder and on a nested archive, while FakeMember stands in for a real
// member where CMappingFile itself is under test. Objects are reference counted, and a member
// keeps its archive alive, so the order of the Release calls matters in several tests.
std::vector<uint8_t> Counting(size_t size, uint8_t seed = 0) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// A 100-byte member "m.bin" served by a folder (start 0) and by a version-6 archive at a
// nested base (start 20480 + 2048 = 22528), so both kinds of start offset are covered.
class HundredByteMember : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        WriteBytes(folder / "dir/m.bin", Counting(100));
        // The 20480 bytes before the base are filled with another seed instead of zeros, so a
        // reader that forgets the base finds neither a valid start nor the right content.
        auto file = Counting(20480, 99);
        PutAt(file, 20480, Saf6Index({{"", true, 1, 0, 1}, {"m.bin", false, 1, 100, 0}}, 0));
        PutAt(file, 22528, Counting(100));
        WriteBytes(folder / "a.saf", file);
        archive = GetParam() ? CreateArchive6(folder / "a.saf", 20480) : CreateDirArchive(folder / "dir");
        ASSERT_TRUE(archive);
    }
    void TearDown() override { SafeRelease(archive); }

    ScratchFolder folder;
    IArchive* archive = nullptr;
};

TEST_P(HundredByteMember, SeekFollowsTheMemberRules) {
    Ref<IArchiveFile> file(archive->OpenFile(u"m.bin"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetSize(), 100u);
    struct Case {
        int64_t offset;
        int origin;
        int64_t expected;   // result of Seek
        int64_t position;   // Tell afterwards
    };
    // The cases run in order on one file, and each starts from the position the one before it
    // left. kSeekEnd counts from the last byte, not from the size: offset 0 gives 99 and -99 gives
    // 0. A refused Seek returns -1 and leaves the position alone, as with 15 - 16, where Tell
    // still says 15. An origin of 3 is refused too. Inserting or moving a case changes the
    // expectations after it.
    const Case cases[] = {
        {0, kSeekEnd, 99, 99},       {100, kSeekBegin, -1, 99},  {-1, kSeekEnd, 98, 98},
        {1, kSeekEnd, -1, 98},       {-99, kSeekEnd, 0, 0},      {-100, kSeekEnd, -1, 0},
        {-1, kSeekBegin, -1, 0},     {10, kSeekBegin, 10, 10},   {5, kSeekCurrent, 15, 15},
        {-16, kSeekCurrent, -1, 15}, {84, kSeekCurrent, 99, 99}, {1, kSeekCurrent, -1, 99},
        {0, 3, -1, 99},              {99, kSeekBegin, 99, 99},
        // Offsets whose sums overflow are refused like any other outside the member.
        {INT64_MAX, kSeekCurrent, -1, 99}, {INT64_MIN, kSeekCurrent, -1, 99}, {INT64_MIN, kSeekEnd, -1, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file->Seek(c.offset, c.origin), c.expected) << "Seek(" << c.offset << ", " << c.origin << ")";
        EXPECT_EQ(file->Tell(), c.position) << "after Seek(" << c.offset << ", " << c.origin << ")";
    }
}

TEST_P(HundredByteMember, ReadStopsAtTheMemberEnd) {
    Ref<IArchiveFile> file(archive->OpenFile(u"m.bin"));
    uint8_t buffer[64];
    ASSERT_EQ(file->Seek(80, kSeekBegin), 80);
    // Only 100 - 80 = 20 bytes are left, so Read gives a short count and does not fail.
    EXPECT_EQ(file->Read(buffer, 50), 20u);
    const std::vector<uint8_t> content = Counting(100);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 20), std::vector<uint8_t>(content.begin() + 80, content.end()));
    // Reading can leave the position at 100, one beyond the highest value that Seek accepts.
    EXPECT_EQ(file->Tell(), 100);
    EXPECT_EQ(file->Read(buffer, 1), 0u);
    EXPECT_EQ(file->Seek(0, kSeekCurrent), -1) << "the end is not a position Seek accepts";
    EXPECT_EQ(file->Seek(0, kSeekBegin), 0);
    EXPECT_EQ(file->Read(buffer, 3), 3u);
    // After the rewind the third byte is 2 * 7 = 14.
    EXPECT_EQ(buffer[2], 14);
}

TEST_P(HundredByteMember, CloneIsIndependentAndStartsWhereTheFileStands) {
    Ref<IArchiveFile> file(archive->OpenFile(u"m.bin"));
    file->Seek(30, kSeekBegin);
    Ref<IArchiveFile> clone(file->Clone());
    ASSERT_TRUE(clone);
    EXPECT_NE(clone->GetHandle(), file->GetHandle());
    EXPECT_EQ(clone->Tell(), 30);
    uint8_t a = 0, b = 0;
    clone->Read(&a, 1);
    EXPECT_EQ(a, Counting(100)[30]);
    EXPECT_EQ(file->Tell(), 30) << "reading the clone does not move the original";

    // At the end of the member the clone stands at the end too.
    uint8_t rest[100];
    // The file stands at 30, so this gets 70 of the 100 bytes asked for and ends at 100. Seek
    // refuses 100, so a clone that only sought to the original's Tell would not arrive there.
    file->Read(rest, 100);
    Ref<IArchiveFile> atEnd(file->Clone());
    ASSERT_TRUE(atEnd);
    EXPECT_EQ(atEnd->Tell(), 100);
    EXPECT_EQ(atEnd->Read(&b, 1), 0u);
}

TEST_P(HundredByteMember, MemberAnswersItsArchiveAndKeepsItAlive) {
    // A raw pointer is used here because the test decides itself when each reference goes.
    IArchiveFile* file = archive->OpenFile(u"m.bin");
    void* answer = nullptr;
    ASSERT_EQ(file->QueryInterface(IID_IArchive, &answer), S_OK);
    EXPECT_EQ(answer, archive);
    // A successful QueryInterface adds a reference that the caller must release, even when the
    // answer is the object it asked.
    static_cast<IArchive*>(answer)->Release();
    ASSERT_EQ(file->QueryInterface(IID_IArchiveFile, &answer), S_OK);
    EXPECT_EQ(answer, file);
    // Returns the reference from the query just above; the one from OpenFile is still held.
    file->Release();
    EXPECT_EQ(file->QueryInterface(IID_ICompressedFile, &answer), E_NOINTERFACE);
    // A failed query must clear the output, which still held the file's address from the query
    // before.
    EXPECT_EQ(answer, nullptr);

    SafeRelease(archive);  // the member holds the last reference now
    uint8_t byte = 0;
    file->Seek(1, kSeekBegin);
    EXPECT_EQ(file->Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 7);
    Ref<IArchiveFile> clone(file->Clone());
    EXPECT_TRUE(clone) << "the clone reopens through the archive the member keeps";
    // The clone is still held here and is released after the original, so it must not depend on
    // the original's lifetime.
    file->Release();
}

TEST_P(HundredByteMember, WrappersAnswerTheMemberFile) {
    Ref<ICompressedFile> flat(archive->OpenCompressed(u"m.bin"));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->GetSize(), 100u);
    EXPECT_EQ(flat->GetStoredSize(), 100u);
    void* answer = nullptr;
    ASSERT_EQ(flat->QueryInterface(IID_IArchiveFile, &answer), S_OK);
    EXPECT_EQ(static_cast<IArchiveFile*>(answer)->GetSize(), 100u);
    static_cast<IArchiveFile*>(answer)->Release();
    Ref<IMappingFile> mapping(archive->OpenMapping(u"m.bin"));
    ASSERT_TRUE(mapping);
    ASSERT_EQ(mapping->QueryInterface(IID_IMappingFile, &answer), S_OK);
    // Gives back the reference the query added. The Ref keeps its own, so the mapping stays usable
    // for the next query.
    mapping->Release();
    ASSERT_EQ(mapping->QueryInterface(IID_IArchiveFile, &answer), S_OK);
    static_cast<IArchiveFile*>(answer)->Release();
}

TEST_P(HundredByteMember, MapGivesTheMemberBytes) {
    Ref<IMappingFile> mapping(archive->OpenMapping(u"m.bin"));
    ASSERT_TRUE(mapping);
    EXPECT_EQ(mapping->GetSize(), 100u);
    // A count of 0 means everything from the offset to the member's end. The bytes are compared
    // before the next Map call because a new view replaces the previous one.
    auto* whole = static_cast<const uint8_t*>(mapping->Map(0, 0));
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::vector<uint8_t>(whole, whole + 100), Counting(100));
    auto* part = static_cast<const uint8_t*>(mapping->Map(95, 5));
    ASSERT_TRUE(part);
    EXPECT_EQ(part[4], Counting(100)[99]);
    // 95 + 6 = 101 is over the size of 100. Unlike Read, Map does not shorten the request but
    // refuses it whole.
    EXPECT_FALSE(mapping->Map(95, 6)) << "past the member's end";
    EXPECT_FALSE(mapping->Map(101, 0));
    Ref<IMappingFile> clone(mapping->Clone());
    ASSERT_TRUE(clone);
    auto* again = static_cast<const uint8_t*>(clone->Map(10, 0));
    ASSERT_TRUE(again);
    EXPECT_EQ(again[0], Counting(100)[10]);
}

INSTANTIATE_TEST_SUITE_P(FolderAndSaf, HundredByteMember, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Saf6" : "Folder"; });

TEST(MappingFile, ViewStartsOnTheGranularityBelowTheMember) {
    ScratchFolder folder;
    // An archive at base 67,952 whose member sits at its sector 1: byte 70,000 of the file.
    auto file = Counting(67952, 3);
    PutAt(file, 67952, Saf6Index({{"", true, 1, 0, 1}, {"m", false, 1, 5000, 0}}, 0));
    PutAt(file, 70000, Counting(5000, 42));
    WriteBytes(folder / "a.saf", file);
    Ref<IArchive> archive(CreateArchive6(folder / "a.saf", 67952));
    Ref<IMappingFile> mapping(archive->OpenMapping(u"m"));
    ASSERT_TRUE(mapping);
    auto* bytes = static_cast<const uint8_t*>(mapping->Map(0, 0));
    ASSERT_TRUE(bytes);
    size_t granularity = port::MappingGranularity();
    // A view can only begin on a multiple of the granularity, so the mapping has to start lower
    // and the returned pointer be moved up by the remainder. With a granularity of 4096 the view
    // starts at 69632 and the pointer lies 368 bytes into it; with 65536 the remainder is 4464.
    // The test asks for the granularity, so it holds for either.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % granularity, 70000 % granularity)
        << "the view starts at the granularity boundary below the member";
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5000), Counting(5000, 42));
    auto* late = static_cast<const uint8_t*>(mapping->Map(4000, 1000));
    ASSERT_TRUE(late);
    // Offset 4000 in the member is byte 74000 of the file, so the remainder has to be worked out
    // from the file position and not from the member offset.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(late) % granularity, 74000 % granularity);
    EXPECT_EQ(late[999], Counting(5000, 42)[4999]);
}

// A member file of another kind, to reach CMappingFile's two other branches.
class FakeMember : public CComImpl<IArchiveFile> {
public:
    explicit FakeMember(port::FileHandle handle) : m_handle(handle) {}
    uint64_t GetSize() override { return 64; }
    int64_t Seek(int64_t, int) override { return 0; }
    int64_t Tell() override { return 0; }
    uint64_t Read(void*, uint64_t) override { return 0; }
    IArchiveFile* Clone() override { return nullptr; }
    port::FileHandle GetHandle() override { return m_handle; }
    int64_t GetFilePosition() override { return 0; }
    // A member that has a handle but gives no mapping leads CMappingFile to its assertion.
    port::MappingHandle CreateMapping() override { return port::kNoMapping; }
    const void* MapView(port::MappingHandle mapping, uint64_t offset, size_t count) override {
        // The arguments are kept as they arrive, so a test can see how CMappingFile turned its own
        // offset and count into a request.
        requests.push_back({mapping, offset, count});
        return m_bytes + offset;
    }
    void UnmapView(const void*) override { ++unmaps; }

    struct Request {
        port::MappingHandle mapping;
        uint64_t offset;
        size_t count;
    };
    std::vector<Request> requests;
    int unmaps = 0;

private:
    // Chooses the branch: with port::kNoFile CMappingFile calls MapView on the member, with
    // another value it relies on CreateMapping.
    port::FileHandle m_handle;
    uint8_t m_bytes[64] = {};
};

TEST(MappingFile, AMemberWithoutADescriptorMapsItself) {
    auto* member = new FakeMember(port::kNoFile);
    // The mapping takes over the reference the object was created with. Without this second one
    // the member would be gone when its counters are read after the block.
    member->AddRef();  // the test keeps one to look at it
    {
        Ref<IMappingFile> mapping(new CMappingFile(member));
        EXPECT_TRUE(mapping->Map(8, 0));
        ASSERT_EQ(member->requests.size(), 1u);
        EXPECT_EQ(member->requests[0].mapping, port::kNoMapping);
        EXPECT_EQ(member->requests[0].offset, 8u);
        // 64 - 8 = 56; the wrapper works out the length itself and does not pass the 0 on.
        EXPECT_EQ(member->requests[0].count, 56u) << "count 0 means to the member's end";
        mapping->Map(0, 4);
        EXPECT_EQ(member->unmaps, 1) << "a new view replaces the previous one";
    }
    // The second view is unmapped when the mapping object goes away at the end of the block.
    EXPECT_EQ(member->unmaps, 2);
    member->Release();
}

TEST(MappingFile, ADescriptorWithoutMappingRaisesTheAssertion) {
    AssertRecorder recorder;
    // Handle 0 counts as a descriptor here, so the failure comes from the mapping and not from a
    // missing file.
    Ref<IMappingFile> mapping(new CMappingFile(new FakeMember(0)));
    EXPECT_FALSE(mapping->Map(0, 0));
    ASSERT_EQ(AssertRecorder::Failures().size(), 1u);
    EXPECT_EQ(AssertRecorder::Failures()[0].expression, "m_hMap!=NULL");
    EXPECT_EQ(AssertRecorder::Failures()[0].file, "archive");
    // Expression, file and line are compared literally, so the values the assertion reports are
    // part of what the code has to keep.
    EXPECT_EQ(AssertRecorder::Failures()[0].line, 566);
}

}  // namespace

namespace {

TEST(MemberFiles, ThreadsReadTheirOwnMembersAtTheSameTime) {
    ScratchFolder folder;
    std::vector<RawEntry> entries = {{"", true, 1, 0, 4}};
    // 8000 bytes take four sectors of 2048, so the members start at sectors 1, 5, 9 and 13 and do
    // not overlap.
    for (uint32_t i = 0; i < 4; ++i) entries.push_back({"m" + std::to_string(i), false, 1 + i * 4, 8000, 0});
    auto file = Saf6Index(entries, 0);
    for (uint32_t i = 0; i < 4; ++i) PutAt(file, (1 + i * 4) * 2048, Counting(8000, static_cast<uint8_t>(i)));
    WriteBytes(folder / "a.saf", file);
    Ref<IArchive> archive(OpenArchive(folder / "a.saf"));
    ASSERT_TRUE(archive);
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::u16string name = u"m" + std::u16string(1, char16_t(u'0' + t));
            for (int round = 0; round < 50; ++round) {
                // All threads share one archive, but each opens its own member file in every
                // round. The position belongs to the member file, so the Seek and Read pairs of
                // different threads must not disturb each other.
                Ref<IArchiveFile> member(archive->OpenFile(name));
                std::vector<uint8_t> bytes(8000);
                for (size_t at = 0; at < bytes.size(); at += 1000) {
                    member->Seek(static_cast<int64_t>(at), kSeekBegin);
                    member->Read(bytes.data() + at, 1000);
                }
                // Each member has its own seed, so bytes taken from another thread's member
                // differ. The threads only count, and the test checks the total once they are
                // done.
                if (bytes != Counting(8000, static_cast<uint8_t>(t))) ++mismatches;
            }
        });
    // The threads use the archive and the counter by reference, so they must end before either is
    // read or destroyed.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
