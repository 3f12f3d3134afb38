// game/step_back.h — the step back (menu 40012, Ctrl+Z): the scenario run goes back to the
// start of the page before the current one, with the pictures, sound and variables it had
// then, as a load of that page would.
//
// The run keeps the last 32 page starts it passed: where the outermost run began (page
// −1, or the page a load resumed at) and the end of every page break's work.  Each holds
// the page number, the variables (what a save there would store), the five stage records
// (background, overlay, music, the looping effects) and the back log.  A step
// back during page N resumes at the start of page N − 1, or at the start of page N when
// it is the first page of the run; only pages passed in this run can be returned to.  The
// scene replay keeps no page starts and cannot be stepped back.  Main thread only.
#pragma once

namespace game {

// Forgets every page start (an outermost run begins and ends: outside a run there is no
// page to go back to).
void ClearPageStarts();
// Records the start of the page after page break `page` (−1: the script's first node).
// Nothing during the scene replay.
void RecordPageStart(int page);
// How many page starts are kept (at most 32).
int PageStartCount();
// True when a step back has somewhere to go: an outermost run is in progress outside the
// scene replay (it has recorded where it began).
bool CanStepBack();

// Takes the run back to its target page start: the variables and their snapshot, the
// stage records, the back log, and the page start of the current page forgotten.  Writes
// the trace event {"ev":"load","slot":0,"page":P}.  Returns the page to run from (the
// argument ScriptStateGroup::Run takes).  Call only when PageStartCount() > 0.
int StepBack();

}  // namespace game
