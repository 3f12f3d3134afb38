// Game start benchmark: from the start of the process to the first frame of the scenario
// (headless, the demo game), side by side with the work no start can skip: opening the
// three archives and decoding the system picture "SYSTEM", in this process.  Once with
// the script folders (the writer's layout) and once with the .saf archives (-A).
//
// The scenario run begins after the brand logo, which a player may click away: the
// started game gets an input script that clicks at every frame until then, so the logo
// takes a few frames of virtual time.  The first frame of the scenario is the frame that
// ends after the trace's "scenario" event; a first run finds its number, every timed run
// marks the wall-clock end of that frame (TAMSEL_MARK_FRAME) and stops there
// (--max-frames), and its trace must show the scenario beginning in the same frame.
//
// The demo game is the one the build packs beside the program (<build>/game, its unpacked
// members in <build>/game_stage); the folder layout is made of links to those members.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "dxdraw/dxsurface.h"
#include "game/script_picture.h"
#include "goal_report.h"
#include "port/port.h"
#include "side_by_side.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct DemoGame {
    fs::path program;   // tamsel
    fs::path packed;    // system.saf, script.saf, sound.saf
    fs::path folders;   // system.saf and the script folders
    fs::path user;      // the user folder of the started games
    fs::path input;     // the input script that clicks the logo away
    fs::path trace;     // the trace of the last start
};

// Clicks through the brand logo's fade in, hold and fade out, one click a frame.
constexpr const char* kClickThroughLogo =
    "# one click a frame: the logo's fades and hold end at a click\n"
    "click\nframes 1\nclick\nframes 1\nclick\nframes 1\nclick\nframes 1\nclick\nframes 1\n"
    "click\nframes 1\nclick\nframes 1\nclick\nframes 1\n";

// The bench's scratch folder, named for this process: checkouts may run it at once.
fs::path ScratchFolder() {
    return fs::temp_directory_path() / ("tamsel-game-start-bench-" + std::to_string(getpid()));
}

// The demo game beside this program (bench/ of the build), with its folder layout made in
// a scratch folder; false when the build has no demo game.
bool FindDemoGame(DemoGame& game) {
    const fs::path build = fs::path(port::ProgramFolder()).parent_path().parent_path();
    game.program = build / "tamsel";
    game.packed = build / "game";
    const fs::path stage = build / "game_stage";
    if (!fs::exists(game.program) || !fs::exists(game.packed / "system.saf") || !fs::exists(stage / "script"))
        return false;
    const fs::path scratch = ScratchFolder();
    fs::remove_all(scratch);
    game.folders = scratch / "folders";
    game.user = scratch / "user";
    fs::create_directories(game.folders / "script");
    fs::create_directories(game.user);
    game.input = scratch / "click_through_logo.txt";
    game.trace = scratch / "trace.jsonl";
    std::ofstream(game.input) << kClickThroughLogo;
    fs::create_symlink(game.packed / "system.saf", game.folders / "system.saf");
    fs::create_directory_symlink(stage / "script", game.folders / "script" / "data");
    fs::create_directory_symlink(stage / "sound", game.folders / "script" / "sound");
    return true;
}

// Seconds of the wall clock (the clock the game's first-frame mark is written in).
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The frame in which the trace of the last start shows the scenario run beginning,
// negative when it shows none.
long long ScenarioBeginFrame(const DemoGame& game) {
    std::ifstream in(game.trace);
    const std::string prefix = R"({"ev":"scenario","frame":)";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) return std::atoll(line.c_str() + prefix.size());
    return -1;
}

// One start of the game, stopped after frame `lastFrame` (--max-frames): seconds from
// just before the process is made to the end of that frame, which the game marks on
// standard error (TAMSEL_MARK_FRAME); negative when no mark came (or `lastFrame` is 0:
// a run that only writes the trace).  The game is waited for outside the time measured.
double StartToFrameEnd(const DemoGame& game, const fs::path& base, bool archives, long long lastFrame) {
    std::vector<std::string> args = {game.program.string(), "--headless",
                                     "--max-frames",        std::to_string(lastFrame > 0 ? lastFrame : 3000),
                                     "--user-dir",          game.user.string(),
                                     "--input",             game.input.string(),
                                     "--trace",             game.trace.string(),
                                     "--game",              base.string()};
    if (archives) args.push_back("-A");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string mark = "TAMSEL_MARK_FRAME=" + std::to_string(lastFrame);
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    env.push_back(mark.data());
    env.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    const double start = WallSeconds();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    const std::string markText = "frame " + std::to_string(lastFrame) + " ended at ";
    double marked = -1;
    if (spawned == 0) {
        FILE* errors = fdopen(pipeEnds[0], "r");
        char line[512];
        while (std::fgets(line, sizeof line, errors) != nullptr) {
            const char* at = std::strstr(line, markText.c_str());
            if (at != nullptr && marked < 0) marked = std::atof(at + markText.size());
        }
        std::fclose(errors);
        int status = 0;
        waitpid(pid, &status, 0);
    } else {
        close(pipeEnds[0]);
    }
    return marked < 0 ? -1 : marked - start;
}

// The first frame of the scenario for this layout: the frame after the one the scenario
// run begins in; negative when the game never begins it.
long long FindScenarioFirstFrame(const DemoGame& game, const fs::path& base, bool archives) {
    StartToFrameEnd(game, base, archives, 0);
    const long long begin = ScenarioBeginFrame(game);
    return begin < 0 ? -1 : begin + 1;
}

// One timed start to the first frame of the scenario; negative when the scenario began
// elsewhere than in the frame before it.
double StartToScenarioFrame(const DemoGame& game, const fs::path& base, bool archives, long long firstFrame) {
    const double seconds = StartToFrameEnd(game, base, archives, firstFrame);
    return ScenarioBeginFrame(game) == firstFrame - 1 ? seconds : -1;
}

// The data work of a start alone: the three archives opened, "SYSTEM" decoded, all released.
bool OpenArchivesAndSystem(const fs::path& base, bool folders) {
    IArchive* system = OpenArchive(base / "system.saf");
    IArchive* script = folders ? CreateDirArchive(base / "script" / "data") : OpenArchive(base / "script.saf");
    IArchive* sound = folders ? CreateDirArchive(base / "script" / "sound") : OpenArchive(base / "sound.saf");
    bool ok = system != nullptr && script != nullptr && sound != nullptr;
    if (system != nullptr) {
        DxDraw::DxSurface32* picture = game::LoadScriptPicture(system, u"SYSTEM", true);
        ok &= picture != nullptr;
        if (picture != nullptr) picture->Release();
    }
    SafeRelease(sound);
    SafeRelease(script);
    SafeRelease(system);
    return ok;
}

struct Layout {
    const char* name;
    bool folders;
};
constexpr Layout kLayouts[] = {{"folders", true}, {"archives", false}};

// Seconds per call of the data work over `calls` calls, negative when it failed.
double TimeDataWork(const fs::path& base, bool folders, int calls) {
    const double start = WallSeconds();
    bool ok = true;
    for (int i = 0; i < calls; ++i) ok &= OpenArchivesAndSystem(base, folders);
    return ok ? (WallSeconds() - start) / calls : -1;
}

// The fastest start and the fastest data work of interleaved rounds, in turns of which
// goes first (bench/side_by_side.h explains why).
bench::SideBySide StartBesideData(const DemoGame& game, const Layout& layout, int rounds) {
    const fs::path base = layout.folders ? game.folders : game.packed;
    bench::SideBySide best;
    const long long firstFrame = FindScenarioFirstFrame(game, base, !layout.folders);
    if (firstFrame < 0) return best;
    std::printf("%s: the scenario's first frame is frame %lld\n", layout.name, firstFrame);
    auto keep = [](double& fastest, double time) { fastest = fastest < 0 ? time : std::min(fastest, time); };
    for (int round = 0; round < rounds; ++round) {
        double start = -1, data = -1;
        if (round % 2 == 0) {
            start = StartToScenarioFrame(game, base, !layout.folders, firstFrame);
            data = TimeDataWork(base, layout.folders, 5);
        } else {
            data = TimeDataWork(base, layout.folders, 5);
            start = StartToScenarioFrame(game, base, !layout.folders, firstFrame);
        }
        if (start < 0 || data < 0) return bench::SideBySide{};
        keep(best.first, start);
        keep(best.second, data);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    DemoGame game;
    if (!FindDemoGame(game)) {
        std::printf("game start bench: no demo game beside the program (build the game_data target)\n");
        for (const Layout& layout : kLayouts) {
            bench::PrintGoal((std::string("game_start_first_frame_") + layout.name).c_str(), -1, "ms", "<=", 150);
            bench::PrintGoal((std::string("game_start_vs_data_") + layout.name).c_str(), -1, "x", "<=", 2);
        }
        return 0;
    }
    port::StartOptions options;
    options.backend = port::BackendKind::Headless;
    port::Start(options);
    for (const Layout& layout : kLayouts) {
        const bench::SideBySide times = StartBesideData(game, layout, 15);
        const std::string name = layout.name;
        bench::PrintSideBySide(("start to the first frame of the scenario / archives and SYSTEM, " + name).c_str(), times, "ms");
        bench::PrintGoal(("game_start_first_frame_" + name).c_str(), times.first < 0 ? -1 : times.first * 1e3, "ms",
                         "<=", 150);
        bench::PrintGoal(("game_start_vs_data_" + name).c_str(), times.Ratio(), "x", "<=", 2);
    }
    port::Stop();
    fs::remove_all(ScratchFolder());
    return 0;
}
