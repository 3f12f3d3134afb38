// game/lint_internal.h — what the checks of game_lint.cpp share: the findings being
// collected and the facts one check learns for another (the album entries the GRPs
// unlock, the scenes the SFSs unlock, the labels the replay entries start at).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/game_archives.h"
#include "game/game_lint.h"
#include "game/system_layout.h"

#include "script/script_node.h"

namespace TextScript {
class ScriptStateGroup;
}

namespace game {

inline constexpr std::string_view kStoryFileName = "_start.txt";
inline constexpr std::string_view kTablesFileName = "iv.txt";
inline constexpr std::string_view kConfigName = "config.xml";

// The line a statement is written on.  A node keeps the compiler's line counter as it was
// when the node was made, after the statement's line break; the game's own run-time
// reports print that count, but a writer looks for the statement itself.
inline int StatementLine(const TextScript::ScriptStateNode& node) { return node.m_nLine > 1 ? node.m_nLine - 1 : 1; }

struct LintFindings {
    std::vector<LintFinding> list;
    void Add(std::string_view file, int line, std::string message) {
        list.push_back({std::string(file), line, std::move(message)});
    }
};

// An album or replay entry of config.xml.
struct PageEntry {
    std::u16string flag;
    int line = 0;
};

// What the story tells the other checks.
struct StoryFacts {
    std::vector<std::u16string> albumEntries;  // the bases GRP shows (as written)
    std::vector<std::u16string> sceneNames;    // the names SFS unlocks (as written)
};

// What config.xml tells the other checks.
struct ConfigFacts {
    bool read = false;                 // the file was read and its system layout parsed
    SystemLayout layout;
    bool hasBacklogFaces = false;
    std::u16string backlogFaceKeys;    // the first characters of system/backlog/face "chr"
    std::vector<PageEntry> albumEntries;
    std::vector<PageEntry> replayEntries;
};

// Loads iv.txt and compiles the story into `group`; false (with the finding) when either
// is missing or does not compile.
bool CompileStory(const GameArchives& archives, TextScript::ScriptStateGroup& group, std::string& ivText,
                  LintFindings& findings);
// The commands' pictures, sounds, labels, choices, name lengths; the labels of iv.txt.
StoryFacts LintStoryNodes(const GameArchives& archives, const TextScript::ScriptStateGroup& group,
                          const ConfigFacts& config, LintFindings& findings);
void LintTableLabels(const TextScript::ScriptStateGroup& group, std::string_view ivText, LintFindings& findings);
// Pages no path reaches from the first node, the prologue skip or the replay entries.
void LintReachablePages(const TextScript::ScriptStateGroup& group, const ConfigFacts& config, LintFindings& findings);

// config.xml: the elements and attributes the screens read, the pictures they show.
ConfigFacts LintConfig(const GameArchives& archives, LintFindings& findings);
// The album and replay entries against what the story unlocks.
void LintUnlocks(const TextScript::ScriptStateGroup& group, const StoryFacts& story, const ConfigFacts& config,
                 LintFindings& findings);

}  // namespace game
