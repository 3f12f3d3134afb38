/*
 * Holds the backlog in one process-wide deque, oldest entry first, which every function here
 * reaches through Entries.
 */
#include "game/backlog.h"

#include "game/scenario_run.h"
#include "lib/ascii_case.h"

namespace game {
namespace {

std::deque<BacklogEntry>& Entries() {
    // Built on first call, so it exists even if another file's static initialiser uses it.
    static std::deque<BacklogEntry> entries;
    return entries;
}

}  // namespace

void AddBacklogEntry(std::u16string_view text, std::u16string_view voice) {
    std::deque<BacklogEntry>& entries = Entries();
    entries.push_back(BacklogEntry{std::u16string(text), lib::ToAsciiUpper(voice)});
    // One entry is added per call, so dropping one is enough to stay within capacity.
    if (entries.size() > kBacklogCapacity) entries.pop_front();
}

const BacklogEntry* NewestBacklogEntry() { return Entries().empty() ? nullptr : &Entries().back(); }

const std::deque<BacklogEntry>& BacklogEntries() { return Entries(); }

void ClearBacklog() { Entries().clear(); }

size_t BacklogLength() { return Entries().size(); }

void TruncateBacklog(size_t length) {
    // Without this test, resize would pad a shorter backlog with blank entries.
    if (length < Entries().size()) Entries().resize(length);
}

void InstallBacklog() {
    static bool installed = false;   // once, however often the commands are registered
    if (installed) return;
    installed = true;
    AddScenarioRunPart(ScenarioRunPart{&ClearBacklog, &ClearBacklog});
}

}  // namespace game
