// The soak run: the demo game played headless in auto mode from the title to its ending,
// back to the title and again, for 30 minutes of virtual time (108,000 frames; the run
// ends at that frame limit).  While it runs, the resident memory of the process is read
// from /proc, about every millisecond: its anonymous part (RssAnon, the heap and the
// other memory the game allocates; the mapped archives and fonts are file pages, which
// the kernel keeps or drops as the machine's load goes, so they say nothing of a leak).
// The second pass's lowest figure is what the first pass left behind (the title after
// it); two goals compare the last whole pass with the second: its lowest figure (what
// the passes leave behind) and its highest (the peak of the anonymous memory), each at
// most 1 MiB more.  The whole resident size (VmHWM) is printed as well.
//
// The anonymous memory of a run follows what the game holds: large blocks (surfaces,
// decoded pictures) have mappings of their own (port/allocator.cpp), so the heap's
// layout, which differs a little from run to run, no longer decides how many freed
// full-screen surfaces stay resident.  The highest figures are samples, about a
// millisecond apart, of a peak that lasts a few frames; they differ by up to a megabyte
// between runs.  Usage: soak_bench (in the build's bench/).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "goal_report.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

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
    long lowestAnon = -1, highestAnon = -1;
    long peakAtItsEnd = -1;   // VmHWM, the process's whole peak so far, at the next return
    void Add(long anon) {
        if (anon <= 0) return;
        if (lowestAnon < 0 || anon < lowestAnon) lowestAnon = anon;
        if (anon > highestAnon) highestAnon = anon;
    }
};

// The build folder: this program lives in its bench/ folder.
fs::path BuildFolder() { return fs::canonical("/proc/self/exe").parent_path().parent_path(); }

int Fail(const std::string& why) {
    std::fprintf(stderr, "soak_bench: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    const fs::path build = BuildFolder(), game = build / "game";
    if (!fs::exists(game / "system.saf")) return Fail("the build has no demo game in " + game.string());
    const fs::path dir = fs::temp_directory_path() / ("tamsel-soak-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    std::ofstream(dir / "in.txt") << AutoReader();
    const std::string program = (build / "tamsel").string();
    const std::vector<std::string> args = {program,
                                           "--headless",
                                           "--game",
                                           game.string(),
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
    if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) != 0) return Fail("cannot start " + program);
    posix_spawn_file_actions_destroy(&files);

    TitleReturns returns(dir / "trace.jsonl");
    std::vector<Pass> passes(1);
    int status = 0;
    rusage usage{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done != 0) return Fail("lost the game's process");
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return Fail("the soak run did not end within 5 minutes of wall time");
        }
        const long anon = StatusKiB(pid, "RssAnon"), peak = StatusKiB(pid, "VmHWM");
        for (int seen = returns.Count(); int(passes.size()) <= seen;) {
            passes.back().peakAtItsEnd = peak;
            passes.emplace_back();
        }
        passes.back().Add(anon);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::ifstream errFile(dir / "err");
    std::stringstream err;
    err << errFile.rdbuf();
    fs::remove_all(dir);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 3)
        return Fail("the run did not end at the frame limit: " + err.str());

    // Each pass takes about four minutes of virtual time: at least five whole passes.
    const size_t whole = passes.size() - 1;   // the last one is cut by the frame limit
    if (whole < 5) return Fail("only " + std::to_string(whole) + " whole passes");
    for (size_t i = 0; i < whole; ++i)
        std::printf("pass %zu: anonymous %ld..%ld KiB, peak resident at its end %ld KiB\n", i + 1,
                    passes[i].lowestAnon, passes[i].highestAnon, passes[i].peakAtItsEnd);
    std::printf("peak resident of the run %ld KiB\n", long(usage.ru_maxrss));   // KiB on Linux
    const Pass& first = passes[0];
    const Pass& warm = passes[1];
    const Pass& last = passes[whole - 1];
    if (warm.lowestAnon <= 0 || last.lowestAnon <= 0) return Fail("no figures read from /proc");
    std::printf("growth after the first pass: highest anonymous %+ld KiB\n", last.highestAnon - first.highestAnon);
    // The second pass's lowest figure is what the first pass left behind.  Memory that
    // shrank grew by nothing (a negative figure would read as "not measured").
    const long lowGrowth = last.lowestAnon - warm.lowestAnon, peakGrowth = last.highestAnon - warm.highestAnon;
    std::printf("last pass against the second: lowest anonymous %+ld KiB, highest %+ld KiB\n", lowGrowth, peakGrowth);
    bench::PrintGoal("soak_anonymous_growth_after_first_pass", double(std::max(lowGrowth, 0L)), "KiB", "<=",
                     kAllowedGrowthKiB);
    bench::PrintGoal("soak_anonymous_peak_growth_after_second_pass", double(std::max(peakGrowth, 0L)), "KiB", "<=",
                     kAllowedGrowthKiB);
    return 0;
}
