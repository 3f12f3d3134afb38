// Text and page benchmarks on the headless game frame, measured side by side in one run:
//   typing a 40-character page at the fastest non-zero delay (5 ms, one frame a
//   character): the processor time of the frames that draw it against the same 40
//   DrawChar calls alone (goal: at most 1.5 ×), with the font's glyph cache warm as
//   the page is typed again; the same with every glyph rasterised anew is shown beside;
//   a frame of a page waiting for a click against a frame that draws one character
//   (goal: at most 1/10);
//   skip mode through 1,000 generated pages of a real scenario run (goal: at least 2,000
//   pages a second of wall time; the 100 ms page pause is virtual time);
//   opening the back log with 60 entries of 100 characters, up to its first frame
//   (goal: at most 30 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/frame.h"
#include "archive/archive.h"
#include "dxdraw/screen_surface.h"
#include "game/backlog.h"
#include "game/backlog_screen.h"
#include "game/game_archives.h"
#include "game/game_commands.h"
#include "game/global_records.h"
#include "game/interface_resources.h"
#include "game/message_window.h"
#include "game/scenario_run.h"
#include "game/scene.h"
#include "game/screen_hooks.h"
#include "game/settings.h"
#include "goal_report.h"
#include "headless_frame.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "lib/ref.h"
#include "lib/text.h"
#include "port/input_keys.h"
#include "port/port.h"
#include "side_by_side.h"

namespace {

namespace fs = std::filesystem;
using namespace DxDraw;

constexpr char16_t kPage[] = u"灯台の光が海を渡り、港の船を一艘ずつ照らしていく。夜の町は静かに眠り、波音だけが遠く残っていた。";
static_assert(sizeof(kPage) / sizeof(char16_t) - 1 >= 45);
constexpr int kPageChars = 40;
constexpr int kFastestDelayMs = 5;

// The headless program as the game sets it up: frame, screen, scene parent, system picture.
struct Game {
    Game() : frame(true), screen(frame.screen) {
        lib::SetFrameStepFunction(&app::FrameStep);
        auto* system = new DxSurface32();
        system->Create(800, 808);
        system->Fill(nullptr, 0x808080, 255);
        game::SetSystemPicture(system);
        game::SetSceneParent(screen);
        game::RegisterGameCommands();
    }
    ~Game() {
        game::SetSceneParent(nullptr);
        game::SetSystemPicture(nullptr);
    }
    bench::HeadlessFrame frame;
    DxScreenSurface32* screen;
};

Game& TheGame() {
    static Game game;
    return game;
}

// The game's message window on the screen, shown, over an opaque picture.
struct WindowScene {
    WindowScene() {
        Game& game = TheGame();
        background = new DxSurfaceSprite32(800, 600);
        background->Fill(nullptr, 0x335577, 255);
        game.screen->AddChild(background);
        window = new TextScript::MessageWindow(800, 200, 8, 24, 44, 16, true);
        window->SetPosition(0, 400);
        window->TextView().SetTextFont(32, 3, u"ＭＳ 明朝");
        window->TextView().SetTextFlags(window->TextView().GetTextFlags() | TEXT_PROPORTIONAL);
        window->ApplyBaseColor(game::Settings());
        game.screen->AddChild(window);
        for (int i = 0; i < 3; ++i) app::FrameStep();
    }
    ~WindowScene() {
        window->Destroy();
        background->Release();
    }
    bool HasFont() const { return window->TextView().Font()->HasFont(); }
    TextScript::MessageWindow* window;
    DxSurfaceSprite32* background;
};

// The frames that type the page at 5 ms a character (each character waits one frame).
// `cold`: with a new font first, so every glyph is rasterised again (no glyph cached).
bench::Side TypeThePage(std::shared_ptr<WindowScene> scene, bool cold) {
    return [scene, cold] {
        TextScript::DxMessView2& view = scene->window->TextView();
        if (cold) view.SetTextFont(32, 3, u"ＭＳ 明朝");
        view.ClearText(0);
        view.SetCursor(0, 0);
        view.DrawTextNow(0xFFFFFF, kFastestDelayMs, std::u16string_view(kPage, kPageChars));
        return true;
    };
}

// The same 40 characters drawn alone into a surface of the text area's size (`cold` as
// above).
bench::Side DrawCharsAlone(bool cold) {
    struct Alone {
        lib::Ref<DxFont> font{new DxFont()};
        lib::Ref<DxSurface32> surface{new DxSurface32()};
        DxTextData text;
    };
    auto alone = std::make_shared<Alone>();
    alone->font->SetFont(u"ＭＳ 明朝", 32);
    alone->surface->Create(768, 140);
    alone->text.pFont = alone->font.get();
    alone->text.flags = TEXT_BOLD | TEXT_SHADOW | TEXT_PROPORTIONAL | TEXT_ANTIALIAS;
    alone->text.rect = RECT{0, 0, 768, 140};
    alone->text.lineSpacing = 3;
    return [alone, cold] {
        if (cold) alone->font->SetFont(u"ＭＳ 明朝", 32);
        alone->surface->Fill(nullptr, 0, 0);
        alone->text.cursorX = alone->text.cursorY = 0;
        for (int i = 0; i < kPageChars; ++i) alone->surface->DrawChar(alone->text, kPage[i]);
        return true;
    };
}

// A frame of a page waiting for a click: the window with its text and the wait icon.
bench::Side WaitingFrame(std::shared_ptr<WindowScene> scene) {
    return [scene] {
        lib::MarkWaitingForPlayer();
        app::FrameStep();
        return true;
    };
}

// A frame that draws one character first.
bench::Side CharacterFrame(std::shared_ptr<WindowScene> scene) {
    return [scene, i = 0]() mutable {
        TextScript::DxMessView2& view = scene->window->TextView();
        if (i % kPageChars == 0) {
            view.ClearText(0);
            view.SetCursor(0, 0);
        }
        view.DrawTextNow(0xFFFFFF, 0, std::u16string_view(kPage + i % kPageChars, 1));
        ++i;
        app::FrameStep();
        return true;
    };
}

// [SECTION] Skipping through a generated scenario

fs::path Folder() { return fs::temp_directory_path() / ("tamsel_text_page_bench_" + std::to_string(::getpid())); }

constexpr int kSkipPages = 1000;

void WriteCp932(const fs::path& file, const std::u16string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << lib::Utf16ToCp932(text);
}

void NoStore(std::vector<std::u16string>&) {}

// Runs the scenario with Ctrl held from its first page: every later page passes in skip
// mode.  Returns the wall seconds of the run.
double SkipThroughPages(IArchive* archive) {
    game::Archives().script = archive;
    game::SetGlobalStore(game::GlobalStore{&NoStore, &NoStore, nullptr});
    game::SetTitleScreenHooks(game::TitleScreenHooks{[](int) { return 1; }, nullptr, [] {}});
    game::Config().settings.textSkip1 = 0;
    port::headless::SetKey(port::dik::kLControl, true);
    const auto start = std::chrono::steady_clock::now();
    game::RunScenario(u"_start.txt", 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    port::headless::SetKey(port::dik::kLControl, false);
    game::SetTitleScreenHooks({});
    game::SetGlobalStore({});
    game::Archives() = game::GameArchives();
    return seconds;
}

IArchive* SkipScenario() {
    const fs::path dir = Folder() / "skip";
    std::u16string script;
    for (int i = 0; i < kSkipPages; ++i) script += u"灯台の光が海を渡り、港の船を照らす。頁" + lib::Utf8ToUtf16(std::to_string(i)) + u"\n\n";
    // The script just ends after its last page (no ending's fade and hold in the time).
    WriteCp932(dir / "_start.txt", script);
    WriteCp932(dir / "iv.txt", u"");
    return CreateDirArchive(dir);
}

void BM_SkipThousandPages(benchmark::State& state) {
    TheGame();
    IArchive* archive = SkipScenario();
    double best = 1e9;
    for (auto _ : state) best = std::min(best, SkipThroughPages(archive));
    archive->Release();
    state.counters["pages_per_second"] = kSkipPages / best;
}
BENCHMARK(BM_SkipThousandPages)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// [SECTION] Opening the back log

IArchive* BacklogArchive() {
    const fs::path dir = Folder() / "log";
    WriteCp932(dir / "config.xml",
               u"<config><system><backlog><face chr=\"M\" number=\"0\"/><face chr=\"R\" number=\"1\"/>"
               u"</backlog></system></config>");
    lib::Ref<DxSurface32> faces(new DxSurface32());
    faces->Create(96, 48);
    faces->Fill(nullptr, 0xCC9966, 255);
    fs::create_directories(dir / "title");
    faces->SaveBmp32((dir / "title" / "backlogface.bmp").string());
    return CreateDirArchive(dir);
}

// The back log opened to its first frame (the frame then leaves it with a control code).
double OpenBacklog() {
    static std::chrono::steady_clock::time_point s_firstFrame;
    lib::SetFrameStepFunction([] {
        app::FrameStep();
        s_firstFrame = std::chrono::steady_clock::now();
        throw ScriptException{kScriptBackToTitle};
    });
    const auto start = std::chrono::steady_clock::now();
    try {
        game::ShowBacklog();
    } catch (const ScriptException&) {
    }
    lib::SetFrameStepFunction(&app::FrameStep);
    return std::chrono::duration<double, std::milli>(s_firstFrame - start).count();
}

void BM_OpenBacklogOfSixtyLongEntries(benchmark::State& state) {
    TheGame();
    IArchive* archive = BacklogArchive();
    game::Archives().script = archive;
    game::ClearBacklog();
    for (int i = 0; i < 60; ++i)
        game::AddBacklogEntry(std::u16string(kPage, 45) + std::u16string(kPage, 45) + std::u16string(kPage, 10),
                              i % 2 ? u"M0001" : u"R0002");
    double best = 1e9;
    for (auto _ : state) best = std::min(best, OpenBacklog());
    game::ClearBacklog();
    game::Archives() = game::GameArchives();
    archive->Release();
    state.counters["open_ms"] = best;
}
BENCHMARK(BM_OpenBacklogOfSixtyLongEntries)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::GoalReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto scene = std::make_shared<WindowScene>();
    if (!scene->HasFont()) {
        std::printf("no Japanese font installed: the typing goals are not measured\n");
        return 0;
    }
    const bench::SideBySide typing =
        bench::BestOfInterleaved(TypeThePage(scene, false), DrawCharsAlone(false), bench::Clock::Cpu, 10, 0.2);
    const bench::SideBySide typingCold =
        bench::BestOfInterleaved(TypeThePage(scene, true), DrawCharsAlone(true), bench::Clock::Cpu, 10, 0.2);
    const bench::SideBySide waiting =
        bench::BestOfInterleaved(WaitingFrame(scene), CharacterFrame(scene), bench::Clock::Cpu, 10, 0.1);
    bench::PrintSideBySide("typing frames of a 40-character page / its 40 DrawChar calls", typing);
    bench::PrintSideBySide("the same, every glyph rasterised anew (a new font each time)", typingCold);
    bench::PrintSideBySide("frame of a waiting page / frame drawing one character", waiting);
    const double pagesPerSecond = reporter.Counter("BM_SkipThousandPages/iterations:3/real_time", "pages_per_second");
    const double openMs = reporter.Counter("BM_OpenBacklogOfSixtyLongEntries/iterations:20/real_time", "open_ms");
    bench::PrintGoal("text_typing_frames_vs_drawchar", typing.Ratio(), "x", "<=", 1.5);
    bench::PrintGoal("text_waiting_frame_vs_character_frame", waiting.Ratio(), "x", "<=", 0.1);
    bench::PrintGoal("text_skip_pages_per_second", pagesPerSecond, "pages/s", ">=", 2000);
    bench::PrintGoal("text_backlog_open", openMs, "ms", "<=", 30);
    scene.reset();
    fs::remove_all(Folder());
    return 0;
}
