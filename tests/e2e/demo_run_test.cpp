// The demo game played headless by the real program from its start to its END, by a
// player who clicks at every wait: the trace shows the run begin, every scene of the
// story unlocked in order, the pictures, music and text in between, the ending with its
// roll, and the return to the title (which, without a title screen, ends the program).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;

const fs::path kGame = fs::path(TAMSEL_BINARY_DIR) / "game";

std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int exitCode = -1;
    std::string trace, err;
};

// Plays the demo game with a player who clicks at every wait.
Outcome PlayDemo(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream script(dir / "in.txt");
    script << "sync\nanswer ok\nclick 400 300\n";
    for (int i = 0; i < 400; ++i) script << "sync\nclick 400 300\n";
    script.close();
    const std::string command = "timeout 300 " TAMSEL_BINARY_DIR "/tamsel --headless --game '" + kGame.string() +
                                "' --user-dir '" + (dir / "user").string() + "' --input '" +
                                (dir / "in.txt").string() + "' --trace '" + (dir / "trace.jsonl").string() +
                                "' >/dev/null 2>'" + (dir / "err").string() + "'; echo $? > '" +
                                (dir / "code").string() + "'";
    Outcome run;
    if (std::system(command.c_str()) != 0) return run;
    std::ifstream(dir / "code") >> run.exitCode;
    run.trace = Slurp(dir / "trace.jsonl");
    run.err = Slurp(dir / "err");
    return run;
}

// The trace lines of event `ev`, in order.
std::vector<std::string> Events(const std::string& trace, const std::string& ev) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"ev\":\"" + ev + "\"") != std::string::npos) lines.push_back(line);
    return lines;
}

TEST(DemoRun, TheDemoGamePlaysFromItsStartToItsEnd) {
    ASSERT_TRUE(fs::exists(kGame / "system.saf")) << "the default build packs the demo game into " << kGame;
    const fs::path dir = fs::temp_directory_path() / ("tamsel-e2e-demo-" + std::to_string(getpid()));
    Outcome run = PlayDemo(dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("このコマンドはこのゲームではまだ使えません"), std::string::npos)
        << "every command of the story has its module: " << run.err;
    const std::vector<std::string> runs = Events(run.trace, "scenario");
    ASSERT_EQ(runs.size(), 2u) << run.trace;
    EXPECT_EQ(runs[0], R"({"ev":"scenario","frame":0,"file":"_start.txt","mode":0})");
    EXPECT_NE(runs[1].find(R"("file":"_start.txt","mode":1})"), std::string::npos) << "back to the title";
    std::vector<std::string> scenes;
    for (const std::string& line : Events(run.trace, "scene")) scenes.push_back(line.substr(line.find("\"name\"")));
    EXPECT_EQ(scenes, (std::vector<std::string>{R"("name":"SC01"})", R"("name":"SC02"})", R"("name":"SC03"})",
                                                R"("name":"SC04"})"}));
    const std::vector<std::string> endings = Events(run.trace, "ending");
    ASSERT_EQ(endings.size(), 1u) << run.trace;
    EXPECT_NE(endings[0].find(R"("roll":true})"), std::string::npos) << endings[0];
    for (const char* ev : {"picture", "music", "text", "page"})
        EXPECT_FALSE(Events(run.trace, ev).empty()) << "the story shows and plays: no " << ev << " event";
    fs::remove_all(dir);
}

}  // namespace
