// tamsel-script check SCRIPT [--iv IVFILE] [-v]: compiles the script and looks for
// choices the game cannot show (more than three SEL in a row) and for more pages than the
// game keeps read flags for; prints nothing when it is
// fine, else one "FILE:LINE: MESSAGE" (exit 1), after the compiler's own diagnostic lines
// with -v.
#include "command.h"
#include "script/choice_run.h"
#include "script/page_limit.h"
#include "script/script_errors.h"
#include "script_tool.h"

namespace tamsel_script {

namespace {

// The choice's own refusal, reported as the compiler reports its errors.
void CheckChoices(const TextScript::ScriptStateGroup& group) {
    const TextScript::ScriptStateNode* overlong = TextScript::FindOverlongChoice(group);
    if (overlong == nullptr) return;
    const ScriptError2 error = TextScript::TooManyChoices(overlong->m_nLine, TextScript::ChoiceRunLength(overlong));
    TextScript::ReportScriptError("Compile Error", group.FileName(), error.line, error.text);
}

void CheckPages(const TextScript::ScriptStateGroup& group) {
    const TextScript::ScriptStateNode* beyond = TextScript::FindPageBeyondReadFlags(group);
    if (beyond == nullptr) return;
    const ScriptError2 error = TextScript::TooManyPages(*beyond);
    TextScript::ReportScriptError("Compile Error", group.FileName(), error.line, error.text);
}

int RunCheck(const std::vector<std::string>& args) {
    std::optional<ScriptCommandLine> line = ParseScriptCommandLine("check", args, false);
    if (!line) return 2;
    return RunReportingErrors(line->verbose, [&] {
        TextScript::ScriptStateGroup group;
        const int code = LoadScript(group, *line);
        if (code == 0) {
            CheckChoices(group);
            CheckPages(group);
        }
        return code;
    });
}

CommandRegistration reg("check", "SCRIPT [--iv IVFILE] [-v]", RunCheck);

}  // namespace

}  // namespace tamsel_script
