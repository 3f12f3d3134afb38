// The folder archive: paths stay inside the folder, letter case is matched like the
// packed archives, and the operations that have no meaning for a folder.
#include "archive_fixture.h"
#include "archive/saf_writer.h"
#include "lib/text.h"

using namespace archive_test;

namespace {

// Opens a plain folder as an archive and asks it the questions that packed archives answer. SetUp
// builds a real tree on disk but hands only its "data" subfolder to CreateDirArchive, so
// "secret.txt" lies one level above the archive's root, where an escaping path would find it.
// Every test gets a new tree and one archive reference, which TearDown gives back while the
// scratch folder still exists.
class DirArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteText(folder / "data/title/BackLog.png", "backlog");
        WriteText(folder / "data/readme.txt", "readme");
        WriteText(folder / "data/ＡＢＣ.txt", "fullwidth");
        WriteText(folder / "secret.txt", "outside");
        archive = CreateDirArchive(folder / "data");  // no trailing separator
        ASSERT_TRUE(archive);
    }
    void TearDown() override { SafeRelease(archive); }

    ScratchFolder folder;
    IArchive* archive = nullptr;
};

TEST_F(DirArchiveTest, ServesFilesBelowTheFolder) {
    EXPECT_EQ(ReadAll(archive, u"readme.txt"), "readme");
    EXPECT_EQ(ReadAll(archive, u"title/BackLog.png"), "backlog");
    EXPECT_EQ(ReadAll(archive, u"title\\BackLog.png"), "backlog");
    EXPECT_TRUE(archive->Exists(u"title")) << "a folder exists as an object";
    EXPECT_FALSE(archive->OpenFile(u"title")) << "but does not open as a file";
    EXPECT_FALSE(archive->IsCompressed(u"readme.txt"));
    EXPECT_FALSE(archive->Exists(u"nothing.txt"));
    // The list goes in with two entries, so an empty result shows that EnumFiles clears it even
    // though it lists nothing for a folder.
    ArchiveFileList files(2);
    EXPECT_TRUE(archive->EnumFiles(files).empty());
}

TEST_F(DirArchiveTest, LetterCaseIsIgnoredLikeInPackedArchives) {
    EXPECT_EQ(ReadAll(archive, u"TITLE/backlog.PNG"), "backlog");
    EXPECT_EQ(ReadAll(archive, u"ａｂｃ.TXT"), "fullwidth");
    EXPECT_FALSE(archive->Exists(u"abc.txt"));
}

TEST_F(DirArchiveTest, PathsNeverLeaveTheFolder) {
    // The last path would end at "readme.txt" inside the folder and is refused all the same.
    const std::u16string outside[] = {u"../secret.txt", u"title/../../secret.txt", u"..\\secret.txt",
                                      u"/etc/passwd", u"\\etc\\passwd", u"title/../readme.txt"};
    for (const auto& path : outside) {
        EXPECT_FALSE(archive->Exists(path)) << lib::Utf16ToUtf8(path);
        EXPECT_FALSE(archive->OpenFile(path)) << lib::Utf16ToUtf8(path);
        EXPECT_FALSE(archive->OpenCompressed(path)) << lib::Utf16ToUtf8(path);
    }
    // The explicit length of 15 keeps the text behind the NUL; a plain literal would end at
    // "readme.txt", which exists.
    EXPECT_FALSE(archive->Exists(std::u16string(u"readme.txt\0.png", 15))) << "an embedded NUL";
}

TEST_F(DirArchiveTest, NestedArchiveAndMissingFolder) {
    WriteText(folder / "pack/inner.txt", "inner");
    saf::PackFolder(folder / "pack", folder / "data/sub.saf", {});
    Ref<IArchive> nested(archive->OpenSubArchive(u"SUB.saf"));
    ASSERT_TRUE(nested);
    EXPECT_EQ(ReadAll(nested.get(), u"inner.txt"), "inner");
    EXPECT_FALSE(archive->OpenSubArchive(u"none.saf"));
    EXPECT_FALSE(CreateDirArchive(folder / "missing"));
    EXPECT_FALSE(CreateDirArchive(folder / "secret.txt"));
}

}  // namespace
