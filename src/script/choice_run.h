// script/choice_run.h — the run of consecutive SEL statements that makes one choice.
//
// A choice offers one item per SEL statement written in a row; the game has panels for
// one to three items, so a longer run is refused with a script error on the line of its
// first SEL, both when the choice runs and when a writer checks the script.
#pragma once

#include "script/script_node.h"

namespace TextScript {

class ScriptStateGroup;

inline constexpr int kMaxChoiceItems = 3;

// The number of SEL nodes from `first` on without another node between them (0 when
// `first` is null or not a SEL).
int ChoiceRunLength(const ScriptStateNode* first);
// The ScriptError2 for a run of `count` items, on `line`:
// "SEL: 選択肢が%d個続いています。一度に選べるのは３つまでです。".
ScriptError2 TooManyChoices(int line, int count);
// Throws TooManyChoices when the run starting at `first` holds more than three items.
void CheckChoiceRun(const ScriptStateNode& first);
// The first SEL of the first run longer than three items in `group`, or null.
const ScriptStateNode* FindOverlongChoice(const ScriptStateGroup& group);

}  // namespace TextScript
