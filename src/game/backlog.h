// game/backlog.h — the back log: the last 60 messages of the scenario run, each with the
// voice that went with it.
//
// Every message adds its text (after "#1"/"#2" substitution) and its voice name (upper
// case; empty when it had none); the 61st entry pushes the oldest out.  The back log
// lives only in memory: a scenario run starts it empty (InstallBacklog registers that)
// and a load empties it.  The screen that shows it is game/backlog_screen.h.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace game {

struct BacklogEntry {
    std::u16string text;    // "\n" between the message's source lines
    std::u16string voice;   // upper-cased voice name, empty when none
};

inline constexpr size_t kBacklogCapacity = 60;

void AddBacklogEntry(std::u16string_view text, std::u16string_view voice);
// The newest entry, or null when the back log is empty.
const BacklogEntry* NewestBacklogEntry();
const std::deque<BacklogEntry>& BacklogEntries();
void ClearBacklog();
// How many entries the back log holds, and dropping the newest ones down to `length`
// (a step back forgets the messages after the page it returns to).
size_t BacklogLength();
void TruncateBacklog(size_t length);

// Empties the back log at the start and at the end of every scenario run.
void InstallBacklog();

}  // namespace game
