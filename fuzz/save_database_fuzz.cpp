// Fuzz target: the save database read back from a damaged or foreign "save.dat".  The
// input is the file's bytes (the seeds are whole databases of the game, so the mutations
// keep the file a database often enough to reach the rows).  The game's readers then
// open it as a start and the dialogs do: LoadGlobals, the dialog's list (the summaries
// and every list line), the thumbnail of each listed slot, LoadSlot of each listed slot
// and the newest quick save.  Each must end in a result or in the error report the game
// shows (ExceptionHandleT with a message); nothing may crash, and nothing may write: the
// file's bytes stay as they were and no journal is left beside it.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/save_database.h"
#include "game/save_dialog.h"
#include "lib/diag.h"
#include "lib/errors.h"
#include "script/variables.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = fs::temp_directory_path() / ("tamsel-save-fuzz-" + std::to_string(getpid()));
    return folder;
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An error of the database must be the game's report, with something to show.
void CheckReport(const ExceptionHandleT& error) {
    if (error.message.empty()) std::abort();
}

// Runs one reader; its error is an expected end, checked for its report.
template <typename Body>
void Reading(Body&& body) {
    try {
        body();
    } catch (const ExceptionHandleT& error) {
        CheckReport(error);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (lib::SetDiagSink([](std::string_view) {}), true);
    (void)quiet;
    // An empty file is the one a first start makes whole: that write is meant.
    if (size == 0) return 0;
    // Each input starts from an empty folder.  A journal or write-ahead log left beside
    // save.dat (by a run of this process's id that was killed mid-input, the folder then
    // staying behind) would be played back onto the new file by SQLite, as it must after
    // a crash, and change the input's bytes before the readers ran.
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    const fs::path file = Folder() / game::SaveDatabase::kFileName;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    {
        game::SaveDatabase db(file.string());
        db.SetBusyTimeout(0);
        game::GlobalData globals;
        globals.heroName[0] = u"Fuzz";
        Reading([&] { db.LoadGlobals(globals); });
        std::array<game::SlotSummary, game::kSlotCount> summaries{};
        bool listed = false;
        Reading([&] {
            summaries = db.ReadSlotSummaries();
            listed = true;
        });
        for (int slot = 1; listed && slot <= game::kSlotCount; ++slot) {
            const game::SlotSummary& summary = summaries[size_t(slot - 1)];
            const std::string line = game::SlotListLine(slot == 1, slot, summary);
            if (line.empty()) std::abort();
            if (summary.state == game::SlotState::Empty) continue;
            Reading([&] { (void)db.ReadSlotSummary(slot); });
            Reading([&] {
                if (auto rows = db.ReadSlotThumbnail(slot); rows && rows->empty()) std::abort();
            });
            Reading([&] {
                TextScript::VariableTable variables;
                (void)db.LoadSlot(slot, variables);
            });
        }
        Reading([&] { (void)db.FindNewestQuickSlot(); });
        if (db.BeginCount() != 0) std::abort();   // every unit closed, also after an error
    }
    if (Slurp(file) != bytes) std::abort();
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (fs::exists(file.string() + suffix)) std::abort();
    fs::remove_all(Folder());   // nothing is left behind when the fuzzer ends
    return 0;
}
