// The tamsel-script tool: check, dump and trace on small scripts written by the test, with
// their stable output formats and exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "script_fixture.h"

namespace {

namespace fs = std::filesystem;
using script_test::Sjis;

// An exit code of -1 means that the tool did not end by itself, for instance because a signal
// stopped it.
struct ToolResult {
    int exitCode;
    std::string output;
};

// Runs the built program through the shell and compares what it prints byte for byte, so a change
// in the tool's wording or line numbers has to be made here too.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files.
        // Tests within one process share the name, one after the other, as TearDown removes the
        // folder.
        m_dir = fs::temp_directory_path() / ("tamsel_script_tool_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Writes UTF-8 `text` as code page 932 into the test folder; returns its path.
    std::string Write(const std::string& name, const std::string& text) {
        fs::path path = m_dir / name;
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the tool reads it. Binary mode keeps the line ends as written.
        std::ofstream(path, std::ios::binary) << Sjis(text);
        return path.string();
    }

    static ToolResult Run(const std::string& arguments) {
        // Error output joins standard output, so both are checked in one string. The arguments
        // reach the shell unquoted; a path with a space would fall apart into two.
        std::string command = std::string(TAMSEL_BINARY_DIR) + "/tamsel-script " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
        // Comes after the pipe has been read to its end, since a tool still writing to a full pipe
        // would never finish. pclose waits for the tool and returns the wait status, from which
        // the exit code has to be extracted.
        int status = pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    fs::path m_dir;
};

std::string TwentyJumps() {
    std::string text = "DAY1 first day\nDAY2 second day // note\n";
    for (int i = 2; i < 20; ++i) text += "\n";
    return text;
}

TEST_F(ToolTest, CheckIsSilentForAGoodScriptAndReportsAnError) {
    std::string good = Write("good.txt", ".GRP BG01\n\n.LAB A\n「はい」\n");
    EXPECT_EQ(Run("check " + good).output, "");
    EXPECT_EQ(Run("check " + good).exitCode, 0);

    std::string bad = Write("bad.txt", ".GRP A\n\n.RST AB\n");
    ToolResult result = Run("check " + bad);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, bad + ":4: 変数名は１文字にして下さい\n") << "one line per error";
    result = Run("check -v " + bad);
    EXPECT_EQ(result.output, bad + "(-1): 変数名は１文字にして下さい\n" + bad + ":4: 変数名は１文字にして下さい\n")
        << "-v shows the compiler's own diagnostic first";

    std::string iv = Write("iv.txt", TwentyJumps() + "ROUTE\n");
    result = Run("check " + good + " --iv " + iv);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, iv + ":21: 書式が違います\n");
    result = Run("check " + good + " --iv " + iv + " -v");
    EXPECT_EQ(result.output, iv + "(21): Compile Error: 書式が違います\n" + iv + ":21: 書式が違います\n");

    // Exit code 2 stands for a wrong command line, 1 for an error in the script or table.
    EXPECT_EQ(Run("check").exitCode, 2);
    EXPECT_EQ(Run("check " + good + " --bogus").exitCode, 2);
}

TEST_F(ToolTest, CheckRefusesAChoiceOfMoreThanThreeItems) {
    std::string three = Write("three.txt", ".SEL A あ\n.SEL B い\n.SEL C う\n\n.LAB A\n\n.LAB B\n\n.LAB C\n");
    EXPECT_EQ(Run("check " + three).exitCode, 0) << "three items fit the panel";
    // Four SEL lines in all, but the empty line splits them into three and one.
    std::string apart = Write("apart.txt", ".SEL A あ\n.SEL B い\n.SEL C う\n\n.SEL A あ\n\n.LAB A\n\n.LAB B\n\n.LAB C\n");
    EXPECT_EQ(Run("check " + apart).exitCode, 0) << "a page break ends a choice";
    std::string four = Write("four.txt", "「x」\n\n.SEL A あ\n.SEL B い\n.SEL C う\n.SEL D え\n\n.LAB A\n");
    ToolResult result = Run("check " + four);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, four + ":4: SEL: 選択肢が4個続いています。一度に選べるのは３つまでです。\n")
        << "reported on the first SEL's line";
}

// Mend: pages beyond 16,382 have no read flag (the next flag is the prologue's, and more
// would lie past the record), so the check reports the first page break beyond.
TEST_F(ToolTest, CheckRefusesMorePagesThanTheReadFlagsHold) {
    std::string pages;
    for (int page = 1; page < 16382; ++page) pages += "あ\n\n";
    const std::string fits = pages + "い\n\nう\n", beyond = fits + "\nえ\n";
    EXPECT_EQ(Run("check " + Write("fits.txt", fits)).exitCode, 0) << "16,382 page breaks";
    const std::string path = Write("beyond.txt", beyond);
    ToolResult result = Run("check " + path);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, path + ":32767: ページが多すぎます（16383ページ目）。既読を記録できるのは16382ページまでです。\n");
}

TEST_F(ToolTest, DumpPrintsNodesThenTables) {
    // The quotes and the backslash in the message check the escaping in the JSON output.
    std::string script = Write("dump.txt", ".PST A + 1\n\n「\"x\"\\」\n");
    std::string iv = Write("iv.txt", TwentyJumps() + "#3\nROUTE_A\nLIKE_A >= 10\nB=1\n");
    ToolResult result = Run("dump " + script + " --iv " + iv);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::string expected =
        "{\"line\":2,\"kind\":9,\"op\":\"+\",\"page\":0,\"args\":[\"A\",\"1\"]}\n"
        "{\"line\":3,\"kind\":34,\"op\":\"\",\"page\":1,\"args\":[]}\n"
        "{\"line\":4,\"kind\":1,\"op\":\"\",\"page\":0,\"args\":[\"「\\\"x\\\"\\\\」\"]}\n";
    // Compares only the beginning, since the closing node and the tables follow. A failure stops
    // the test here, as the searches below would add nothing.
    ASSERT_EQ(result.output.substr(0, expected.size()), expected);
    EXPECT_NE(result.output.find("{\"jump\":0,\"id\":\"DAY1\",\"caption\":\"first day\"}\n"), std::string::npos);
    // The comment is cut off the caption, but the space in front of it stays.
    EXPECT_NE(result.output.find("{\"jump\":1,\"id\":\"DAY2\",\"caption\":\"second day \"}\n"), std::string::npos);
    EXPECT_NE(result.output.find("{\"jump\":19,\"id\":\"\",\"caption\":\"\"}\n"), std::string::npos);
    // The judge has the number from its # line, and the operator >= is stored as the single
    // character ].
    EXPECT_NE(result.output.find("{\"judge\":3,\"label\":\"ROUTE_A\",\"conds\":[[\"LIKE_A\",\"]\",\"10\"],[\"B\",\"=\",\"\"]]}\n"),
              std::string::npos);
    std::string sel = Write("sel.txt", ".SEL L1 はい\nいいえ\n");
    result = Run("dump " + sel);
    // A choice text over two lines stays one argument with the break inside. The node of kind 0
    // closes the list.
    EXPECT_EQ(result.output,
              "{\"line\":3,\"kind\":10,\"op\":\"\",\"page\":0,\"args\":[\"L1\",\"はい\\nいいえ\"]}\n"
              "{\"line\":3,\"kind\":0,\"op\":\"\",\"page\":0,\"args\":[]}\n");
}

TEST_F(ToolTest, TraceFollowsChoicesRoutesAndPages) {
    // Entry 1 of the jumps is DAY2 and judge 2 is ROUTE_B; the answers given at .SSL pick between
    // these two.
    std::string iv = Write("iv.txt", TwentyJumps() + "#2\nROUTE_B\n");
    std::string script = Write("trace.txt",
                               ".PST LIKE + 5\n.SEL GO はい\n.SEL NO いいえ\n\n.LAB NO\n.PST LIKE - 9\n.SSL 0\n"
                               "\n.LAB GO\n.SSL 0\n\n.LAB ROUTE_B\n.END\n\n.LAB DAY2\n.PST LIKE + 100\n.END\n");
    // Answer 2 takes the second SEL, to NO, and answer 1 at the .SSL goes to DAY2, so LIKE is 5 -
    // 9 + 100 = 96. A jump lands on the page break before the label, which is why kind 34 precedes
    // each label in the trace.
    ToolResult result = Run("trace " + script + " --iv " + iv + " --choose 2,1");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output,
              "{\"line\":2,\"kind\":9}\n{\"line\":3,\"kind\":10}\n{\"line\":5,\"kind\":34}\n{\"line\":6,\"kind\":5}\n"
              "{\"line\":7,\"kind\":9}\n{\"line\":8,\"kind\":26}\n{\"line\":15,\"kind\":34}\n{\"line\":16,\"kind\":5}\n"
              "{\"line\":17,\"kind\":9}\n{\"line\":18,\"kind\":27}\n{\"vars\":[[\"LIKE\",96]]}\n{\"result\":1}\n");

    // The first SEL leads to GO, and answer 2 at its .SSL to ROUTE_B. No other .PST is passed, so
    // LIKE stays 5.
    result = Run("trace " + script + " --iv " + iv + " --choose 1,2");
    EXPECT_NE(result.output.find("{\"line\":13,\"kind\":5}\n{\"line\":14,\"kind\":27}\n{\"vars\":[[\"LIKE\",5]]}"),
              std::string::npos)
        << result.output;

    // Page 4 begins after the fourth page break, at .LAB DAY2. The trace passes .PST LIKE + 100,
    // yet LIKE ends as 0: in a replay the statement does not change the value.
    result = Run("trace " + script + " --iv " + iv + " --page 4 --replay --choose 2");
    EXPECT_EQ(result.output.rfind("{\"line\":16,\"kind\":5}\n{\"line\":17,\"kind\":9}\n", 0), 0u) << result.output;
    EXPECT_NE(result.output.find("{\"vars\":[[\"LIKE\",0]]}\n{\"result\":1}\n"), std::string::npos) << result.output;
}

TEST_F(ToolTest, TraceReportsRunTimeErrors) {
    // Label B is missing on purpose. Just the second answer runs into it, so the script compiles
    // and fails only when run.
    std::string script = Write("err.txt", ".SEL A はい\n.SEL B いいえ\n\n.LAB A\n");
    ToolResult result = Run("trace -v " + script + " --choose 2");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "{\"line\":2,\"kind\":10}\n" + script + "(3): Runtime Error: ラベルが見つかりません。[B]\n" +
                                 script + ":3: ラベルが見つかりません。[B]\n");
    result = Run("trace " + script + " --page 9");
    // No line is at fault here; the number after the path is the page asked for.
    EXPECT_EQ(result.output, script + ":9: 再開できるページが見つかりません\n");
    EXPECT_EQ(Run("trace " + script + " --choose x").exitCode, 2);

    // A route with no label is reported with the line of the SSL node, not the judge's 0.
    std::string iv = Write("iv.txt", TwentyJumps());
    std::string route = Write("route.txt", ".GRP A\n.SSL 0\n");
    result = Run("trace " + route + " --iv " + iv + " --choose 1 -v");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "{\"line\":2,\"kind\":2}\n{\"line\":3,\"kind\":26}\n" + route +
                                 "(3): Runtime Error: ラベルが見つかりません。[DAY2]\n" + route +
                                 ":3: ラベルが見つかりません。[DAY2]\n");
}

TEST_F(ToolTest, TraceStopsALoopingScriptAfterItsStepLimit) {
    std::string script = Write("loop.txt", ".GRP A\n\n.LAB X\n.JMP X\n");
    // The fifth step is the page break before X again, which shows that the jump has closed the
    // loop.
    ToolResult result = Run("trace " + script + " --max-steps 5");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.output, "{\"line\":2,\"kind\":2}\n{\"line\":3,\"kind\":34}\n{\"line\":4,\"kind\":5}\n"
                             "{\"line\":5,\"kind\":15}\n{\"line\":3,\"kind\":34}\n" +
                                 script + ": stopped after 5 steps; the script may loop for ever (--max-steps N changes the limit)\n");
    // The trace prints a line for each step and Run keeps them all, so this call needs time and
    // memory for five million lines.
    result = Run("trace " + script);
    EXPECT_EQ(result.exitCode, 3) << "a default limit stops it too";
    EXPECT_NE(result.output.find(": stopped after 5000000 steps"), std::string::npos);
    for (const char* bad : {"0", "-1", "x"}) EXPECT_EQ(Run("trace " + script + " --max-steps " + bad).exitCode, 2) << bad;
    std::string finite = Write("finite.txt", ".PST A = 1\n");
    EXPECT_EQ(Run("trace " + finite + " --max-steps 2").exitCode, 0) << "a script within the limit ends normally";
}

TEST_F(ToolTest, AFolderIsNoScript) {
    std::string folder = m_dir.string();
    // The path is refused before any parsing, so the message has no line number and is the same
    // for each command and for the --iv file.
    for (const char* command : {"check ", "dump ", "trace ", "xml "}) {
        ToolResult result = Run(command + folder);
        EXPECT_EQ(result.exitCode, 1) << command;
        EXPECT_EQ(result.output, folder + ": is a directory\n") << command;
    }
    std::string good = Write("good.txt", ".PST A = 1\n");
    ToolResult result = Run("check " + good + " --iv " + folder);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, folder + ": is a directory\n");
}

}  // namespace
