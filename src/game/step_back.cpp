#include "game/step_back.h"

#include <array>
#include <cstddef>
#include <deque>

#include "game/backlog.h"
#include "game/save_records.h"
#include "game/script_state_app.h"
#include "game/stage_state.h"
#include "lib/trace.h"
#include "script/interpreter_state.h"
#include "script/variables.h"

namespace game {
namespace {

constexpr int kKept = 32;

struct PageStart {
    int page = -1;
    TextScript::VariableTable variables;
    std::array<RESUMEITEM, kStageRecordCount> stage{};
    // The back log as it was, whole: once it is full, every message pushes its oldest
    // entry out, so a length alone could not tell which entries to keep.
    std::deque<BacklogEntry> backlog;
};

// A ring of the newest page starts: the oldest is dropped when a 33rd comes.  The tables
// are made once, so a page start costs only the copy of the variables.
struct PageStarts {
    std::array<PageStart, kKept> ring;
    int newest = -1;   // ring index of the newest, −1 when empty
    int count = 0;

    PageStart& Newest() { return ring[newest]; }
    void Push() {
        newest = (newest + 1) % kKept;
        if (count < kKept) ++count;
    }
    void PopNewest() {
        newest = (newest + kKept - 1) % kKept;
        --count;
    }
};

PageStarts& Starts() {
    static PageStarts starts;
    return starts;
}

void Restore(const PageStart& start) {
    TextScript::VariableStore().CopyFrom(start.variables);
    TextScript::TakeVariableSnapshot();
    for (int i = 0; i < kStageRecordCount; ++i) CopyResumeItem(StageRecord(i), start.stage[i]);
    ClearBacklog();
    for (const BacklogEntry& entry : start.backlog) AddBacklogEntry(entry.text, entry.voice);
}

}  // namespace

void ClearPageStarts() {
    Starts().newest = -1;
    Starts().count = 0;
}

void RecordPageStart(int page) {
    if (TextScript::ReplayMode != 0) return;
    PageStarts& starts = Starts();
    starts.Push();
    PageStart& start = starts.Newest();
    start.page = page;
    start.variables.CopyFrom(TextScript::VariableStore());
    for (int i = 0; i < kStageRecordCount; ++i) CopyResumeItem(start.stage[i], StageRecord(i));
    start.backlog = BacklogEntries();
}

int PageStartCount() { return Starts().count; }

bool CanStepBack() { return TextScript::ReplayMode == 0 && Starts().count > 0; }

// The newest page start is the current page's; the one before it is the previous page's.
// On the first page of the run there is none before: the page starts again.
int StepBack() {
    PageStarts& starts = Starts();
    if (starts.count > 1) starts.PopNewest();
    const PageStart& target = starts.Newest();
    Restore(target);
    // A load names the start of the script page 0, as CurrentPage does.
    lib::TraceEvent("load").Int("slot", 0).Int("page", target.page < 0 ? 0 : target.page);
    return target.page;
}

}  // namespace game
