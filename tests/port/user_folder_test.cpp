// The --user-dir folder and the one-instance lock, checked against a second tamsel process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "port/port.h"

namespace {

// Named for this process too: the tests of several checkouts on one machine may run at once.
std::filesystem::path TempFolder(const char* name) {
    auto folder = std::filesystem::temp_directory_path() /
                  (std::string("tamsel-port-test-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    return folder;
}

// Exit code of a headless tamsel run of one frame on `folder`, playing the small test game
// (made by make_test_game beside the folder); the shell writes the code to a file beside
// the folder, which keeps this test free of the wait-status macros.
int RunSecondInstance(const std::filesystem::path& folder) {
    std::filesystem::path result = folder.string() + ".exit";
    std::filesystem::path game = folder.string() + ".game";
    std::string command = std::string(TAMSEL_BINARY_DIR "/tests/make_test_game '") + game.string() + "' && " +
                          TAMSEL_BINARY_DIR "/tamsel --headless --max-frames 1 --game '" + game.string() +
                          "' --user-dir '" + folder.string() + "' 2>/dev/null; echo $? > '" + result.string() + "'";
    if (std::system(command.c_str()) != 0) return -1;
    int code = -1;
    std::ifstream(result) >> code;
    std::filesystem::remove(result);
    std::filesystem::remove_all(game);
    return code;
}

}  // namespace

TEST(UserFolderTest, OverrideIsMadeAndEndsInSlash) {
    auto folder = TempFolder("made") / "deeper" / "still";
    ASSERT_TRUE(port::Start({port::BackendKind::Headless, folder.string()}));
    EXPECT_EQ(port::UserFolder(), folder.string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    port::Stop();
    std::filesystem::remove_all(folder.parent_path().parent_path());
}

TEST(UserFolderTest, OverrideThatCannotBeMadeGivesNoFolder) {
    auto file = TempFolder("file");
    std::filesystem::create_directories(file.parent_path());
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    ASSERT_TRUE(port::Start({port::BackendKind::Headless, (file / "sub").string()}));
    EXPECT_EQ(port::UserFolder(), "");
    EXPECT_TRUE(port::AcquireInstanceLock()) << "no folder, no lock to contend for";
    port::Stop();
    std::filesystem::remove(file);
}

TEST(UserFolderTest, SecondInstanceSeesTheLockUntilStop) {
    auto folder = TempFolder("lock");
    ASSERT_TRUE(port::Start({port::BackendKind::Headless, folder.string()}));
    ASSERT_TRUE(port::AcquireInstanceLock());
    EXPECT_TRUE(port::AcquireInstanceLock()) << "taking it again in the holder is harmless";
    EXPECT_EQ(RunSecondInstance(folder), 0) << "a second instance leaves at once with 0";
    port::Stop();
    EXPECT_EQ(RunSecondInstance(folder), 3) << "with the lock gone it runs to its frame limit";
    std::filesystem::remove_all(folder);
}
