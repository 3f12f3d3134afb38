// The soak run: the demo game played headless in auto mode from the title to its ending,
// back to the title and again, for 30 minutes of virtual time (108,000 frames; the run
// ends at that frame limit).  While it runs, the resident memory of the process is read
// from /proc, about every millisecond.  The first passes may grow the process (fonts,
// pictures, the sound buffers and the caches fill, and only the second pass meets the
// prologue question, as the prologue was read in the first): from the end of the second
// pass on, every pass must fit in what the first two took.  Two figures, each within
// 1 MiB of the second pass's: the lowest resident memory of the last whole pass (what a
// pass leaves behind raises it; the moment of a sample does not), and the peak of the
// whole run (the kernel's count, exact).  The peak's growth from the first pass is printed
// too.
//
// Labelled "soak" (its own executable): it takes seconds of wall time, not milliseconds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../common/scratch_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kGame = fs::path(TAMSEL_BINARY_DIR) / "game";
constexpr int kSoakFrames = 30 * 60 * 60;   // 30 minutes at 60 frames a second
constexpr long kAllowedGrowthKiB = 1024;

// The reader: starts a new game, turns auto mode on, and at every wait for the player
// clicks in turn where a choice's first line, the auto button, a turn-screen button,
// the title's start item and the prologue question's "いいえ" lie.  Auto mode carries
// the pages; a click on a page turns it off and the next round of clicks on again.
std::string AutoReader() {
    std::string input = "sync\nanswer ok\nclick 600 360\nsync\nclick 776 500\n";
    for (int i = 0; i < 20000; ++i)
        input += "sync\nclick 400 160\nsync\nclick 776 500\nsync\nclick 300 300\nsync\nclick 600 360\n"
                 "sync\nclick 420 210\n";
    return input;
}

// A field of /proc/PID/status in KiB ("VmRSS", "VmHWM"), or -1.
long StatusKiB(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, field.size() + 1, field + ":") == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Counts the trace's returns to the title as the file grows (each line is flushed whole).
class TitleReturns {
public:
    explicit TitleReturns(fs::path trace) : m_trace(std::move(trace)) {}
    int Count() {
        std::ifstream in(m_trace);
        in.seekg(std::streamoff(m_nRead));
        for (std::string line; std::getline(in, line);) {
            if (in.eof()) break;   // a line still being written
            m_nRead += line.size() + 1;
            if (line.find(R"("ev":"scenario")") != std::string::npos && line.find(R"("mode":1)") != std::string::npos)
                ++m_nCount;
        }
        return m_nCount;
    }

private:
    fs::path m_trace;
    size_t m_nRead = 0;
    int m_nCount = 0;
};

// What the samples of one pass (from a return to the title to the next) show, in KiB.
struct Pass {
    long lowestResident = -1;
    long peakAtItsEnd = -1;   // the process's peak so far, read at the next return
};

TEST(Soak, AutoModeThroughTheWholeGameAgainAndAgainKeepsItsMemory) {
    ASSERT_TRUE(fs::exists(kGame / "system.saf")) << "the default build packs the demo game into " << kGame;
    testing_common::ScratchFolder dir("tamsel-soak");
    fs::create_directories(dir / "user");
    std::ofstream(dir / "in.txt") << AutoReader();
    const std::string program = TAMSEL_BINARY_DIR "/tamsel";
    const std::vector<std::string> args = {program,
                                           "--headless",
                                           "--game",
                                           kGame.string(),
                                           "--user-dir",
                                           (dir / "user").string(),
                                           "--input",
                                           (dir / "in.txt").string(),
                                           "--trace",
                                           (dir / "trace.jsonl").string(),
                                           "--max-frames",
                                           std::to_string(kSoakFrames)};
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);

    TitleReturns returns(dir / "trace.jsonl");
    std::vector<Pass> passes(1);
    int status = 0;
    rusage usage{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        ASSERT_EQ(done, 0);
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the soak run did not end within 5 minutes of wall time";
        }
        const long resident = StatusKiB(pid, "VmRSS"), peak = StatusKiB(pid, "VmHWM");
        for (int seen = returns.Count(); int(passes.size()) <= seen;) {
            passes.back().peakAtItsEnd = peak;
            passes.emplace_back();
        }
        Pass& pass = passes.back();
        if (resident > 0 && (pass.lowestResident < 0 || resident < pass.lowestResident)) pass.lowestResident = resident;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::ifstream errFile(dir / "err");
    std::stringstream err;
    err << errFile.rdbuf();
    ASSERT_TRUE(WIFEXITED(status)) << err.str();
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the run ends at the frame limit: " << err.str();

    // Each pass takes about four minutes of virtual time: at least five whole passes.
    const size_t whole = passes.size() - 1;   // the last one is cut by the frame limit
    ASSERT_GE(whole, 5u) << "returns to the title seen: " << whole;
    for (size_t i = 0; i < whole; ++i)
        std::printf("pass %zu: lowest resident %ld KiB, peak at its end %ld KiB\n", i + 1, passes[i].lowestResident,
                    passes[i].peakAtItsEnd);
    const long runPeak = usage.ru_maxrss;   // KiB on Linux
    const Pass& first = passes[0];
    const Pass& warm = passes[1];
    const Pass& last = passes[whole - 1];
    ASSERT_GT(last.lowestResident, 0);
    std::printf("peak of the run %ld KiB\n", runPeak);
    // (The first pass's lowest figure is the process's start, so only its peak compares.)
    std::printf("growth after the first pass: peak %+ld KiB\n", runPeak - first.peakAtItsEnd);
    std::printf("growth after the second pass: resident %+ld KiB, peak %+ld KiB (allowed < %ld KiB)\n",
                last.lowestResident - warm.lowestResident, runPeak - warm.peakAtItsEnd, kAllowedGrowthKiB);
    EXPECT_LT(last.lowestResident - warm.lowestResident, kAllowedGrowthKiB);
    EXPECT_LT(runPeak - warm.peakAtItsEnd, kAllowedGrowthKiB);
}

}  // namespace
