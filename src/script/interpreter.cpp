// The interpreter's run over a compiled group: Run with its wait loop and handlers,
// PrepareRun, label lookup and the judge table.  While a node's action runs, Run waits
// as every other wait of the program does: it calls the one frame step and reads the one
// input state (lib/frame_input.h).
#include <string>

#include "lib/ascii_case.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "script/interpreter_state.h"
#include "script/script_errors.h"
#include "script/script_group.h"
#include "script/variables.h"

namespace TextScript {

namespace {

// The file name without directory and extension.
std::u16string_view BaseName(std::u16string_view path) {
    // The directory goes first, so a dot in a folder name cannot cut the path short. The last dot
    // then ends the name: a.b/x.y.txt gives x.y. The result is a view into the caller's text.
    size_t slash = path.find_last_of(u"/\\");
    if (slash != std::u16string_view::npos) path.remove_prefix(slash + 1);
    size_t dot = path.rfind(u'.');
    if (dot != std::u16string_view::npos) path = path.substr(0, dot);
    return path;
}

// Looks at ASCII letters alone, as a cheap test that spares FindLabel a converted copy when the
// name is already in capitals.
bool HasLowerCase(std::u16string_view text) {
    for (char16_t c : text)
        if (c >= u'a' && c <= u'z') return true;
    return false;
}

}  // namespace

ScriptStateGroup::~ScriptStateGroup() { DeleteAll(); }

// The node takes the reader's line at this moment, so when the parser calls this decides which
// line an error names. The caller owns the node until it is inserted into the group.
ScriptStateNode* ScriptStateGroup::CreateNode() {
    return new ScriptStateNode(static_cast<uint16_t>(m_reader.Line()));
}

int ScriptStateGroup::PrepareRun() {
    CurrentPage = 0;
    VariableTable& variables = VariableStore();
    for (IVJUDGETABLENODE* block = m_JudgeTable.First(); block; block = block->Next()) {
        for (const JudgeCondition& condition : block->m_conditions) {
            // The first condition with an empty left side ends the block's list here.
            if (condition.left.empty()) break;
            variables.Ensure(condition.left);
            variables.Ensure(condition.right);
        }
    }
    int known = ScriptHistory().AddIfAbsent(BaseName(m_strFileName));
    WaitAction = nullptr;
    return known;
}

void ScriptStateGroup::FinishRun() {}

int ScriptStateGroup::Request(int, std::u16string_view, int) { return 0; }

// Page -1 starts at the first node and leaves CurrentPage at the 0 that PrepareRun set, so
// PrepareRun has to come first. For another page, the run begins at the node after that page's
// break, and CurrentPage is set here because the break itself is not executed.
ScriptStateNode* ScriptStateGroup::StartNode(int page) {
    if (page == -1) return First();
    for (ScriptStateNode* node = First(); node; node = node->Next()) {
        if (node->Kind() == NodeKind::PageBreak && node->m_nPage == page && node->Next()) {
            CurrentPage = page;
            return node->Next();
        }
    }
    throw MakeScriptError2(page, kTextNoResumePage);
}

void ScriptStateGroup::WaitForAction() {
    while (WaitAction) {
        WaitAction->Update();
        lib::FrameStep();
        // The skip is sent again on each frame while the input is held. The state is read afresh
        // below, so an action that the event finishes is released in the same frame.
        if (WaitAction->State() != kActStateFinished && (lib::Input().Held & lib::kInputScriptSkip))
            WaitAction->SendEvent(kActEventSkip);
        if (WaitAction->State() == kActStateFinished) ReleaseWaitAction();
    }
}

void ScriptStateGroup::ReleaseWaitAction() {
    if (!WaitAction) return;
    IWaitAct* act = WaitAction;
    // Cleared before the hand-over, so the group no longer points at an action that the pool has
    // back; a second call then does nothing.
    WaitAction = nullptr;
    act->ReturnToPool();
}

// A fatal error raised inside the run (anything but the orderly end) is passed on after
// the wait action is released, so it is reported rather than taken for a normal end.
int ScriptStateGroup::Run(int page) {
    int result = 0;
    try {
        ReportingScriptErrors("Runtime Error", m_strFileName, [&] {
            PrepareRun();
            for (ScriptStateNode* node = StartNode(page); node;) {
                CurrentNode = node;
                ScriptStateNode* next = node->Execute();
                // The next node is already chosen, but it runs only after the action has finished.
                // A null next also waits here before the loop ends.
                WaitForAction();
                node = next;
            }
            return 0;
        });
    } catch (const ScriptException& exception) {
        // The exception may have cut WaitForAction short, with an action still held.
        ReleaseWaitAction();
        if (exception.code == kScriptBackToTitle || exception.code == kScriptLoadSlot) {
            TakeVariableSnapshot();
            // The caller gets the code plus one for these two; a code that matches no branch
            // leaves the result at 0.
            result = exception.code + 1;
        } else if (exception.code == kScriptStepBack) {
            result = kRunResultStepBack;
        }
    } catch (const ExceptionHandleT& exception) {
        ReleaseWaitAction();
        if (exception.type != kExceptionOrderlyEnd) throw;
    }
    FinishRun();
    return result;
}

// AppendCompiledNode stores the keys in capitals, so a name with small letters is converted before
// the search. The result is the page break in front of the label, not the label itself, so a jump
// passes through the break first. An unknown name gives null, while a known label without a break
// before it throws.
ScriptStateNode* ScriptStateGroup::FindLabel(std::u16string_view name) const {
    auto found = HasLowerCase(name) ? m_labelIndex.find(lib::ToAsciiUpper(name)) : m_labelIndex.find(name);
    if (found == m_labelIndex.end()) return nullptr;
    const ScriptStateNode* label = found->second;
    ScriptStateNode* before = label->Prev();
    if (!before || before->Kind() != NodeKind::PageBreak)
        throw MakeScriptError2(label->m_nLine, kTextNoPageBeforeLabel);
    return before;
}

// Blocks numbered n are tried in table order, and the first whose conditions all hold decides the
// target. If none does, the jump table entry for n supplies the label.
ScriptStateNode* ScriptStateGroup::Judge(int32_t n) const {
    const VariableTable& variables = VariableStore();
    for (const IVJUDGETABLENODE* block = m_JudgeTable.First(); block; block = block->Next()) {
        if (block->m_nNumber != n) continue;
        bool holds = true;
        for (const JudgeCondition& condition : block->m_conditions) {
            if (!JudgeHolds(condition.op, variables.ValueOf(condition.left, 0), variables.ValueOf(condition.right, 0))) {
                holds = false;
                break;
            }
        }
        // Several blocks may share a number, so a failed one passes the decision to the next.
        if (!holds) continue;
        if (ScriptStateNode* target = FindLabel(block->m_strLabel)) return target;
        throw LabelNotFound(0, block->m_strLabel);
    }
    const IVJUMPTABLENODE* entry = m_JumpTable.Find(n);
    std::u16string_view id = entry ? std::u16string_view(entry->m_strId) : std::u16string_view();
    if (ScriptStateNode* target = FindLabel(id)) return target;
    throw LabelNotFound(0, id);
}

}  // namespace TextScript
