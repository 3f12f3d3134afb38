// The real program and its settings file: a first start writes every key, what the file
// says is read and written back, "Options" acts like the command line, and a response file
// that cannot be read is reported before anything starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../common/scratch_folder.h"
#include "../common/test_game.h"

namespace {

namespace fs = std::filesystem;

// Starts the built program through the shell and judges it from outside: by its exit code, its
// error output and the tamsel.ini it leaves behind. Each test has a scratch folder with a
// generated game and a user folder, may write an ini there, then calls Run and reads the results
// with Slurp. Runs of one test share that folder, so the ini left by one run is the input of the
// next unless the test rewrites it.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SettingsEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_base / "user");
        test_game::WriteTestGame(m_base / "game");
    }

    // Runs the headless test game for a few frames in the test's user folder; the exit code.
    int Run(const std::string& args = "") {
        // The quotes keep a path with spaces in one piece, while `args` goes in bare so that it
        // can hold several options. Each run replaces the err file, so Err() shows the latest run
        // alone.
        const std::string command = std::string(TAMSEL_BINARY_DIR "/tamsel --headless --max-frames 3 --user-dir '") +
                                    (m_base / "user").string() + "' --game '" + (m_base / "game").string() +
                                    "' --trace '" + (m_base / "trace").string() + "' " +
                                    args + " >/dev/null 2>'" + (m_base / "err").string() + "'";
        const int status = std::system(command.c_str());
        // -1 stands for a run without a normal exit status and cannot equal a code the tests
        // expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path Ini() const { return m_base / "user" / "tamsel.ini"; }
    std::string Err() const { return Slurp(m_base / "err"); }

    testing_common::ScratchFolder m_scratch;
    // Bound to m_scratch, so it must stay declared after it: members are initialised in the order
    // of declaration.
    const fs::path& m_base = m_scratch.Path();
};

TEST_F(SettingsEntryTest, AFirstStartWritesEveryKeyAtTheEnd) {
    ASSERT_FALSE(fs::exists(Ini()));
    EXPECT_EQ(Run(), 3) << Err();
    const std::string ini = Slurp(Ini());
    // The newline added to each key below makes the value end there: MainVolume=50 would not match
    // MainVolume=500.
    for (const char* key : {"FullScreen=0", "DisplaySpeed=0", "TextSkip1=1", "TextSkip2=1", "BaseColor=64,64,240,160",
                            "FontName=ＭＳ 明朝", "EnableVoice=1", "EnableBgm=1", "EnableSe=1", "MainVolume=50",
                            "BgmVolume=50", "VoiceVolume=50", "SeVolume=50", "SkipFrame=1", "RefreshRate=0",
                            "SoundFreq=0", "SoundPriority=0", "StreamSize=4", "MessageWait=2", "MessageSkip=3"})
        EXPECT_NE(ini.find(std::string(key) + "\n"), std::string::npos) << key << " in\n" << ini;
    EXPECT_EQ(ini.find("Options"), std::string::npos) << ini;
}

TEST_F(SettingsEntryTest, TheFileIsReadAndWrittenBack) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Run starts. Out of these values, -5 comes back as 0 and a SkipFrame of -1 as 1.
    std::ofstream(Ini()) << "[tamsel]\nMessageWait=3\nMainVolume=-5\nSkipFrame=-1\nFullScreen=yes\n"
                            "Options=-W -A\n";
    EXPECT_EQ(Run(), 3) << Err();
    const std::string ini = Slurp(Ini());
    for (const char* key : {"MessageWait=3\n", "MainVolume=0\n", "SkipFrame=1\n", "FullScreen=0\n", "Options=-W -A\n"})
        EXPECT_NE(ini.find(key), std::string::npos) << key << " in\n" << ini;
}

TEST_F(SettingsEntryTest, OptionsOfTheFileActLikeTheCommandLine) {
    std::ofstream(Ini()) << "[tamsel]\nFullScreen=1\n";
    EXPECT_EQ(Run(), 3) << Err();
    EXPECT_NE(Slurp(Ini()).find("FullScreen=1\n"), std::string::npos) << "a full-screen run ends full screen";
    std::ofstream(Ini()) << "[tamsel]\nFullScreen=1\nOptions=-A -W\n";
    EXPECT_EQ(Run(), 3) << Err();
    EXPECT_NE(Slurp(Ini()).find("FullScreen=0\n"), std::string::npos) << "-W of Options: " << Slurp(Ini());
    // The run before left FullScreen=0 and its Options line in the file. Writing it anew removes
    // both, so only the command line can turn full screen off here.
    std::ofstream(Ini()) << "[tamsel]\nFullScreen=1\n";
    EXPECT_EQ(Run("-A -W"), 3) << Err();
    EXPECT_NE(Slurp(Ini()).find("FullScreen=0\n"), std::string::npos) << "-W of the command line";
}

TEST_F(SettingsEntryTest, AResponseFileThatCannotBeReadIsShownInABox) {
    // Headless, nobody answers the box: the run ends naming it (an answered box ends with 1).
    const std::string missing = (m_base / "missing.rsp").string();
    EXPECT_EQ(Run("@" + missing), 2);
    EXPECT_NE(Err().find("title \"Error\", text \"File not found '" + missing + "'\""), std::string::npos) << Err();
    std::ofstream(Ini()) << "[tamsel]\nOptions=@" << missing << "\n";
    EXPECT_EQ(Run(), 2);
    EXPECT_NE(Err().find("title \"Error\", text \"File not found '" + missing + "'\""), std::string::npos) << Err();
}

}  // namespace
