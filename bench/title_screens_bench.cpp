// Title screens benchmark.
//
// 1. Building a page of the picture album with 12 thumbnails (the page picture loaded
//    twice, for the background and the buttons, and the thumbnail picture once, from a
//    folder archive; 16 sprites made and the previous page's removed), side by side with
//    the decoding of those three pictures alone from memory.  Goal: at most 1.3 × that.
// 2. The CPU time from the title's "start" click to the frame that draws the story's first
//    typed character (headless, the demo game): one run of the real program that clicks
//    "start", with the processor time it has used marked at the end of the frame before
//    the click's and at the end of the frame that drew the first character
//    (TAMSEL_MARK_CPU_FRAMES); the difference is the cost of the way from the click into
//    the story, the fastest of several runs.  (Two whole runs, one stopping at the title,
//    subtracted from each other, would count the different ways the two programs end,
//    and the noise of two starts.)  That frame is found once from screenshots of every
//    frame: the first one, from the story's opening picture command on (its fade is over
//    then), that shows ink of the text colour (white) in the message window.  Virtual
//    time does not count: the headless clock never sleeps.  Measured with the sound on
//    (as a player has it) and reported with it off (-S) beside it.  Goal (sound on): at
//    most 20 ms.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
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
#include "dxdraw/dib.h"
#include "dxdraw/draw_tree.h"
#include "game/game_archives.h"
#include "game/global_records.h"
#include "game/scene.h"
#include "game/thumbnail_pages.h"
#include "goal_report.h"
#include "headless_benchmarks.h"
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

// What a run may add: a trace file, a variable of the environment, a place for what it
// writes to standard error.
struct RunExtras {
    fs::path trace;
    std::string environment;    // NAME=VALUE, or empty
    std::string* errors = nullptr;
};

RunExtras Traced(const fs::path& trace) {
    RunExtras extras;
    extras.trace = trace;
    return extras;
}

// Runs the game on the input script `input` with a fresh user folder; the processor
// seconds (user and system) it used, negative when it failed.
double RunCpuSeconds(const DemoGame& game, const std::string& input, bool sound, const RunExtras& extras = {}) {
    const fs::path script = game.scratch / "in.txt";
    std::ofstream(script) << input;
    fs::remove_all(game.scratch / "user");
    std::vector<std::string> args = {game.program.string(), "--headless", "--game", game.packed.string(),
                                     "--user-dir", (game.scratch / "user").string(), "--input", script.string()};
    if (!sound) args.push_back("-S");
    if (!extras.trace.empty()) args.insert(args.end(), {"--trace", extras.trace.string()});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    std::string variable = extras.environment;
    if (!variable.empty()) env.push_back(variable.data());
    env.push_back(nullptr);
    const fs::path errorFile = game.scratch / "errors.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, extras.errors ? errorFile.c_str() : "/dev/null",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    if (extras.errors) {
        std::ifstream in(errorFile);
        extras.errors->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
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
const std::string kClickStart = "sync\nclick 600 360\n";
// Where the demo's message window types: below y 430, left of its button column.
constexpr int kTextTop = 430, kTextRight = 720;

// The white text, anti-aliased, reaches 253; the window itself paints nothing above 40.
constexpr int kInkLevel = 200;

// True when the screenshot shows ink of the white text where the message window types.
bool ShowsTypedInk(const fs::path& png) {
    std::ifstream in(png, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const DxDraw::PackedDib dib = DxDraw::DecodePng(bytes.data(), bytes.size());
    if (dib.size() < sizeof(DxDraw::BITMAPINFOHEADER)) return false;
    DxDraw::BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    if (header.biBitCount != 24 && header.biBitCount != 32) return false;
    const int width = header.biWidth, height = std::abs(header.biHeight), step = header.biBitCount / 8;
    const size_t rowBytes = DxDraw::DibRowBytes(width, header.biBitCount);
    const uint8_t* rows = dib.data() + header.biSize + DxDraw::DibPaletteEntries(header) * sizeof(DxDraw::RGBQUAD);
    if (dib.size() < size_t(rows - dib.data()) + rowBytes * height) return false;
    for (int y = kTextTop; y < height; ++y) {
        const uint8_t* row = rows + rowBytes * size_t(header.biHeight > 0 ? height - 1 - y : y);
        for (int x = 0; x < std::min(width, kTextRight); ++x) {
            const uint8_t* p = row + size_t(x) * step;
            if (std::min({p[0], p[1], p[2]}) >= kInkLevel) return true;
        }
    }
    return false;
}

// The click's own frame (its index, as the trace counts frames) and the frames the game
// runs from it through the one that draws the story's first typed character, from a
// traced probe with a screenshot of every frame.
struct WayIntoStory {
    long click = -1;
    long frames = -1;
};

WayIntoStory FramesToFirstCharacter(const DemoGame& game) {
    const fs::path trace = game.scratch / "probe.jsonl";
    if (RunCpuSeconds(game, kClickStart + "frames 2000\n", false, Traced(trace)) < 0) return {};
    const fs::path titleTrace = game.scratch / "title.jsonl";
    if (RunCpuSeconds(game, kClickStart, false, Traced(titleTrace)) < 0) return {};
    const long click = FirstFrameOf(titleTrace, "quit") - 1;   // the click's own frame
    const long opening = FirstFrameOf(trace, "picture"), text = FirstFrameOf(trace, "text");
    if (click < 0 || opening <= click || text < opening) return {};
    // shot k is the screen after k − 1 frames, the click's frame the first of them
    std::string shots = kClickStart;
    for (long k = 1; k <= text - click; ++k)
        shots += "shot " + (game.scratch / ("f" + std::to_string(k) + ".png")).string() + "\nframes 1\n";
    if (RunCpuSeconds(game, shots, false) < 0) return {};
    for (long k = opening - click; k <= text - click; ++k)
        if (ShowsTypedInk(game.scratch / ("f" + std::to_string(k) + ".png"))) return {click, k - 1};
    return {};
}

// The processor time the process had used at the ends of frames `first` and `last`
// (port frame counts), read from the marks of one run; negative when a mark is missing.
double MarkedMs(const std::string& errors, long frame) {
    const std::string text = "frame " + std::to_string(frame) + " ended after ";
    const size_t at = errors.find(text);
    return at == std::string::npos ? -1 : std::atof(errors.c_str() + at + text.size());
}

// The milliseconds of processor time from the start of the click's own frame to the end
// of the frame that draws the first character, inside one run (the marks at the ends of
// the frame before the click's and of that last frame), the fastest of `rounds` runs;
// negative when a run failed.  The start of the program and its end lie outside.
double IntoStoryMs(const DemoGame& game, const WayIntoStory& way, bool sound, int rounds = 7) {
    // The script's last command is followed by the one frame that ends the game.
    const std::string input = kClickStart + "frames " + std::to_string(way.frames) + "\n";
    // A frame's index is the count of the frames ended before it: frame k ends with the
    // mark of count k + 1.
    const long before = way.click, through = way.click + way.frames;
    double fastest = -1;
    for (int round = 0; round < rounds; ++round) {
        std::string errors;
        RunExtras extras;
        extras.environment = "TAMSEL_MARK_CPU_FRAMES=" + std::to_string(before) + "," + std::to_string(through);
        extras.errors = &errors;
        if (RunCpuSeconds(game, input, sound, extras) < 0) return -1;
        const double start = MarkedMs(errors, before), end = MarkedMs(errors, through);
        if (start < 0 || end < start) return -1;
        fastest = fastest < 0 ? end - start : std::min(fastest, end - start);
    }
    std::printf("into the story (sound %s): %ld frames from the click's, %.1f ms of CPU (fastest of %d runs)\n",
                sound ? "on" : "off", way.frames, fastest, rounds);
    return fastest;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::HeadlessBenchmarks benchmarks(&argc, argv);
    bench::SideBySide page;
    {
        auto scene = std::make_shared<AlbumScene>();
        page = bench::BestOfInterleaved(BuildPage(scene), DecodeThreePictures(scene));
    }
    bench::PrintSideBySide("album page of 12 / decode its three pictures", page, "ms");
    bench::PrintGoal("album_page_12_thumbnails_vs_decode_three_pictures", page.Ratio(), "x", "<=", 1.3);

    DemoGame game;
    double intoStoryMs = -1, silentMs = -1;
    if (FindDemoGame(game)) {
        const WayIntoStory way = FramesToFirstCharacter(game);
        if (way.frames > 0) {
            intoStoryMs = IntoStoryMs(game, way, true);
            silentMs = IntoStoryMs(game, way, false);
        }
        fs::remove_all(game.scratch);
    }
    std::printf("start click to the first typed character, sound off: %.1f ms of CPU\n", silentMs);
    bench::PrintGoal("title_start_click_to_first_typed_character_cpu", intoStoryMs, "ms", "<=", 20);
    return 0;
}
