// The .saf index readers: names, lookup rules, ranges from the file, scrambling, nested
// archives, enumeration and the version check.
#include <random>

#include "archive/saf_index.h"
#include "archive_fixture.h"
#include "lib/text.h"

using namespace archive_test;

namespace {

// A small tree used by several tests, in either version:
//   0 root -> 1..3;  1 "title" dir -> 4..5;  2 "x.png";  3 "readme.txt";
//   4 "bg.png";  5 "Face.png"
std::vector<RawEntry> SmallTree() {
    // The fields are name, directory flag, first, size and unpacked size. For a directory, first
    // and the last field give the range of its children: "title" with 4 and 2 covers entries 4 and
    // 5. For a file, first is its sector and a last field of 0 goes with an unpacked member, so
    // "bg.png" has 2 bytes at sector 3.
    return {{"", true, 1, 0, 3},       {"title", true, 4, 0, 2},  {"x.png", false, 1, 5, 0},
            {"readme.txt", false, 2, 6, 0}, {"bg.png", false, 3, 2, 0}, {"Face.png", false, 4, 4, 0}};
}

std::vector<uint8_t> WithSmallTreeData(std::vector<uint8_t> file) {
    // The texts must have the lengths given in SmallTree, here 5 bytes at sector 1, or the reads
    // come back cut or too long.
    PutAt(file, 1 * 2048, Bytes("X-PNG"));
    PutAt(file, 2 * 2048, Bytes("README"));
    PutAt(file, 3 * 2048, Bytes("BG"));
    PutAt(file, 4 * 2048, Bytes("FACE"));
    return file;
}

IArchive* OpenWritten(const ScratchFolder& folder, const std::vector<uint8_t>& bytes) {
    // The name is the same on every call, so a second call with the same folder overwrites the
    // first archive. Tests that keep two archives open use two folders.
    fs::path path = folder / "test.saf";
    WriteBytes(path, bytes);
    return OpenArchive(path);
}

TEST(SafLookup, FindsMembersIgnoringLetterCaseInBothVersions) {
    ScratchFolder folder;
    for (int version : {5, 6}) {
        // Both versions get the same entries and the same data sectors, so any difference in the
        // answers comes from the index reader.
        auto index = version == 5 ? Saf5Index(SmallTree(), false) : Saf6Index(SmallTree(), 0);
        Ref<IArchive> archive(OpenWritten(folder, WithSmallTreeData(index)));
        ASSERT_TRUE(archive) << "version " << version;
        EXPECT_EQ(ReadAll(archive.get(), u"Title/BG.PNG"), "BG") << "version " << version;
        EXPECT_EQ(ReadAll(archive.get(), u"title\\face.png"), "FACE") << "version " << version;
        EXPECT_EQ(ReadAll(archive.get(), u"README.TXT"), "README") << "version " << version;
        EXPECT_TRUE(archive->Exists(u"TITLE")) << "a directory entry is found by its name too";
        EXPECT_FALSE(archive->Exists(u"bg.png")) << "bg.png is not at the root";
        EXPECT_FALSE(archive->Exists(u"title/nothing.png"));
        EXPECT_FALSE(archive->OpenFile(u"nothing/bg.png"));
        EXPECT_FALSE(archive->IsCompressed(u"x.png"));
    }
}

TEST(SafLookup, DotSlashIsTheRootOnlyInVersion6) {
    ScratchFolder folder;
    Ref<IArchive> v5(OpenWritten(folder, WithSmallTreeData(Saf5Index(SmallTree(), false))));
    EXPECT_FALSE(v5->Exists(u"./x.png"));
    // The first archive is still open on its own "test.saf", so the second one needs another
    // folder.
    ScratchFolder folder6;
    Ref<IArchive> v6(OpenWritten(folder6, WithSmallTreeData(Saf6Index(SmallTree(), 0))));
    EXPECT_TRUE(v6->Exists(u"./x.png"));
    EXPECT_TRUE(v6->Exists(u".\\x.png"));
    // Only a directory part that is exactly "./" means the root. Here it is longer, so "." and
    // ".." are looked up as names, and no entry has them.
    EXPECT_FALSE(v6->Exists(u"./title/../x.png"));
}

TEST(SafLookup, FullWidthLatinLettersIgnoreCase) {
    ScratchFolder folder;
    // Names are kept in the archive in code page 932 and queried in UTF-16, so letter case has to
    // be compared after conversion, for double-byte letters as well.
    std::string upper = lib::Utf16ToCp932(u"ＴＩＴＬＥ.png");
    std::vector<RawEntry> entries = {{"", true, 1, 0, 1}, {upper, false, 1, 3, 0}};
    Ref<IArchive> archive(OpenWritten(folder, [&] {
        auto file = Saf6Index(entries, 0);
        PutAt(file, 2048, Bytes("abc"));
        return file;
    }()));
    EXPECT_EQ(ReadAll(archive.get(), u"ｔｉｔｌｅ.PNG"), "abc");
    EXPECT_FALSE(archive->Exists(u"title.png")) << "full-width letters are not ASCII letters";
}

TEST(SafLookup, Version5NamesRunToSpaceOrNulOrAllTwentyBytes) {
    ScratchFolder folder;
    std::vector<RawEntry> entries = {{"", true, 1, 0, 3},
                                     {"ABCDEFGHIJKLMNOPQRST", false, 1, 4, 0},
                                     {"ABC                 ", false, 2, 3, 0},
                                     {"nul\0tail", false, 3, 2, 0}};
    // The literal in the list above ends at its NUL, so the name is set again with its length: 3
    // letters, the NUL and 4 more make 8 bytes. The reader must drop what follows the NUL.
    entries[3].name = std::string("nul\0tail", 8);
    auto file = Saf5Index(entries, false);
    PutAt(file, 2048, Bytes("full"));
    PutAt(file, 4096, Bytes("abc"));
    PutAt(file, 6144, Bytes("nu"));
    Ref<IArchive> archive(OpenWritten(folder, file));
    // This name fills all 20 bytes and has no terminator, so the reader has to stop at the field's
    // width.
    EXPECT_EQ(ReadAll(archive.get(), u"abcdefghijklmnopqrst"), "full");
    EXPECT_EQ(ReadAll(archive.get(), u"ABC"), "abc");
    // The stored name ends before its first space, so a query with a trailing space does not
    // match.
    EXPECT_FALSE(archive->Exists(u"ABC "));
    EXPECT_EQ(ReadAll(archive.get(), u"nul"), "nu");
}

TEST(SafLookup, AFileEntryOnThePathIsDescendedLikeADirectory) {
    ScratchFolder folder;
    // "f" is a file whose first field is 2 and whose unpacked-size field is 1: as a
    // directory it is the range of entry 2.
    std::vector<RawEntry> entries = {{"", true, 1, 0, 1}, {"f", false, 2, 1, 1}, {"g", false, 3, 1, 0}};
    Ref<IArchive> archive(OpenWritten(folder, Saf6Index(entries, 0)));
    EXPECT_TRUE(archive->Exists(u"f/g"));
    // The root's range holds only entry 1, so "g" can be reached through "f" alone.
    EXPECT_FALSE(archive->Exists(u"g"));
}

TEST(SafLookup, RangesAndNameOffsetsOutsideTheIndexNameNothing) {
    ScratchFolder folder;
    std::vector<RawEntry> entries = {{"", true, 1, 0, 4},
                                     {"past", true, 3, 0, 9},        // 3 + 9 > 5 entries
                                     {"wrap", true, 0xFFFFFFFFu, 0, 2},
                                     {"lost", false, 1, 1, 0},       // its name offset is replaced
                                     {"ok", false, 1, 2, 0}};
    // These offsets replace the ones the helper would work out. The block starts with an empty
    // name at 0, then "past" at 1, "wrap" at 6 and "lost" at 11, which leaves "ok" at 16. Only the
    // offset of "lost" points outside the block.
    auto index = Saf6Index(entries, 0, {0, 1, 6, 0x7FFFFFF0u, 16});
    PutAt(index, 2048, Bytes("ok"));
    Ref<IArchive> archive(OpenWritten(folder, index));
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->Exists(u"past")) << "the entry itself is fine";
    EXPECT_FALSE(archive->Exists(u"past/ok"));
    // In 32 bits 0xFFFFFFFF + 2 wraps to 1 and would pass as a range within 5 entries, so the sum
    // has to be made in a wider type.
    EXPECT_FALSE(archive->Exists(u"wrap/ok"));
    EXPECT_FALSE(archive->Exists(u"lost"));
    // An entry without a usable name must not be found by an empty query either.
    EXPECT_FALSE(archive->Exists(u""));
    EXPECT_EQ(ReadAll(archive.get(), u"ok"), "ok");
    ArchiveFileList files;
    archive->EnumFiles(files);
    ASSERT_EQ(files.size(), 2u) << "the nameless entry is listed with an empty name, 'ok' with its own";
    EXPECT_EQ(std::u16string(files[1].path), u"ok");
}

TEST(SafLookup, EntriesSharingOneNameOffsetAllGetTheName) {
    // Forty entries name the same 10-byte string: their converted names together are far
    // longer than the names block they come from.
    std::vector<RawEntry> entries = {{"", true, 1, 0, 40}};
    std::vector<uint32_t> offsets = {0};
    for (int i = 0; i < 40; ++i) {
        // Only the first entry adds its text, at offset 1, and the others point at it. The
        // converted names need 40 * 10 = 400 characters, so a buffer sized by the names block
        // would be too small.
        entries.push_back({i == 0 ? "sharedname" : "", false, 1, 2, 0});
        offsets.push_back(1);
    }
    auto file = Saf6Index(entries, 0, offsets);
    PutAt(file, 2048, Bytes("ok"));
    ScratchFolder folder;
    Ref<IArchive> archive(OpenWritten(folder, file));
    ASSERT_TRUE(archive);
    EXPECT_EQ(ReadAll(archive.get(), u"SharedName"), "ok");
    ArchiveFileList files;
    archive->EnumFiles(files);
    ASSERT_EQ(files.size(), 40u);
    for (const auto& info : files) EXPECT_EQ(std::u16string(info.path), u"sharedname");
}

TEST(SafLookup, ScramblingChangesTheIndexAndDescramblingRestoresIt) {
    ScratchFolder folder;
    for (int version : {5, 6}) {
        auto plain = version == 5 ? Saf5Index(SmallTree(), false) : Saf6Index(SmallTree(), 0);
        // The two helpers take the setting differently: a bool for version 5, a flags value for
        // version 6.
        auto scrambled = version == 5 ? Saf5Index(SmallTree(), true) : Saf6Index(SmallTree(), saf::kFlagScrambled);
        Ref<IArchive> a(OpenWritten(folder, WithSmallTreeData(scrambled)));
        EXPECT_EQ(ReadAll(a.get(), u"title/bg.png"), "BG") << "version " << version;
        // The plain bytes with the flag set: the reader descrambles them into nonsense.
        plain[0] |= saf::kFlagScrambled;
        // The first archive is still open, so the altered one goes into a folder of its own.
        ScratchFolder other;
        Ref<IArchive> b(OpenWritten(other, WithSmallTreeData(plain)));
        // Nonsense may make the reader refuse the file or just fail to find the member; both count
        // as success.
        EXPECT_FALSE(b && b->Exists(u"title/bg.png")) << "version " << version;
    }
}

TEST(SafLookup, NestedArchiveLiesAtItsBase) {
    ScratchFolder folder;
    // Outer: "inner.saf" at sector 10 = byte 20480; the inner archive's member "m.txt" is
    // at its own sector 1, so at byte 20480 + 2048.
    auto outer = Saf6Index({{"", true, 1, 0, 1}, {"inner.saf", false, 10, 4096, 0}}, 0);
    // Byte 20480 is sector 10 of the outer file. Sectors inside the inner archive count from
    // there, so its sector 1 is byte 22528.
    PutAt(outer, 20480, Saf5Index({{"", true, 1, 0, 1}, {"m.txt", false, 1, 6, 0}}, false));
    PutAt(outer, 20480 + 2048, Bytes("nested"));
    fs::path path = folder / "outer.saf";
    WriteBytes(path, outer);
    Ref<IArchive> archive(CreateArchive6(path, 0));
    ASSERT_TRUE(archive);
    // The version-6 reader builds a version-6 reader for its members, so a version-5 inner
    // archive must be opened through CreateArchive5 at the member's offset.
    Ref<IArchive> wrongType(archive->OpenSubArchive(u"inner.saf"));
    // Either no archive or one that lacks the member is accepted, since the version-6 reader takes
    // the version-5 bytes for something else.
    EXPECT_FALSE(wrongType && wrongType->Exists(u"m.txt"));
    Ref<IArchive> inner(CreateArchive5(path, 20480));
    ASSERT_TRUE(inner);
    EXPECT_EQ(ReadAll(inner.get(), u"m.txt"), "nested");
    ArchiveFileList files;
    inner->EnumFiles(files);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].offset, 2048u) << "offsets are relative to the nested base";

    // Sector 999 is byte 2045952, while the file ends a few bytes after 22528.
    auto outer6 = Saf6Index({{"", true, 1, 0, 2}, {"inner.saf", false, 10, 4096, 0}, {"far.saf", false, 999, 1, 0}}, 0);
    // The inner index is scrambled and the outer one is not, so each archive has to be read by its
    // own flags.
    PutAt(outer6, 20480, Saf6Index({{"", true, 1, 0, 1}, {"m.txt", false, 1, 6, 0}}, saf::kFlagScrambled));
    PutAt(outer6, 20480 + 2048, Bytes("nested"));
    WriteBytes(path, outer6);
    Ref<IArchive> archive6(OpenArchive(path));
    Ref<IArchive> inner6(archive6->OpenSubArchive(u"INNER.saf"));
    ASSERT_TRUE(inner6);
    EXPECT_EQ(ReadAll(inner6.get(), u"m.txt"), "nested");
    EXPECT_FALSE(archive6->OpenSubArchive(u"far.saf")) << "a nested base outside the file";
    EXPECT_FALSE(archive6->OpenSubArchive(u"none.saf"));
}

TEST(SafLookup, EnumFilesListsFilesDepthFirstWithSlashes) {
    ScratchFolder folder;
    auto tree = SmallTree();
    tree[1].name = "ti";  // any separator in the listing is ours, not the archive's
    Ref<IArchive> archive(OpenWritten(folder, WithSmallTreeData(Saf6Index(tree, 0))));
    ArchiveFileList files(3);  // EnumFiles clears what was there
    ArchiveFileList& same = archive->EnumFiles(files);
    EXPECT_EQ(&same, &files);
    std::vector<std::u16string> paths;
    for (const auto& file : files) paths.push_back(file.path);
    // The order is that of the index, not of the alphabet: "x.png" comes before "readme.txt", and
    // the files of "ti" stand where the directory does.
    EXPECT_EQ(paths, (std::vector<std::u16string>{u"ti/bg.png", u"ti/Face.png", u"x.png", u"readme.txt"}));
    EXPECT_EQ(files[0].size, 2u);
    EXPECT_EQ(files[0].offset, 3u * 2048);
}

TEST(SafLookup, EnumFilesCutsLongPathsAndSurvivesLoops) {
    ScratchFolder folder;
    // "loop" contains itself; "a...": a 300-character name.
    std::vector<RawEntry> entries = {{"", true, 1, 0, 2}, {"loop", true, 1, 0, 2}, {std::string(300, 'a'), false, 1, 1, 0}};
    Ref<IArchive> archive(OpenWritten(folder, Saf6Index(entries, 0)));
    ArchiveFileList files;
    archive->EnumFiles(files);
    // The loop is entered once; the walk stops after as many visits as there are entries.
    ASSERT_EQ(files.size(), 1u);
    std::u16string path = files[0].path;
    // "loop/" and the name together have 5 + 300 = 305 characters, and the listing keeps the first
    // 259. The long name is in the root's range as well, yet it is listed once, below "loop".
    EXPECT_EQ(path.size(), 259u);
    EXPECT_EQ(path.substr(0, 6), u"loop/a");
}

TEST(SafLookup, UnknownVersionRaisesTheAssertionAndOpensNothing) {
    ScratchFolder folder;
    AssertRecorder recorder;
    // The second byte holds the version, here 7.
    WriteBytes(folder / "seven.saf", {0x00, 0x07, 0, 0});
    EXPECT_FALSE(OpenArchive(folder / "seven.saf"));
    ASSERT_EQ(AssertRecorder::Failures().size(), 1u);
    EXPECT_EQ(AssertRecorder::Failures()[0].expression, "(\"未対応のSAF形式\",0)");
    EXPECT_EQ(AssertRecorder::Failures()[0].file, "archive");
    EXPECT_EQ(AssertRecorder::Failures()[0].line, 1792);
    EXPECT_FALSE(OpenArchive(folder / "missing.saf"));
    WriteBytes(folder / "short.saf", {0x00});
    EXPECT_FALSE(OpenArchive(folder / "short.saf"));
    // A missing file and one too short to hold a version byte fail quietly; the count is still the
    // one from the unknown version.
    EXPECT_EQ(AssertRecorder::Failures().size(), 1u);
}

TEST(SafLookup, TruncatedIndexesOpenNothing) {
    ScratchFolder folder;
    auto v5 = Saf5Index(SmallTree(), false);
    // One missing byte is enough to make the index incomplete.
    v5.resize(v5.size() - 1);
    WriteBytes(folder / "a.saf", v5);
    EXPECT_FALSE(CreateArchive5(folder / "a.saf", 0));
    auto v6 = Saf6Index(SmallTree(), 0);
    // The four bytes at offset 4 give the size of the names block. The value is close to the
    // 32-bit limit, so adding it to another size in 32 bits could wrap to something that looks
    // small.
    saf::WriteLe32(v6.data() + 4, 0xFFFFFFF0u);  // a names block far larger than the file
    WriteBytes(folder / "b.saf", v6);
    EXPECT_FALSE(CreateArchive6(folder / "b.saf", 0));
    // Here the base itself lies far beyond the end of the file, so there is no header to read.
    EXPECT_FALSE(CreateArchive6(folder / "b.saf", 0xFFFFFFFFu));
}

// The reference the name table must agree with: the scan of each range in index order.
int64_t LinearFind(const saf::SafIndex& index, std::u16string_view path, saf::DotDirectory dot) {
    // Entry 0 is the root and gives the first range, so an empty index has to be answered before
    // it is touched.
    if (index.Count() == 0) return -1;
    size_t split = path.find_last_of(u"/\\");
    // The directory part keeps its last separator, so every component in it ends with one and the
    // loop below needs no special case for the last. "title/bg.png" splits into "title/" and
    // "bg.png".
    std::u16string_view dir = split == path.npos ? u"" : path.substr(0, split + 1);
    std::u16string_view name = split == path.npos ? path : path.substr(split + 1);
    if (dot == saf::DotDirectory::IsRoot && dir.size() == 2 && dir[0] == u'.') dir = {};
    // 64-bit values keep first + count from wrapping, so a range beyond the index is recognised in
    // scan.
    uint64_t first = index.Entry(0).first, count = index.Entry(0).unpackedSize;
    // first and count are captured by reference, so each call searches the range the walk has
    // reached by then. The first match in index order wins when names repeat.
    auto scan = [&](std::u16string_view component) -> int64_t {
        if (first + count > index.Count()) return -1;
        for (uint64_t i = first; i < first + count; ++i)
            if (index.Entry(i).hasName && saf::NamesEqualIgnoringCase(index.Name(i), component)) return i;
        return -1;
    };
    size_t start = 0;
    for (size_t i = 0; i < dir.size(); ++i) {
        if (dir[i] != u'/' && dir[i] != u'\\') continue;
        int64_t match = scan(dir.substr(start, i - start));
        if (match < 0) return -1;
        // The match's fields become the next range without asking whether it is a directory, as
        // the test with a file on the path expects.
        first = index.Entry(match).first;
        count = index.Entry(match).unpackedSize;
        start = i + 1;
    }
    return scan(name);
}

TEST(SafLookup, NameTableAgreesWithTheRangeScanOnRandomIndexes) {
    std::mt19937 random(12345);
    // There are few names and several differ only in letter case, so most ranges hold duplicates
    // and the table has to pick the same one as the scan.
    const std::vector<std::string> names = {"a", "A", "b", "B", "c", "ab", "Ab", "aB"};
    const std::vector<std::u16string> queries = {u"a", u"b", u"ab", u"c", u"A/b", u"a/a", u"b/AB/c",
                                                 u"./a", u"a\\c", u"x", u"", u"/a"};
    for (int round = 0; round < 300; ++round) {
        saf::SafIndex index;
        uint32_t count = 1 + random() % 24;
        for (uint32_t i = 0; i < count; ++i) {
            const std::string& name = names[random() % names.size()];
            // The range values go up to count + 1 and count, so some ranges fit, some overlap or
            // contain their own entry, and some run past the end. Entry 0 is random as well, so
            // even the root's range can be invalid.
            index.Add(name, i != 0 && random() % 8 != 0, random() % (count + 2), 0, random() % (count + 1), random() % 2);
        }
        // Finish comes after the last Add and before the first Find, once the set of entries is
        // complete.
        index.Finish();
        // Each query runs in both dot modes; "./a" is where they part, as the root's "a" in one
        // and a component named "." in the other. The seed is fixed, so the round number in a
        // failure message leads back to the same index.
        for (const auto& query : queries)
            for (auto dot : {saf::DotDirectory::IsRoot, saf::DotDirectory::IsComponent})
                ASSERT_EQ(index.Find(query, dot), LinearFind(index, query, dot))
                    << "round " << round << " query " << lib::Utf16ToUtf8(query);
    }
}

}  // namespace
