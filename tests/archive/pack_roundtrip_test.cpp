// saftool's writer against the readers: every version, scrambling and packing, with
// members on both zlib paths, nested archives and code page 932 names; and the writer's
// own checks.
#include <algorithm>
#include <random>
#include <tuple>

#include "archive/saf_writer.h"
#include "archive_fixture.h"
#include "lib/text.h"

using namespace archive_test;

namespace {

// Writes folders to disk, packs them with saf::PackFolder and reads the result back through
// OpenArchive, comparing content, listing and file size. The round-trip tests run once for each
// listed combination of version, scrambling and packing, and two plain tests check repeatable
// output and refused names. The generated contents use fixed seeds and are chosen by how well they
// pack, since that decides whether a member is stored or packed and which zlib path it takes. Each
// test works in its own scratch folder, with "in" as the source tree and an archive file beside
// it.
std::string HalfCompressible(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    // Sixteen letters carry four bits each, so a packer can bring the text down to about half its
    // size but hardly further.
    for (auto& b : bytes) b = static_cast<char>('a' + random() % 16);
    return bytes;
}

std::string Noise(size_t size) {
    std::mt19937 random(77);
    std::string bytes(size, '\0');
    // All 256 byte values are equally likely, which leaves a packer nothing to gain.
    for (auto& b : bytes) b = static_cast<char>(random());
    return bytes;
}

using Combination = std::tuple<int, bool, saf::Packing>;

// A tree to pack: path (UTF-8, below the packed folder) and content.
using Tree = std::vector<std::pair<std::string, std::string>>;

// Packs `files` with the combination and checks that every member reads back and that
// the file reaches the end of the last member's sector (the reader refuses a member that
// lies past the end, even an empty one).
void ExpectRoundTrip(const ScratchFolder& folder, const Tree& files, const saf::PackOptions& options,
                     const std::string& what) {
    // Several trees pass through the same scratch folder, and files left from the one before would
    // be packed again and upset the count.
    fs::remove_all(folder / "in");
    for (const auto& [path, content] : files) WriteText(folder / ("in/" + path), content);
    saf::PackFolder(folder / "in", folder / "out.saf", options);
    Ref<IArchive> archive(OpenArchive(folder / "out.saf"));
    ASSERT_TRUE(archive) << what;
    for (const auto& [path, content] : files)
        EXPECT_EQ(ReadAll(archive.get(), lib::Utf8ToUtf16(path)), content) << what << ": " << path;
    ArchiveFileList listed;
    archive->EnumFiles(listed);
    // The count is checked besides the contents, so a member that nobody asked for is noticed too.
    ASSERT_EQ(listed.size(), files.size()) << what;
    uint64_t end = 0;
    // Rounds the member's end up to a whole sector. Nine bytes at offset 2048 give (2048 + 9 +
    // 2047) / 2048 = 2 sectors, so 4096. An empty member at 4096 also gives 4096: it adds no
    // sector, but its offset still has to lie within the file.
    for (const auto& info : listed) end = std::max(end, (info.offset + info.size + 2047) / 2048 * 2048);
    EXPECT_EQ(fs::file_size(folder / "out.saf"), end) << what << ": the file ends with the last member's sector";
}

class PackRoundTrip : public ::testing::TestWithParam<Combination> {};

TEST_P(PackRoundTrip, EmptyMembersReadBackWhereverTheySort) {
    auto [version, scramble, packing] = GetParam();
    ScratchFolder folder;
    // In the first tree no member has any bytes, so the expected file size comes from the offsets
    // of empty members alone.
    const std::pair<const char*, Tree> trees[] = {
        {"only empty files", {{"a.txt", ""}, {"b.txt", ""}}},
        {"an empty file sorting last", {{"a.txt", "some text"}, {"z.txt", ""}}},
        {"an empty file last in a subfolder", {{"sub/a.txt", "x"}, {"sub/b.txt", ""}, {"c.txt", "c"}}},
    };
    for (const auto& [what, files] : trees) ExpectRoundTrip(folder, files, {version, scramble, packing}, what);
}


TEST_P(PackRoundTrip, ReadersGiveBackEveryFile) {
    auto [version, scramble, packing] = GetParam();
    ScratchFolder folder;
    const Tree files = {
        {"readme.txt", "hello\n"},
        {"empty.bin", ""},
        {"title/big.txt", HalfCompressible(600000, 1)},      // packs to well over 128 KiB
        {"title/mid.txt", HalfCompressible(100000, 2)},      // packs to under 128 KiB
        {"title/noise.bin", Noise(5000)},                    // never smaller when packed
        {"bg/bg_背景01.png", HalfCompressible(3000, 3)},
        {"bg/deep/er/x.png", "x"},
    };
    for (const auto& [path, content] : files) WriteText(folder / ("in/" + path), content);
    // The folder holds no file, so it must not show up in the listing checked below.
    fs::create_directories(folder / "in/emptydir");
    WriteText(folder / "inner/m.txt", "nested member");
    // The inner archive gets the outer one's version because a reader opens nested archives with a
    // reader of its own version. Its packing is fixed to zlib, which both versions can hold.
    saf::PackFolder(folder / "inner", folder / "in/inner.saf", {version, scramble, saf::Packing::Zlib});

    saf::PackFolder(folder / "in", folder / "out.saf", {version, scramble, packing});
    Ref<IArchive> archive(OpenArchive(folder / "out.saf"));
    ASSERT_TRUE(archive);
    for (const auto& [path, content] : files) {
        std::u16string member = lib::Utf8ToUtf16(path);
        EXPECT_EQ(ReadAll(archive.get(), member), content) << path;
        // The limit of 100 only separates the tiny files of this tree, of at most 6 bytes, from
        // the large ones, of at least 3000. Tiny files and noise are expected to be stored
        // whatever the packing.
        bool packable = packing != saf::Packing::Store && content.size() > 100 && path != "title/noise.bin";
        EXPECT_EQ(archive->IsCompressed(member), packable) << path;
    }
    if (packing == saf::Packing::Zlib) {
        Ref<IArchiveFile> big(archive->OpenFile(u"title/big.txt"));
        Ref<IArchiveFile> mid(archive->OpenFile(u"title/mid.txt"));
        // OpenFile gives the member as it lies in the archive, so GetSize is the packed size here.
        // At about half, 600000 bytes become some 300000 and 100000 become some 50000, one on each
        // side of 131072.
        EXPECT_GE(big->GetSize(), 131072u) << "the chunked zlib path is exercised";
        EXPECT_LT(mid->GetSize(), 131072u) << "the single-call zlib path is exercised";
    }

    ArchiveFileList listed;
    archive->EnumFiles(listed);
    std::vector<std::string> paths;
    for (const auto& info : listed) {
        paths.push_back(lib::Utf16ToUtf8(info.path));
        EXPECT_EQ(info.offset % 2048, 0u);
    }
    // Folders are sorted among the files and their content is listed in their place, so "bg" comes
    // before "empty.bin" and "title" comes last.
    EXPECT_EQ(paths, (std::vector<std::string>{"bg/bg_背景01.png", "bg/deep/er/x.png", "empty.bin", "inner.saf",
                                               "readme.txt", "title/big.txt", "title/mid.txt", "title/noise.bin"}))
        << "names sorted, listed depth first";

    // A nested archive is read in place at an offset of the outer file, which works only while its
    // bytes are stored unpacked.
    EXPECT_FALSE(archive->IsCompressed(u"inner.saf")) << ".saf members are always stored";
    Ref<IArchive> inner(archive->OpenSubArchive(u"inner.saf"));
    ASSERT_TRUE(inner);
    EXPECT_EQ(ReadAll(inner.get(), u"m.txt"), "nested member");
}

std::string CombinationName(const ::testing::TestParamInfo<Combination>& info) {
    auto [version, scramble, packing] = info.param;
    // The array is indexed with the enum's value, so its order must follow saf::Packing.
    // Googletest accepts only letters, digits and underscores in these names; version 6,
    // scrambled, with LZSS becomes "V6ScrambledLzss".
    const char* packings[] = {"Zlib", "Lzss", "Store"};
    return "V" + std::to_string(version) + (scramble ? "Scrambled" : "Plain") + packings[static_cast<int>(packing)];
}

// Version 5 with LZSS is left out because the writer refuses that pair.
INSTANTIATE_TEST_SUITE_P(
    AllCombinations, PackRoundTrip,
    ::testing::Values(Combination{5, false, saf::Packing::Zlib}, Combination{5, true, saf::Packing::Zlib},
                      Combination{5, false, saf::Packing::Store}, Combination{5, true, saf::Packing::Store},
                      Combination{6, false, saf::Packing::Zlib}, Combination{6, true, saf::Packing::Zlib},
                      Combination{6, false, saf::Packing::Lzss}, Combination{6, true, saf::Packing::Lzss},
                      Combination{6, false, saf::Packing::Store}, Combination{6, true, saf::Packing::Store}),
    CombinationName);

TEST(PackFolder, OutputIsReproducible) {
    ScratchFolder folder;
    WriteText(folder / "in/b.txt", HalfCompressible(10000, 4));
    WriteText(folder / "in/a/c.txt", "c");
    saf::PackFolder(folder / "in", folder / "one.saf", {6, true, saf::Packing::Lzss});
    saf::PackFolder(folder / "in", folder / "two.saf", {6, true, saf::Packing::Lzss});
    std::ifstream one(folder / "one.saf", std::ios::binary), two(folder / "two.saf", std::ios::binary);
    std::string a((std::istreambuf_iterator<char>(one)), {}), b((std::istreambuf_iterator<char>(two)), {});
    // Two files that could not be read would both give empty strings and pass the comparison
    // below.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_FALSE(fs::exists(folder / "one.saf.part")) << "the partial file is renamed when complete";
}

TEST(PackFolder, RefusesWhatTheFormatCannotHold) {
    ScratchFolder folder;
    struct Case {
        std::string file;   // below "in/"
        saf::PackOptions options;
        std::string expected;   // part of the message
    };
    // All names but "ok.txt" are at fault themselves; that one is valid, so only its options can
    // cause the refusal. The first name has 25 bytes. The limits on length, spaces and the first
    // character are those of version 5, while the last two names are refused in version 6.
    const Case cases[] = {
        {"abcdefghijklmnopqrstu.txt", {5, false, saf::Packing::Zlib}, "abcdefghijklmnopqrstu.txt: a version-5 name holds at most 20 bytes"},
        {"with space.txt", {5, false, saf::Packing::Zlib}, "with space.txt: a version-5 name cannot hold a space"},
        {"背景.png", {5, false, saf::Packing::Zlib}, "背景.png: a version-5 name cannot begin"},
        {"ok.txt", {5, false, saf::Packing::Lzss}, "LZSS members need version 6"},
        {"\xF0\x9F\x98\x80.png", {6, false, saf::Packing::Zlib}, "cannot be written in code page 932"},
        {"back\\slash.txt", {6, false, saf::Packing::Zlib}, "back\\slash.txt: a name cannot hold a backslash"},
    };
    for (const Case& c : cases) {
        // The refused file of the previous case must go, or the writer could stop at it and report
        // the wrong name.
        fs::remove_all(folder / "in");
        WriteText(folder / ("in/" + c.file), "x");
        try {
            saf::PackFolder(folder / "in", folder / "out.saf", c.options);
            // Records the failure and goes on, so one wrongly accepted name does not hide the
            // cases after it.
            ADD_FAILURE() << c.file << " was packed";
        } catch (const saf::PackError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
    // Two names that differ only in letter case (full-width letters too): the second
    // could never be found, so the folder is refused.
    const std::pair<const char*, const char*> twins[] = {{"readme.txt", "README.txt"},
                                                         {"ｒｅａｄｍｅ.txt", "ＲＥＡＤＭＥ.txt"}};
    for (const auto& [one, two] : twins) {
        fs::remove_all(folder / "in");
        // Both names must exist side by side, so this needs a file system that tells upper from
        // lower case.
        WriteText(folder / "in/sub" / one, "a");
        WriteText(folder / "in/sub" / two, "b");
        try {
            saf::PackFolder(folder / "in", folder / "out.saf", {});
            ADD_FAILURE() << one << " and " << two << " were packed side by side";
        } catch (const saf::PackError& error) {
            EXPECT_NE(std::string(error.what()).find("differs from it only in letter case"), std::string::npos)
                << error.what();
        }
    }
    // Spaces and a 21-byte name are fine in version 6.
    fs::remove_all(folder / "in");
    WriteText(folder / "in/with space and a long name.txt", "ok");
    saf::PackFolder(folder / "in", folder / "out.saf", {});
    Ref<IArchive> archive(OpenArchive(folder / "out.saf"));
    EXPECT_EQ(ReadAll(archive.get(), u"WITH SPACE and a long name.txt"), "ok");
    // A double-byte character whose second byte is 0x5C ("ソ") holds no backslash.
    fs::remove_all(folder / "in");
    WriteText(folder / "in/ソ.txt", "so");
    // The check for a backslash has to look at characters: a search through the code page 932
    // bytes would find 0x5C and refuse this name.
    saf::PackFolder(folder / "in", folder / "out.saf", {});
    Ref<IArchive> katakana(OpenArchive(folder / "out.saf"));
    EXPECT_EQ(ReadAll(katakana.get(), u"ソ.txt"), "so");
}

}  // namespace
