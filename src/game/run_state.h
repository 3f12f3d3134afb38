// game/run_state.h — the state of the scenario being played that the commands share:
// skip and auto mode and whether the page shows text (reset at the start of every
// outermost run), and the requests that lead from one run to the next.
#pragma once

namespace game {

// Skip mode: off, started by the window's skip button, or while a Ctrl key is held.
enum SkipModeKind : int {
    kSkipOff = 0,
    kSkipByButton = 1,
    kSkipWhileCtrlHeld = 2,
};

inline int SkipMode = kSkipOff;
inline bool AutoMode = false;
// A message was shown since the last page break.
inline bool PageHasText = false;

// The list index of the slot the player chose to load (the load dialog, quick load); the
// run ended by control code 1 returns 2 + this index.
inline int RequestedLoadSlot = 0;
// Set by the title screen when the player skips the prologue: the new game starts at the
// page of the label "PRSK".
inline bool PrologueSkip = false;

// Back to the state of a fresh run: no skip, no auto, no text on the page.
inline void ResetRunState() {
    SkipMode = kSkipOff;
    AutoMode = false;
    PageHasText = false;
}

}  // namespace game
