// tamsel-script check SCRIPT [--iv IVFILE]: compiles the script; prints nothing when it is
// fine, else the compiler's diagnostic lines and "FILE:LINE: MESSAGE" (exit 1).
#include "command.h"
#include "script_tool.h"

namespace tamsel_script {

namespace {

int RunCheck(const std::vector<std::string>& args) {
    std::optional<ScriptCommandLine> line = ParseScriptCommandLine("check", args, false);
    if (!line) return 2;
    return RunReportingErrors([&] {
        TextScript::ScriptStateGroup group;
        return LoadScript(group, *line);
    });
}

CommandRegistration reg("check", "SCRIPT [--iv IVFILE]", RunCheck);

}  // namespace

}  // namespace tamsel_script
