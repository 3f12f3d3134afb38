// game/page_end.h — the end of a page: the wait for the player with the window's button
// bar, skip and auto mode, the page-read flags and the variable snapshot a save stores.
//
// A page break marks the page just finished as read, and — when the page showed text —
// waits: for a click or Enter (with a blinking icon), 100 ms while skipping, or for the
// voice and twice the auto wait in auto mode.  During the click wait the buttons work
// (back log, skip, auto, quick save, quick load), a right click or Esc hides the window
// until the next click or key, and holding Ctrl starts skipping.  Every wait catches a
// control code, removes its icon and passes the code on.
#pragma once

#include "game/save_records.h"
#include "script/page_limit.h"

namespace game {

class ScriptStateNode_App;

// The page break (kind 34) and the page end SED runs in the scene replay.
void RegisterPageCommands();

// The page-read flags cover pages 0 … kLastReadFlagPage; the flag after them records that
// the prologue was passed, so a page number beyond is never marked.
inline constexpr int kLastReadFlagPage = TextScript::kMaxRecordedPage;
static_assert(kLastReadFlagPage == kPrologueFlag - 1, "the prologue's flag follows the pages'");
// Marks `page` read (nothing for a page without a flag).
void MarkPageRead(int page);
bool PageRead(int page);

// The page's pause while skipping and the least wait of auto mode.
inline constexpr unsigned kSkipPageMs = 100;

}  // namespace game
