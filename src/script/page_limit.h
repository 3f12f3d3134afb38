// script/page_limit.h — how many pages a script may have: the game keeps one read flag
// per page, for pages 0 … kMaxRecordedPage (the flag after them records the prologue), so
// a page break numbered beyond would have no flag.  The game never marks such a page;
// the writer's check reports the script.
#pragma once

#include "script/script_node.h"

namespace TextScript {

class ScriptStateGroup;

inline constexpr int kMaxRecordedPage = 16382;

// The first page break numbered beyond kMaxRecordedPage, or null.
const ScriptStateNode* FindPageBeyondReadFlags(const ScriptStateGroup& group);
// The ScriptError2 for it, on its line:
// "ページが多すぎます（%dページ目）。既読を記録できるのは16382ページまでです。".
ScriptError2 TooManyPages(const ScriptStateNode& pageBreak);

}  // namespace TextScript
