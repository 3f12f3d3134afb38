// INI files as Windows reads them (case, blanks, comments, the first occurrence), the
// write-back that keeps the rest of the file, and the save that never leaves half a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "../common/scratch_folder.h"
#include "lib/ini_file.h"

namespace {

namespace fs = std::filesystem;

using lib::IniFile;

constexpr char kSample[] =
    "\xEF\xBB\xBF; settings\r\n"
    "orphan=before any section\r\n"
    "[Tamsel]\r\n"
    "  FullScreen =  1  \r\n"
    "  ; Volume=99\r\n"
    "Volume=40\r\n"
    "volume=70\r\n"
    "Empty=\r\n"
    "Font=\"ＭＳ 明朝\"\r\n"
    "Lone=\"half\r\n"
    "no equals sign\r\n"
    "Spaced Key = a = b\r\n"
    "\r\n"
    "[other]\r\n"
    "Volume=10\r\n"
    "[ TAMSEL ]\r\n"
    "Late=later section of the same name\r\n";

TEST(IniFile, ReadsAsWindowsDoes) {
    const IniFile ini = IniFile::Parse(kSample);
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"tamsel", "FullScreen", "1"},         // names ignore case, blanks trimmed
        {"TAMSEL", "fullscreen", "1"},
        {"tamsel", "Volume", "40"},            // the first occurrence wins; comments are not read
        {"tamsel", "Empty", ""},
        {"tamsel", "Font", "ＭＳ 明朝"},       // one pair of quotes removed
        {"tamsel", "Lone", "\"half"},
        {"tamsel", "Spaced Key", "a = b"},
        {"tamsel", "no equals sign", std::nullopt},
        {"tamsel", "orphan", std::nullopt},
        {"tamsel", "Late", std::nullopt},      // a second section of the name is not read
        {"other", "Volume", "10"},
        {"missing", "Volume", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ini.Get(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(IniFile, SetChangesAKeyWhereItIsAndAddsWhatIsMissing) {
    IniFile ini = IniFile::Parse("; kept\n[tamsel]\nA=1\nb=2\n\n; next\n[other]\nA=5\n");
    ini.Set("TAMSEL", "B", "20");
    ini.Set("tamsel", "C", "30");
    ini.Set("new", "D", "40");
    EXPECT_EQ(ini.Text(), "; kept\n[tamsel]\nA=1\nB=20\nC=30\n\n; next\n[other]\nA=5\n[new]\nD=40\n");
    EXPECT_EQ(IniFile::Parse(ini.Text()).Get("tamsel", "b"), "20");
    IniFile empty;
    empty.Set("tamsel", "A", "1");
    EXPECT_EQ(empty.Text(), "[tamsel]\nA=1\n");
}

class IniSaveTest : public ::testing::Test {
protected:
    std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    testing_common::ScratchFolder m_scratch;
    const fs::path& m_folder = m_scratch.Path();
};

TEST_F(IniSaveTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    const fs::path path = m_folder / "tamsel.ini";
    std::ofstream(path) << "[tamsel]\nA=1\n";
    IniFile ini = IniFile::Load(path);
    ini.Set("tamsel", "A", "2");
    ASSERT_TRUE(ini.Save(path));
    EXPECT_EQ(Read(path), "[tamsel]\nA=2\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
    EXPECT_FALSE(IniFile::Load(m_folder / "missing.ini").Get("tamsel", "A"));
}

TEST_F(IniSaveTest, AFailedWriteLeavesTheOldFile) {
    const fs::path path = m_folder / "tamsel.ini";
    std::ofstream(path) << "[tamsel]\nA=1\n";
    fs::create_directories(m_folder / "tamsel.ini.new");   // the temporary file cannot be made
    IniFile ini = IniFile::Load(path);
    ini.Set("tamsel", "A", "2");
    EXPECT_FALSE(ini.Save(path));
    EXPECT_EQ(Read(path), "[tamsel]\nA=1\n");
    EXPECT_FALSE(ini.Save(m_folder / "no-such-folder" / "tamsel.ini"));
}

TEST_F(IniSaveTest, AFullDiskLeavesTheOldFile) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // The temporary file is a link to a device that refuses every write.
    const fs::path path = m_folder / "tamsel.ini";
    std::ofstream(path) << "[tamsel]\nA=1\n";
    fs::create_symlink("/dev/full", m_folder / "tamsel.ini.new");
    IniFile ini = IniFile::Load(path);
    ini.Set("tamsel", "A", std::string(100000, 'x'));
    EXPECT_FALSE(ini.Save(path));
    EXPECT_EQ(Read(path), "[tamsel]\nA=1\n");
}

}  // namespace
