// The program entry as a user meets it: the options, the exit codes and the headless run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "../common/test_game.h"
#include "app/entry.h"

namespace {

// A scratch path below the temporary folder, named for this process: the tests of several
// checkouts may run at the same time, and would otherwise remove each other's folders.
std::filesystem::path ScratchPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("tamsel-entry-test-" + name + "-" + std::to_string(::getpid()));
}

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
    auto base = ScratchPath(name);
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    std::string gameOption;
    if (game) {
        test_game::WriteTestGame(base / "game", *game);
        gameOption = "--game '" + (base / "game").string() + "' ";
    }
    std::string command = std::string("timeout 120 " TAMSEL_BINARY_DIR "/tamsel --user-dir '") + (base / "user").string() +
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

// Plays the test game `game` headless with the input script `input`; the run's trace comes
// back in `trace`.
Outcome TamselScripted(const std::string& input, const test_game::TestGame& game, std::string& trace) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    auto dir = ScratchPath(name + "-script");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "in.txt") << input;
    Outcome run = Tamsel("--headless --input '" + (dir / "in.txt").string() + "' --trace '" +
                             (dir / "trace.jsonl").string() + "'",
                         game);
    trace = Slurp(dir / "trace.jsonl");
    std::filesystem::remove_all(dir);
    return run;
}

}  // namespace

TEST(EntryTest, HeadlessRunStopsAtTheFrameLimitWithCodeThree) {
    Outcome run = Tamsel("--headless --max-frames 600");
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(run.err, "tamsel: stopped after 600 frames\n") << "nothing else without -D";
    Outcome debug = Tamsel("-D --headless --max-frames 2");
    EXPECT_NE(debug.err.find("DirectX=800\n"), std::string::npos) << "-D shows the diagnostics: " << debug.err;
}

// With nothing to give it input and no frame limit, a game that waits for the player
// would wait for ever: the run ends there with code 4.
TEST(EntryTest, HeadlessRunWithoutInputEndsWhenTheGameWaits) {
    for (const char* args : {"--headless", "--headless --max-frames 0"}) {
        Outcome run = Tamsel(args);
        EXPECT_EQ(run.exitCode, 4) << args << ": " << run.err;
        EXPECT_EQ(run.err, "tamsel: the game waits for the player and nothing gives it input (no --input script)\n")
            << args;
    }
}

// SIGTERM and SIGINT end a headless run in order (the quit is traced, the code is 0), as
// they end a windowed one.
TEST(EntryTest, TerminateSignalsEndAHeadlessRunInOrder) {
    for (const char* signal : {"TERM", "INT"}) {
        auto dir = ScratchPath(std::string("signal-") + signal);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::string user = (dir / "user").string(), trace = (dir / "trace.jsonl").string();
        test_game::WriteTestGame(dir / "game");
        // The lock file appears once the backend (and its signal handlers) is up.
        std::string command = "cd '" + dir.string() + "' && { timeout 120 " TAMSEL_BINARY_DIR "/tamsel --headless --user-dir '" +
                              user + "' --game '" + (dir / "game").string() + "' --max-frames 4000000000 --trace '" +
                              trace + "' & pid=$!; " +
                              "for i in $(seq 600); do [ -e '" + user + "/tamsel.lock' ] && break; sleep 0.05; done; " +
                              "kill -" + signal + " $pid; wait $pid; echo $? > code; }";
        ASSERT_EQ(std::system(command.c_str()), 0);
        int code = -1;
        std::ifstream(dir / "code") >> code;
        EXPECT_EQ(code, 0) << "SIG" << signal;
        EXPECT_NE(Slurp(trace).find(R"({"ev":"quit")"), std::string::npos) << "SIG" << signal << ": " << Slurp(trace);
        std::filesystem::remove_all(dir);
    }
}

TEST(EntryTest, AFolderIsNoInputScript) {
    auto dir = ScratchPath("folder-input");
    std::filesystem::create_directories(dir);
    Outcome run = Tamsel("--headless --input '" + dir.string() + "'");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, dir.string() + ": is a directory\n");
    std::filesystem::remove_all(dir);
}

TEST(EntryTest, ATraceThatCannotBeWrittenIsReported) {
    auto dir = ScratchPath("full-trace");
    std::filesystem::create_directories(dir);
    std::string script = (dir / "in.txt").string();
    std::ofstream(script) << "frames 2\nmenu 40005\nframes 2\n";
    Outcome run = Tamsel("--headless --input '" + script + "' --trace /dev/full");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("tamsel: the trace file '/dev/full' could not be written: No space left on device"),
              std::string::npos)
        << run.err;
    std::filesystem::remove_all(dir);
}

// An input script driving the real program: a menu command, the close question answered
// no and then yes, all in the trace; a malformed script stops before the run.  (The game
// waits at its title screen meanwhile.)
TEST(EntryTest, InputScriptAndTrace) {
    auto dir = ScratchPath("script");
    std::filesystem::create_directories(dir);
    std::string script = (dir / "in.txt").string();
    std::string trace = (dir / "trace.jsonl").string();
    std::ofstream(script) << "sync\nmenu 40005\nsync\nanswer no\nclose\n"
                             "sync\nanswer yes\nclose\n";
    Outcome run = Tamsel("--headless --input '" + script + "' --trace '" + trace + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string lines = Slurp(trace);
    for (const char* event : {R"("ev":"menu","frame":)", R"("id":40005})",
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

// The story of the test game from the title's "start" (item 1 at (520, 348)) to its end,
// back to the title, and the program ending with the input script.
TEST(EntryTest, TheStoryPlaysToItsEndAndTheProgramEnds) {
    test_game::TestGame game;
    game.startScript = ".SFS hello\n.END\n";
    std::string lines;
    Outcome run = TamselScripted("sync\nclick 600 360\nframes 600\n", game, lines);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const char* event : {R"("file":"_start.txt","mode":0})", R"("ev":"title","frame":)",
                              R"("ev":"scene","frame":)", R"("name":"HELLO"})", R"("ev":"ending","frame":)",
                              R"("roll":true})", R"("file":"_start.txt","mode":1})"}) {
        EXPECT_NE(lines.find(event), std::string::npos) << event << " in\n" << lines;
    }
}

// Mend: a fatal error while the game runs is shown in the entry's box after the shutdown,
// and the program fails with code 1 (it ended with 0 after a diagnostic line).
TEST(EntryTest, AFatalErrorIsShownInABoxAndFails) {
    test_game::TestGame game;
    game.startScript = ".JMP NOWHERE\n";
    std::string lines;
    Outcome run = TamselScripted("sync\nanswer ok\nclick 600 360\nframes 40\n", game, lines);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("_start.txt(2): Runtime Error: ラベルが見つかりません。[NOWHERE]"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Exception Error:\n    Type: 0\n  Source: _start.txt\n    Line: 2\n"), std::string::npos)
        << run.err;
    EXPECT_NE(lines.find(R"("title":"Orvessa 体験版 Exception Error","text":"Type: 0\r\nSource: _start.txt\r\nLine: 2\r\nPtr: )"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find(R"(Message: ラベルが見つかりません。[NOWHERE]","answer":"ok"})"),
              std::string::npos)
        << lines;
}

// Mend: missing data is told naming the folder searched (headless, where nobody could
// answer a box, on stderr) and the run fails with code 1 instead of ending as a success.
TEST(EntryTest, MissingDataIsReportedAndFails) {
    Outcome run = Tamsel("--headless --game /nonexistent/tamsel-game", std::nullopt);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("エラー: データがありません。\n/nonexistent/tamsel-game/system.saf\n"), std::string::npos)
        << run.err;
}

TEST(EntryTest, VersionAndHelpPrintAndSucceed) {
    Outcome version = Tamsel("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("tamsel ", 0), 0u) << version.out;
    Outcome help = Tamsel("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    for (const char* text : {"  -A ", "  -D, -D2 ", "  -M ", "  -S ", "  -W ", "  --SELDRIVER ", "  @FILE ", "--game",
                             "--headless", "--user-dir", "--input", "--trace", "--record", "--max-frames",
                             "(0: no limit)", "--version", "--help", "~/.local/share/glimmerfen/tamsel_rodad/",
                             "Exit codes:", "  0  ", "  1  ", "  2  ", "  3  ", "  4  "})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

TEST(EntryTest, TheGamesOwnLetterOptionsAreAccepted) {
    EXPECT_EQ(Tamsel("-A -D2 -m -S -W --SELDRIVER --headless --max-frames 2").exitCode, 3);
}

// --SELDRIVER headless: the input script answers the driver dialog before the first
// frame of the game, and the trace shows it open and close with its result; the end of
// the script while it is open ends the run in order.
TEST(EntryTest, TheDriverDialogIsDrivenByTheInputScript) {
    auto dir = ScratchPath("driver");
    std::filesystem::create_directories(dir);
    std::string script = (dir / "in.txt").string();
    std::string trace = (dir / "trace.jsonl").string();
    std::ofstream(script) << "sync\ndialog select 0\ndialog press OK\nsync\n";
    Outcome run = Tamsel("--headless --SELDRIVER --input '" + script + "' --trace '" + trace + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string lines = Slurp(trace);
    EXPECT_NE(lines.find(R"("name":"driver","open":true})"), std::string::npos) << lines;
    EXPECT_NE(lines.find(R"("name":"driver","open":false,"result":0})"), std::string::npos) << lines;

    std::ofstream(script) << "sync\n";
    Outcome unanswered = Tamsel("--headless --SELDRIVER --input '" + script + "' --trace '" + trace + "'");
    EXPECT_EQ(unanswered.exitCode, 0) << unanswered.err;
    EXPECT_NE(Slurp(trace).find(R"({"ev":"quit")"), std::string::npos);

    std::ofstream(script) << "sync\ndialog press Apply\n";
    Outcome wrong = Tamsel("--headless --SELDRIVER --input '" + script + "'");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find(script + ":2: dialog: the dialog \"driver\" has no button 'Apply'"), std::string::npos)
        << wrong.err;
    std::filesystem::remove_all(dir);
}

TEST(EntryTest, AStandardExceptionAtTheTopIsReportedAndExitsOne) {
    ::testing::internal::CaptureStderr();
    int code = app::ReportingExceptions([]() -> int { throw std::runtime_error("out of luck"); });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tamsel: fatal error: out of luck\n");
    EXPECT_EQ(app::ReportingExceptions([] { return 3; }), 3) << "a result passes through";
}

// A user folder that cannot hold the settings and the saves ends the run at start with a
// line on stderr and code 1; a headless run shows no box (nobody could answer it).
TEST(EntryTest, AnUnusableUserFolderEndsTheRunAtOnce) {
    auto file = ScratchPath("not-a-folder");
    std::ofstream(file) << "x";
    struct Case {
        std::string folder;
        const char* reason;
    };
    for (const Case& c : {Case{(file / "save").string(), "it is not a folder that can be made"},
                          Case{file.string(), "it is not a folder that can be made"},
                          Case{"/proc/self", "files cannot be written there"}}) {
        Outcome outcome = Tamsel("--headless --user-dir '" + c.folder + "'");
        EXPECT_EQ(outcome.exitCode, 1) << c.folder << ": " << outcome.err;
        EXPECT_NE(outcome.err.find("tamsel: the user folder '" + c.folder + "' cannot be used: " + c.reason),
                  std::string::npos)
            << outcome.err;
        EXPECT_EQ(outcome.err.find("message box"), std::string::npos) << outcome.err;
    }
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
