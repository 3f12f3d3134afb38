// tamsel-script check SCRIPT [--iv IVFILE] [-v]: compiles the script; prints nothing when
// it is fine, else one "FILE:LINE: MESSAGE" (exit 1), after the compiler's own diagnostic
// lines with -v.
#include "command.h"
#include "script_tool.h"

namespace tamsel_script {

namespace {

int RunCheck(const std::vector<std::string>& args) {
    std::optional<ScriptCommandLine> line = ParseScriptCommandLine("check", args, false);
    if (!line) return 2;
    return RunReportingErrors(line->verbose, [&] {
        TextScript::ScriptStateGroup group;
        return LoadScript(group, *line);
    });
}

CommandRegistration reg("check", "SCRIPT [--iv IVFILE] [-v]", RunCheck);

}  // namespace

}  // namespace tamsel_script
