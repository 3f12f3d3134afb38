// The program entry as a user meets it: the options, the exit codes and the headless run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "../common/test_game.h"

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

// Runs tamsel with `args` in a shell, on the test game `game` (none: no --game); the shell
// writes the exit code and both outputs to files beside a scratch user folder.
Outcome Tamsel(const std::string& args, const std::optional<test_game::TestGame>& game = test_game::TestGame()) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    auto base = std::filesystem::temp_directory_path() / ("tamsel-entry-test-" + name);
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    std::string gameOption;
    if (game) {
        test_game::WriteTestGame(base / "game", *game);
        gameOption = "--game '" + (base / "game").string() + "' ";
    }
    std::string command = std::string(TAMSEL_BINARY_DIR "/tamsel --user-dir '") + (base / "user").string() +
                          "' " + gameOption + args + " >'" + (base / "out").string() + "' 2>'" +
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
// no and then yes, all in the trace; a malformed script stops before the run.  (The game
// waits for a first click at its start while no title screen is built in.)
TEST(EntryTest, InputScriptAndTrace) {
    auto dir = std::filesystem::temp_directory_path() / "tamsel-entry-test-script";
    std::filesystem::create_directories(dir);
    std::string script = (dir / "in.txt").string();
    std::string trace = (dir / "trace.jsonl").string();
    std::ofstream(script) << "sync\nmenu 40005\nsync\nanswer no\nclose\n"
                             "sync\nanswer yes\nclose\n";
    Outcome run = Tamsel("--headless --input '" + script + "' --trace '" + trace + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string lines = Slurp(trace);
    for (const char* event : {R"({"ev":"menu","frame":0,"id":40005})",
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

// The story of the test game from the first click to its end, and the program ending
// after it (there is no title screen to go back to).
TEST(EntryTest, TheStoryPlaysToItsEndAndTheProgramEnds) {
    auto dir = std::filesystem::temp_directory_path() / "tamsel-entry-test-story";
    std::filesystem::create_directories(dir);
    std::string script = (dir / "in.txt").string();
    std::string trace = (dir / "trace.jsonl").string();
    std::ofstream(script) << "sync\nclick 10 10\nframes 600\n";
    test_game::TestGame game;
    game.startScript = ".SFS hello\n.END\n";
    Outcome run = Tamsel("--headless --input '" + script + "' --trace '" + trace + "'", game);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string lines = Slurp(trace);
    for (const char* event : {R"("ev":"scenario","frame":0,"file":"_start.txt","mode":0})",
                              R"("ev":"scene","frame":)", R"("name":"HELLO"})", R"("ev":"ending","frame":)",
                              R"("roll":true})", R"("file":"_start.txt","mode":1})"}) {
        EXPECT_NE(lines.find(event), std::string::npos) << event << " in\n" << lines;
    }
    std::filesystem::remove_all(dir);
}

// Mend: a fatal error while the game runs is shown in the entry's box after the shutdown,
// and the program fails with code 1 (it ended with 0 after a diagnostic line).
TEST(EntryTest, AFatalErrorIsShownInABoxAndFails) {
    auto dir = std::filesystem::temp_directory_path() / "tamsel-entry-test-fatal";
    std::filesystem::create_directories(dir);
    std::string script = (dir / "in.txt").string();
    std::string trace = (dir / "trace.jsonl").string();
    std::ofstream(script) << "sync\nanswer ok\nclick 10 10\nframes 10\n";
    test_game::TestGame game;
    game.startScript = "テスト\n";
    Outcome run = Tamsel("--headless --input '" + script + "' --trace '" + trace + "'", game);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("_start.txt(2): Runtime Error: メッセージ: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Exception Error:\n    Type: 0\n  Source: _start.txt\n    Line: 2\n"), std::string::npos)
        << run.err;
    std::string lines = Slurp(trace);
    EXPECT_NE(lines.find(R"("title":"Orvessa 体験版 Exception Error","text":"Type: 0\r\nSource: _start.txt\r\nLine: 2\r\nPtr: )"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find(R"(Message: メッセージ: このコマンドはこのゲームではまだ使えません。","answer":"ok"})"),
              std::string::npos)
        << lines;
    std::filesystem::remove_all(dir);
}

// Mend: missing data is a box naming the folder searched, not a silent success.  (Headless
// the box comes before any frame, so no script can answer it: the run ends naming it.)
TEST(EntryTest, MissingDataIsReportedInABox) {
    Outcome run = Tamsel("--headless --game /nonexistent/tamsel-game", std::nullopt);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("title \"エラー\", text \"データがありません。\n/nonexistent/tamsel-game/system.saf\""),
              std::string::npos)
        << run.err;
}

TEST(EntryTest, VersionAndHelpPrintAndSucceed) {
    Outcome version = Tamsel("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("tamsel ", 0), 0u) << version.out;
    Outcome help = Tamsel("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--headless", "--user-dir", "--max-frames", "--version", "--help"})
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
