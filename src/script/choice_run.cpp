/*
 * Measures rows of adjacent SEL nodes and refuses those that are too long. The throwing check and
 * the search through a whole group share one count, so they agree on the limit.
 */
#include "script/choice_run.h"

#include <string>

#include "script/script_errors.h"
#include "script/script_group.h"

namespace TextScript {

int ChoiceRunLength(const ScriptStateNode* first) {
    int count = 0;
    for (const ScriptStateNode* node = first; node != nullptr && node->Kind() == NodeKind::SEL; node = node->Next()) {
        ++count;
    }
    return count;
}

ScriptError2 TooManyChoices(int line, int count) {
    std::u16string text = u"SEL: 選択肢が";
    for (char c : std::to_string(count)) text += static_cast<char16_t>(c);
    text += u"個続いています。一度に選べるのは３つまでです。";
    return MakeScriptError2(line, text);
}

void CheckChoiceRun(const ScriptStateNode& first) {
    const int count = ChoiceRunLength(&first);
    if (count > kMaxChoiceItems) throw TooManyChoices(first.m_nLine, count);
}

const ScriptStateNode* FindOverlongChoice(const ScriptStateGroup& group) {
    for (const ScriptStateNode* node = group.First(); node != nullptr; node = node->Next()) {
        if (node->Kind() != NodeKind::SEL) continue;
        const int count = ChoiceRunLength(node);
        if (count > kMaxChoiceItems) return node;
        // Stops on the run's last SEL, and the outer loop then steps past it: a run of three takes
        // two steps here, so its tail is not counted again.
        for (int i = 1; i < count; ++i) node = node->Next();
    }
    return nullptr;
}

}  // namespace TextScript
