// The program entry as a user meets it: the options, the exit codes and the headless run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Outcome {
    int exitCode;
    std::string out, err;
};

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs tamsel with `args` in a shell; the shell writes the exit code and both outputs to
// files beside a scratch user folder.
Outcome Tamsel(const std::string& args) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    auto base = std::filesystem::temp_directory_path() / ("tamsel-entry-test-" + name);
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    std::string command = std::string(TAMSEL_BINARY_DIR "/tamsel --user-dir '") + (base / "user").string() +
                          "' " + args + " >'" + (base / "out").string() + "' 2>'" +
                          (base / "err").string() + "'; echo $? >'" + (base / "code").string() + "'";
    Outcome run{-1, {}, {}};
    if (std::system(command.c_str()) != 0) return run;
    std::ifstream(base / "code") >> run.exitCode;
    run.out = Slurp(base / "out");
    run.err = Slurp(base / "err");
    std::filesystem::remove_all(base);
    return run;
}

}  // namespace

TEST(EntryTest, HeadlessRunStopsAtTheFrameLimitWithCodeThree) {
    Outcome run = Tamsel("--headless --max-frames 600");
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("tamsel: stopped after 600 frames\n"), std::string::npos) << run.err;
}

// An input script driving the real program: a menu command, the close question answered
// no and then yes, all in the trace; a malformed script stops before the run.
TEST(EntryTest, InputScriptAndTrace) {
    auto dir = std::filesystem::temp_directory_path() / "tamsel-entry-test-script";
    std::filesystem::create_directories(dir);
    std::string script = (dir / "in.txt").string();
    std::string trace = (dir / "trace.jsonl").string();
    std::ofstream(script) << "sync\nclick 10 10\nsync\nmenu 40003\nsync\nanswer no\nclose\n"
                             "sync\nanswer yes\nclose\n";
    Outcome run = Tamsel("--headless --input '" + script + "' --trace '" + trace + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string lines = Slurp(trace);
    for (const char* event : {R"({"ev":"menu","frame":2,"id":40003})",
                              R"("title":"終了","text":"終了してもよろしいですか？","answer":"no"})",
                              R"("answer":"yes"})", R"({"ev":"quit","frame":)"}) {
        EXPECT_NE(lines.find(event), std::string::npos) << event << " in\n" << lines;
    }
    std::ofstream(script) << "sync\nclick 10\n";
    Outcome bad = Tamsel("--headless --input '" + script + "'");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find(script + ":2: click takes no argument or X Y"), std::string::npos) << bad.err;
    std::filesystem::remove_all(dir);
}

TEST(EntryTest, VersionAndHelpPrintAndSucceed) {
    Outcome version = Tamsel("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("tamsel ", 0), 0u) << version.out;
    Outcome help = Tamsel("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"-A", "-D2", "-M", "-S", "-W", "--SELDRIVER", "@FILE", "--headless", "--user-dir",
                               "--game", "--input", "--trace", "--record", "--max-frames", "--version", "--help"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST(EntryTest, TheGamesOwnLetterOptionsAreAccepted) {
    EXPECT_EQ(Tamsel("-A -D2 -m -S -W --SELDRIVER --headless --max-frames 2").exitCode, 3);
}

TEST(EntryTest, UserFolderThatCannotBeMadeIsReportedInABox) {
    // The box comes up headless with no answer queued: the run ends naming it.
    auto file = std::filesystem::temp_directory_path() / "tamsel-entry-test-not-a-folder";
    std::ofstream(file) << "x";
    Outcome outcome = Tamsel("--headless --user-dir '" + (file / "save").string() + "'");
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.err.find("title \"エラー\", text \"Error: 無効なディレクトリ名です。(" + (file / "save").string() + ")\""),
              std::string::npos)
        << outcome.err;
    std::filesystem::remove(file);
}

TEST(EntryTest, BadCommandLinesAreRefusedWithCodeTwo) {
    struct Case {
        const char* args;
        const char* message;
    };
    for (Case c : {Case{"--no-such-option", "unknown option '--no-such-option'"},
                   Case{"--headless --max-frames", "--max-frames needs a value"},
                   Case{"--headless --max-frames ten", "--max-frames wants a count, not 'ten'"},
                   Case{"--input x.txt", "--input needs --headless"}}) {
        Outcome run = Tamsel(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
    }
}
