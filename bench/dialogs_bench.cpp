// The settings dialog and the step back, against what the player would wait for anyway.
//
//  - the system settings dialog opening (its model over this machine's font list, as the
//    game main gathered it at start-up): at most 30 ms;
//  - a step back compared with a load of the same page, side by side: the step back puts
//    back what a load reads from the save database (200 variables with their snapshot,
//    the five stage records) from the page start it kept; the scene is then rebuilt the
//    same way for both.  Goal: at most 2 × the load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "game/global_records.h"
#include "game/interface_resources.h"
#include "game/save_database.h"
#include "game/settings.h"
#include "game/stage_state.h"
#include "game/step_back.h"
#include "game/system_settings.h"
#include "game/thumbnail.h"
#include "goal_report.h"
#include "lib/text.h"
#include "port/port.h"
#include "script/variables.h"
#include "side_by_side.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kVariables = 200;
constexpr int kSlot = 1;

fs::path Folder() { return fs::temp_directory_path() / ("tamsel_dialogs_bench_" + std::to_string(::getpid())); }

template <class Work>
double Milliseconds(Work&& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_SystemSettingsOpens(benchmark::State& state) {
    std::vector<std::u16string> fonts;
    const double enumeration = Milliseconds([&] { fonts = port::JapaneseFontFamilies(true); });
    double best = std::numeric_limits<double>::max();
    for (auto _ : state) {
        best = std::min(best, Milliseconds([&] {
                            game::SystemSettingsModel model(game::Config().settings, false, game::ListedFonts(fonts));
                            benchmark::DoNotOptimize(model.Screen().fonts.data());
                        }));
    }
    state.counters["best_ms"] = best;
    state.counters["fonts"] = double(fonts.size());
    state.counters["font_enumeration_ms"] = enumeration;
}
BENCHMARK(BM_SystemSettingsOpens)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

// Slot 1 of the user folder's save.dat and the page start of the run hold the same page.
void PrepareSamePage() {
    TextScript::VariableTable& variables = TextScript::VariableStore();
    variables.Clear();
    for (int i = 0; i < kVariables; ++i) variables.Insert(lib::Utf8ToUtf16("FLAG_" + std::to_string(i)), i * 7);
    game::SetStageRecord(game::kStageBackground, game::kBackgroundLayered, u"BGC0000");
    game::SetStageRecord(game::kStageMusic, 1, u"BGM02");
    game::SetStageRecord(game::kStageLoop1, game::kLoopLooping, u"SE_WAVE");
    std::vector<uint8_t> pixels(size_t(game::kThumbnailStride) * game::kThumbnailHeight, 0x40);
    game::SlotContent content;
    content.page = 321;
    content.thumbnailHeader = game::ThumbnailHeader();
    content.thumbnailPixels = pixels;
    for (int i = 0; i < game::kStageRecordCount; ++i) game::CopyResumeItem(content.resume[i], game::StageRecord(i));
    content.variables = &variables;
    game::GlobalData globals;
    game::TheSaveDatabase().LoadGlobals(globals);
    game::TheSaveDatabase().SaveSlot(kSlot, u"しおり", content);
    game::ClearPageStarts();
    game::RecordPageStart(content.page);
}

void StepBackAndLoad(benchmark::State& state) {
    PrepareSamePage();
    bench::SideBySide times;
    for (auto _ : state) {
        times = bench::BestOfInterleaved([] { return game::StepBack() == 321; },
                                         [] { return game::LoadSlot(kSlot) == 321; });
    }
    bench::PrintSideBySide("step back / load of the same page", times);
    state.counters["step_back_us"] = times.first * 1e6;
    state.counters["load_us"] = times.second * 1e6;
    state.counters["step_back_vs_load"] = times.Ratio();
}
BENCHMARK(StepBackAndLoad)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    fs::create_directories(Folder());
    port::StartOptions options;
    options.backend = port::BackendKind::Headless;
    options.userDir = Folder().string();
    if (!port::Start(options)) return 1;
    bench::GoalReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    bench::PrintGoal("system_settings_opens_with_the_font_list",
                     reporter.Counter("BM_SystemSettingsOpens/iterations:50/real_time", "best_ms"), "ms", "<=", 30);
    bench::PrintGoal("step_back_vs_load_of_the_same_page",
                     reporter.Counter("StepBackAndLoad/iterations:1/real_time", "step_back_vs_load"), "x", "<=", 2);
    game::ClearPageStarts();
    port::Stop();
    std::error_code error;
    fs::remove_all(Folder(), error);
    return 0;
}
