// Pages no path reaches: a walk over the story's nodes along every way the game can go
// from one node to the next, from the places a play can start.
#include <unordered_set>

#include "game/lint_internal.h"
#include "lib/errors.h"
#include "script/script_group.h"

namespace game {
namespace {

using TextScript::NodeKind;
using TextScript::ScriptStateGroup;
using TextScript::ScriptStateNode;

// The page break a jump to `label` enters by, or null (a missing label, or one without a
// page break, is reported by the story's checks).
const ScriptStateNode* Target(const ScriptStateGroup& group, std::u16string_view label) {
    try {
        return group.FindLabel(label);
    } catch (const ScriptError2&) {
        return nullptr;
    }
}

class PageWalk {
public:
    explicit PageWalk(const ScriptStateGroup& group) : m_group(group) {}

    void From(const ScriptStateNode* node) {
        Push(node);
        while (!m_pending.empty()) {
            const ScriptStateNode* next = m_pending.back();
            m_pending.pop_back();
            Follow(*next);
        }
    }

    bool Reached(const ScriptStateNode* node) const { return m_reached.contains(node); }

private:
    void Push(const ScriptStateNode* node) {
        if (node != nullptr && m_reached.insert(node).second) m_pending.push_back(node);
    }

    // Every label of the run of `kind` nodes that begins at `node` (the items of a choice,
    // the three targets of a random jump).
    void PushRun(const ScriptStateNode& node, NodeKind kind) {
        for (const ScriptStateNode* n = &node; n != nullptr && n->Kind() == kind; n = n->Next())
            Push(Target(m_group, n->Arg(0)));
    }

    // The turn screen and IVG go where the judge blocks or the jump entries say.
    void PushTables() {
        for (const auto* block = m_group.JudgeTable().First(); block != nullptr; block = block->Next())
            Push(Target(m_group, block->m_strLabel));
        for (const auto* entry = m_group.JumpTable().First(); entry != nullptr; entry = entry->Next())
            if (!entry->m_strId.empty()) Push(Target(m_group, entry->m_strId));
    }

    void Follow(const ScriptStateNode& node) {
        switch (node.Kind()) {
            case NodeKind::Terminator:
            case NodeKind::END:
            case NodeKind::END1:
            case NodeKind::END2: return;
            case NodeKind::JMP: return Push(Target(m_group, node.Arg(0)));
            case NodeKind::SEL: return PushRun(node, NodeKind::SEL);
            case NodeKind::RJP: return PushRun(node, NodeKind::RJP);
            case NodeKind::PJP:
                Push(Target(m_group, node.Arg(2)));
                return Push(node.Next());
            case NodeKind::IVG:
            case NodeKind::SSL: return PushTables();
            default: return Push(node.Next());
        }
    }

    const ScriptStateGroup& m_group;
    std::unordered_set<const ScriptStateNode*> m_reached;
    std::vector<const ScriptStateNode*> m_pending;
};

// A page holds something when a node other than page breaks and the end stands on it.
bool HoldsSomething(const ScriptStateNode& node) {
    return node.Kind() != NodeKind::PageBreak && node.Kind() != NodeKind::Terminator;
}

}  // namespace

void LintReachablePages(const ScriptStateGroup& group, const ConfigFacts& config, LintFindings& findings) {
    PageWalk walk(group);
    walk.From(group.First());
    walk.From(Target(group, u"PRSK"));
    for (const PageEntry& entry : config.replayEntries) walk.From(Target(group, entry.flag));

    // Pages run from one page break to the next; a run of unreached pages is one finding.
    const ScriptStateNode* unreachedStart = nullptr;  // first node with content of the run
    int unreachedPages = 0;
    bool pageReached = false, pageHolds = false;
    const ScriptStateNode* pageFirst = nullptr;
    auto closePage = [&] {
        if (!pageHolds) return;
        if (!pageReached) {
            if (unreachedPages++ == 0) unreachedStart = pageFirst;
            return;
        }
        if (unreachedPages == 0) return;
        std::string message = "no path reaches this page";
        if (unreachedPages > 1) message += " (nor the " + std::to_string(unreachedPages - 1) + " after it)";
        findings.Add(kStoryFileName, StatementLine(*unreachedStart), message);
        unreachedPages = 0;
    };
    for (const ScriptStateNode* node = group.First(); node != nullptr; node = node->Next()) {
        if (node->Kind() == NodeKind::PageBreak) {
            closePage();
            pageReached = pageHolds = false;
            pageFirst = nullptr;
        }
        pageReached = pageReached || walk.Reached(node);
        if (HoldsSomething(*node) && !pageHolds) {
            pageHolds = true;
            pageFirst = node;
        }
    }
    closePage();
    pageReached = true;
    pageHolds = true;
    closePage();
}

}  // namespace game
