/*
 * Runs the checks in the order their inputs become available, all adding to one list. The facts
 * from the configuration feed the story checks, which run only if the story compiles because they
 * work on its nodes; the unlock check comes last and also needs the story's facts.
 */
#include "game/game_lint.h"

#include "game/lint_internal.h"
#include "game/script_picture.h"
#include "script/script_group.h"

namespace game {

std::string LintFinding::Text() const {
    if (line > 0) return file + ":" + std::to_string(line) + ": " + message;
    return file + ": " + message;
}

std::vector<LintFinding> LintGame(const GameArchives& archives) {
    LintFindings findings;
    if (ScriptPictureMember(archives.system, u"SYSTEM").empty())
        findings.Add("system.saf", 0, "the interface picture SYSTEM is missing");
    const ConfigFacts config = LintConfig(archives, findings);
    TextScript::ScriptStateGroup group;
    std::string ivText;
    if (CompileStory(archives, group, ivText, findings)) {
        const StoryFacts story = LintStoryNodes(archives, group, config, findings);
        LintTableLabels(group, ivText, findings);
        LintReachablePages(group, config, findings);
        LintUnlocks(group, story, config, findings);
    }
    // The list is a member, so it would be copied without the explicit move.
    return std::move(findings.list);
}

}  // namespace game
