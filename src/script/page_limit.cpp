/*
 * Walks a compiled group's nodes for the first page break numbered 16383 or more, and words the
 * error that names its page and line.
 */
#include "script/page_limit.h"

#include <string>

#include "lib/text.h"
#include "script/script_group.h"

namespace TextScript {

const ScriptStateNode* FindPageBeyondReadFlags(const ScriptStateGroup& group) {
    // Page numbers are given out during compilation, so this belongs after Compile.
    for (const ScriptStateNode* node = group.First(); node != nullptr; node = node->Next())
        if (node->Kind() == NodeKind::PageBreak && node->m_nPage > kMaxRecordedPage) return node;
    return nullptr;
}

ScriptError2 TooManyPages(const ScriptStateNode& pageBreak) {
    return ScriptError2{pageBreak.m_nLine, u"ページが多すぎます（" + lib::Utf8ToUtf16(std::to_string(pageBreak.m_nPage)) +
                                               u"ページ目）。既読を記録できるのは16382ページまでです。"};
}

}  // namespace TextScript
