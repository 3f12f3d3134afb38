// Save database benchmarks, measured side by side in one run:
//   SaveSlot (open, write the header and the variables, commit, close) against a bare
//   sqlite3 program that writes the same bytes into the same schema in one transaction
//   with the same synchronous setting (goal: at most 2 ×);
//   QuickSave (the whole rotation through 91..99) against one SaveSlot (goal: at most 3 ×);
//   reading the 99 summaries of the save dialog's list and one thumbnail (goal: 40 ms);
//   opening the load dialog's model on 99 saved slots: the list filled with its 99 lines
//   and the last saved slot selected with its thumbnail in the preview (goal: 40 ms).
// The three saves alternate within every iteration, each timed on the wall clock (a
// save's cost is mostly the file system's syncs, which CPU time does not see), and each
// goal takes the fastest time of its side, what the code can do without a shared
// machine's noise.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "game/save_database.h"
#include "game/save_dialog.h"
#include "goal_report.h"
#include "lib/text.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSlot = 5;
constexpr int kVariables = 200;

fs::path Folder() { return fs::temp_directory_path() / ("tamsel_save_bench_" + std::to_string(::getpid())); }

// One save's content: a thumbnail of noise, five stage records, 200 variables.
struct Content {
    Content() : pixels(size_t(game::kThumbnailStride) * game::kThumbnailHeight) {
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 2654435761u >> 24);
        for (int i = 0; i < kVariables; ++i) variables.Insert(lib::Utf8ToUtf16("FLAG_" + std::to_string(i)), i * 7);
        content.page = 321;
        content.thumbnailHeader = game::ThumbnailHeader();
        content.thumbnailPixels = pixels;
        for (auto& item : content.resume) {
            item.kind = 1;
            std::strcpy(item.name, "BG01");
        }
        content.variables = &variables;
    }
    std::vector<uint8_t> pixels;
    TextScript::VariableTable variables;
    game::SlotContent content;
};

// A database as a player's would be after a while: globals, and slots 1..99 all used.
fs::path MakeFile(const char* name, const Content& content) {
    const fs::path file = Folder() / name;
    game::SaveDatabase db(file.string());
    game::GlobalData globals;
    db.LoadGlobals(globals);
    game::SaveDatabase::UnitOfWork unit(db);
    for (int slot = game::kFirstSlot; slot <= game::kLastSlot; ++slot) db.SaveSlot(slot, u"しおり", content.content);
    unit.End();
    return file;
}

// The peer: what any program writing one slot with SQLite does, in one transaction.
void BareSave(const fs::path& file, const std::vector<uint8_t>& header, const std::vector<uint8_t>& variables) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE entry SET header=?, backlog=NULL, value_data=? WHERE number=?;", -1, &update, nullptr);
    sqlite3_bind_blob(update, 1, header.data(), int(header.size()), SQLITE_STATIC);
    sqlite3_bind_blob(update, 2, variables.data(), int(variables.size()), SQLITE_STATIC);
    sqlite3_bind_int(update, 3, kSlot);
    if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(db) != 1) std::abort();
    sqlite3_finalize(update);
    if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    sqlite3_close(db);
}

template <class Work>
double Milliseconds(Work&& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The header and the variables of `slot` as the file holds them.
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> StoredSlot(const fs::path& file, int slot) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT header, value_data FROM entry WHERE number=?;", -1, &select, nullptr);
    sqlite3_bind_int(select, 1, slot);
    std::pair<std::vector<uint8_t>, std::vector<uint8_t>> stored;
    if (sqlite3_step(select) == SQLITE_ROW) {
        for (int column = 0; column < 2; ++column) {
            auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(select, column));
            (column ? stored.second : stored.first).assign(bytes, bytes + sqlite3_column_bytes(select, column));
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return stored;
}

// Every iteration saves a new picture and new variable values, as a real save does (SQLite
// skips pages whose bytes do not change, so saving the same bytes again would measure
// nothing); the bare program then writes exactly the bytes our save wrote.
void BM_SaveSlotQuickSaveAndBareSqlite(benchmark::State& state) {
    fs::create_directories(Folder());
    Content content;
    const fs::path oursFile = MakeFile("ours.dat", content);
    const fs::path quickFile = MakeFile("quick.dat", content);
    const fs::path peerFile = MakeFile("peer.dat", content);
    game::SaveDatabase ours(oursFile.string()), quick(quickFile.string());

    double best[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                      std::numeric_limits<double>::max()};
    int round = 0;
    for (auto _ : state) {
        ++round;
        std::fill(content.pixels.begin(), content.pixels.end(), uint8_t(round));
        for (const auto& [key, record] : content.variables) record->m_nValue += 1;
        const double save = Milliseconds([&] { ours.SaveSlot(kSlot, u"しおり", content.content); });
        state.PauseTiming();
        const auto [header, variables] = StoredSlot(oursFile, kSlot);
        state.ResumeTiming();
        const double bare = Milliseconds([&] { BareSave(peerFile, header, variables); });
        const double quickSave = Milliseconds([&] { quick.QuickSave(content.content); });
        best[0] = std::min(best[0], bare);
        best[1] = std::min(best[1], save);
        best[2] = std::min(best[2], quickSave);
    }
    state.counters["bare_ms"] = best[0];
    state.counters["save_slot_ms"] = best[1];
    state.counters["quick_save_ms"] = best[2];
    state.counters["save_vs_bare"] = best[1] / best[0];
    state.counters["quick_vs_save"] = best[2] / best[1];
}
BENCHMARK(BM_SaveSlotQuickSaveAndBareSqlite)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

// The save dialog's list: the 99 summaries in one unit, then the selected slot's thumbnail.
void BM_ListAndOneThumbnail(benchmark::State& state) {
    fs::create_directories(Folder());
    const Content content;
    game::SaveDatabase db(MakeFile("list.dat", content).string());
    double best = std::numeric_limits<double>::max();
    for (auto _ : state) {
        best = std::min(best, Milliseconds([&] {
                            benchmark::DoNotOptimize(db.ReadSlotSummaries());
                            benchmark::DoNotOptimize(db.ReadSlotThumbnail(1));
                        }));
    }
    state.counters["best_ms"] = best;
}
BENCHMARK(BM_ListAndOneThumbnail)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// What the player waits for when the dialog opens: every line formatted and converted for
// the view, the selection's summary and its thumbnail copied into the preview.
void BM_DialogOpensOn99Slots(benchmark::State& state) {
    fs::create_directories(Folder());
    const Content content;
    game::SaveDatabase db(MakeFile("dialog.dat", content).string());
    double best = std::numeric_limits<double>::max();
    for (auto _ : state) {
        best = std::min(best, Milliseconds([&] {
                            game::SaveDialogModel dialog(db, game::kSaveDialogLoad, 41, nullptr);
                            benchmark::DoNotOptimize(dialog.Screen().preview.data());
                        }));
    }
    state.counters["best_ms"] = best;
}
BENCHMARK(BM_DialogOpensOn99Slots)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::GoalReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const char* saves = "BM_SaveSlotQuickSaveAndBareSqlite/iterations:200/real_time";
    bench::PrintGoal("save_slot_vs_bare_sqlite", reporter.Counter(saves, "save_vs_bare"), "x", "<=", 2);
    bench::PrintGoal("quick_save_vs_save_slot", reporter.Counter(saves, "quick_vs_save"), "x", "<=", 3);
    bench::PrintGoal("list_99_slots_and_one_thumbnail",
                     reporter.Counter("BM_ListAndOneThumbnail/iterations:20/real_time", "best_ms"), "ms", "<=", 40);
    bench::PrintGoal("save_dialog_opens_on_99_slots",
                     reporter.Counter("BM_DialogOpensOn99Slots/iterations:20/real_time", "best_ms"), "ms", "<=", 40);
    std::error_code error;
    fs::remove_all(Folder(), error);
    return 0;
}
