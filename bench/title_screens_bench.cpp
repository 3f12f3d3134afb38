// Title screens benchmark.
//
// 1. Building a page of the picture album with 12 thumbnails (the page picture loaded
//    twice, for the background and the buttons, and the thumbnail picture once, from a
//    folder archive; 16 sprites made and the previous page's removed), side by side with
//    the decoding of those three pictures alone from memory.  Goal: at most 1.3 × that.
// 2. The CPU time from the title's "start" click to the story's first message (headless,
//    the demo game): two runs of the real program, one that ends at the title and one that
//    clicks "start" and runs until the first message has been typed to its end (the frame
//    of its "text" event, a bound above the first character), each the fastest of
//    interleaved rounds; the difference is the cost of the way from the click into the
//    story.  Virtual time does not count: the headless clock never sleeps, and the sound
//    is off (-S), since the music decoded for the seconds that pass is paced by the clock,
//    not by the way into the story.  Goal: at most 20 ms.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/dxdraw/picture_encoders.h"
#include "archive/archive.h"
#include "dxdraw/decode.h"
#include "dxdraw/draw_tree.h"
#include "game/game_archives.h"
#include "game/global_records.h"
#include "game/scene.h"
#include "game/thumbnail_pages.h"
#include "goal_report.h"
#include "port/port.h"
#include "side_by_side.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// [SECTION] Building an album page

constexpr int kThumbnails = 12;
constexpr int kThumbWidth = 140, kThumbHeight = 105;

std::vector<uint8_t> NoisyPng(int width, int height, unsigned seed) {
    testing_dx::PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colorType = PNG_COLOR_TYPE_RGBA;
    picture.pixels.resize(size_t(width) * height * 4);
    std::mt19937 rng(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &picture.pixels[(size_t(y) * width + x) * 4];
            const int noise = int(rng() % 16);
            p[0] = uint8_t((x * 255 / width + noise) & 255);
            p[1] = uint8_t((y * 255 / height + noise) & 255);
            p[2] = uint8_t(((x + y) / 3 + noise) & 255);
            p[3] = 255;
        }
    return testing_dx::EncodePng(picture);
}

// The album's layout: 12 thumbnails on one page, in four columns, three buttons.
game::ThumbnailLayout AlbumLayout() {
    game::ThumbnailLayout layout;
    layout.litX = kThumbWidth;
    layout.rowStep = kThumbHeight;
    for (int b = 0; b < game::kPageButtonCount; ++b)
        layout.buttons[b] = game::ThumbnailButton{true, 400 + 120 * b, 540, 100, 40, 0, 0, 0, 40};
    std::vector<game::ThumbnailEntry>& page = layout.pages.emplace_back();
    for (int i = 0; i < kThumbnails; ++i)
        page.push_back(game::ThumbnailEntry{true, 40 + 185 * (i % 4), 40 + 160 * (i / 4), u"EV" + std::u16string(1, u'A' + i), u""});
    return layout;
}

struct AlbumScene {
    fs::path folder = fs::temp_directory_path() / ("tamsel-album-bench-" + std::to_string(::getpid()));
    std::vector<uint8_t> pagePng = NoisyPng(800, 600, 1);
    std::vector<uint8_t> thumbPng = NoisyPng(2 * kThumbWidth, (kThumbnails + 1) * kThumbHeight, 2);
    IArchive* archive = nullptr;
    DxDraw::DxDrawGroup root;
    game::ThumbnailLayout layout = AlbumLayout();
    std::unique_ptr<game::ThumbnailPageScreen> screen;

    AlbumScene() {
        fs::remove_all(folder);
        fs::create_directories(folder / "title");
        Write("title/cg_p1.png", pagePng);
        Write("title/cg_thumb1.png", thumbPng);
        archive = CreateDirArchive(folder);
        game::Archives().script = archive;
        game::SetSceneParent(&root);
        game::Globals().albumList = {u"EVA", u"EVC", u"EVE", u"EVG", u"EVI", u"EVK"};
        screen = std::make_unique<game::ThumbnailPageScreen>(
            layout, game::ThumbnailScreenKind{u"title/cg_p", u"title/cg_thumb1", [](const game::ThumbnailEntry& entry) {
                                                  for (const std::u16string& name : game::Globals().albumList)
                                                      if (name == entry.flag) return true;
                                                  return false;
                                              },
                                              {}});
    }
    ~AlbumScene() {
        screen.reset();
        game::SetSceneParent(nullptr);
        game::Archives() = game::GameArchives();
        archive->Release();
        fs::remove_all(folder);
    }
    void Write(const char* member, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder / member, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

bench::Side BuildPage(const std::shared_ptr<AlbumScene>& scene) {
    return [scene] {
        scene->screen->Build(0);
        return scene->root.ChildCount() == 1 + kThumbnails + game::kPageButtonCount;
    };
}

bench::Side DecodeThreePictures(const std::shared_ptr<AlbumScene>& scene) {
    return [scene] {
        for (const std::vector<uint8_t>* png : {&scene->pagePng, &scene->pagePng, &scene->thumbPng}) {
            const DxDraw::PackedDib dib = DxDraw::DecodePng(png->data(), png->size());
            benchmark::DoNotOptimize(dib.data());
            if (dib.empty()) return false;
        }
        return true;
    };
}

void BM_BuildAlbumPage(benchmark::State& state) { bench::RunSide(state, BuildPage(std::make_shared<AlbumScene>())); }
void BM_DecodePagePictures(benchmark::State& state) {
    bench::RunSide(state, DecodeThreePictures(std::make_shared<AlbumScene>()));
}
BENCHMARK(BM_BuildAlbumPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePagePictures)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// [SECTION] From the title's start into the story

struct DemoGame {
    fs::path program;   // tamsel
    fs::path packed;    // the demo game's archives
    fs::path scratch;   // input scripts, traces and the user folder
};

bool FindDemoGame(DemoGame& game) {
    const fs::path build = fs::path(port::ProgramFolder()).parent_path().parent_path();
    game.program = build / "tamsel";
    game.packed = build / "game";
    game.scratch = fs::temp_directory_path() / ("tamsel-title-bench-" + std::to_string(::getpid()));
    if (!fs::exists(game.program) || !fs::exists(game.packed / "system.saf")) return false;
    fs::remove_all(game.scratch);
    fs::create_directories(game.scratch);
    return true;
}

// Runs the game on the input script `input` with a fresh user folder; the processor
// seconds (user and system) it used, negative when it failed.
double RunCpuSeconds(const DemoGame& game, const std::string& input, const fs::path& trace = {}) {
    const fs::path script = game.scratch / "in.txt";
    std::ofstream(script) << input;
    fs::remove_all(game.scratch / "user");
    std::vector<std::string> args = {game.program.string(), "--headless", "-S", "--game", game.packed.string(),
                                     "--user-dir", (game.scratch / "user").string(), "--input", script.string()};
    if (!trace.empty()) args.insert(args.end(), {"--trace", trace.string()});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The frame field of the first trace line of event `ev`, or −1.
long FirstFrameOf(const fs::path& trace, const std::string& ev) {
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"ev\":\"" + ev + "\"") == std::string::npos) continue;
        const size_t at = line.find("\"frame\":");
        return at == std::string::npos ? -1 : std::atol(line.c_str() + at + 8);
    }
    return -1;
}

// The title's "start" at TitleMenuPos (520, 300) of the demo game.
const std::string kAtTitle = "sync\n";
const std::string kClickStart = "sync\nclick 600 360\n";

// The frames from the click to the first message's "text" event, from a traced run.
long FramesToFirstMessage(const DemoGame& game) {
    const fs::path trace = game.scratch / "probe.jsonl";
    if (RunCpuSeconds(game, kClickStart + "frames 2000\n", trace) < 0) return -1;
    const fs::path titleTrace = game.scratch / "title.jsonl";
    if (RunCpuSeconds(game, kClickStart, titleTrace) < 0) return -1;
    const long text = FirstFrameOf(trace, "text");
    const long click = FirstFrameOf(titleTrace, "quit");   // the frame after the click
    return text < 0 || click < 0 ? -1 : text - click + 1;
}

// Fastest CPU time of the run ending at the title and of the run into the story.
bench::SideBySide StartBesideTitle(const DemoGame& game, long frames, int rounds) {
    const std::string intoStory = kClickStart + "frames " + std::to_string(frames) + "\n";
    bench::SideBySide best;
    auto keep = [](double& fastest, double time) { fastest = fastest < 0 ? time : std::min(fastest, time); };
    for (int round = 0; round < rounds; ++round) {
        const bool storyFirst = round % 2 == 0;
        const double first = RunCpuSeconds(game, storyFirst ? intoStory : kAtTitle);
        const double second = RunCpuSeconds(game, storyFirst ? kAtTitle : intoStory);
        if (first < 0 || second < 0) return bench::SideBySide{};
        keep(best.first, storyFirst ? first : second);
        keep(best.second, storyFirst ? second : first);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    port::StartOptions start;
    start.backend = port::BackendKind::Headless;
    port::Start(start);
    bench::GoalReporter reporter(/*realTime=*/true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::SideBySide page;
    {
        auto scene = std::make_shared<AlbumScene>();
        page = bench::BestOfInterleaved(BuildPage(scene), DecodeThreePictures(scene));
    }
    bench::PrintSideBySide("album page of 12 / decode its three pictures", page, "ms");
    bench::PrintGoal("album_page_12_thumbnails_vs_decode_three_pictures", page.Ratio(), "x", "<=", 1.3);

    DemoGame game;
    double intoStoryMs = -1;
    if (FindDemoGame(game)) {
        const long frames = FramesToFirstMessage(game);
        if (frames > 0) {
            const bench::SideBySide runs = StartBesideTitle(game, frames, 7);
            if (runs.first >= 0 && runs.second >= 0) intoStoryMs = (runs.first - runs.second) * 1e3;
            std::printf("into the story: %ld frames after the click, runs %.1f ms / %.1f ms of CPU\n", frames,
                        runs.first * 1e3, runs.second * 1e3);
        }
        fs::remove_all(game.scratch);
    }
    bench::PrintGoal("title_start_click_to_first_message_cpu", intoStoryMs, "ms", "<=", 20);
    port::Stop();
    benchmark::Shutdown();
    return 0;
}
