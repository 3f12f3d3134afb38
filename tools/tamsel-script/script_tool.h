// script_tool.h — what the script subcommands (check, dump, trace) share: their command
// line, loading the script and its iv.txt into a group, the error report, JSON text.
//
// Every line goes to standard output, diagnostics included, so that the diagnostic
// lines, the JSON lines and the closing "FILE:LINE: MESSAGE" keep their order.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_group.h"

namespace tamsel_script {

struct ScriptCommandLine {
    std::string script;                 // the script path as given
    std::string iv;                     // --iv IVFILE, empty without
    std::vector<std::string> choices;   // --choose N,N,… (trace)
    std::optional<std::string> page;    // --page P (trace)
    bool replay = false;                // --replay (trace)
};

// Parses SCRIPT [--iv IVFILE] and, with `traceOptions`, --choose, --page and --replay.
// Prints the problem and returns nothing on bad usage.
std::optional<ScriptCommandLine> ParseScriptCommandLine(const char* command, const std::vector<std::string>& args,
                                                        bool traceOptions);

// Runs `body` with the diagnostic output sent to standard output.  A fatal error leaving
// it is printed as "FILE:LINE: MESSAGE" and gives exit code 1; otherwise `body`'s code.
int RunReportingErrors(const std::function<int()>& body);

// Loads the tables (with --iv) and compiles the script into `group`; returns 0, or the
// exit code after printing why a file could not be read.  Compile errors are thrown.
int LoadScript(TextScript::ScriptStateGroup& group, const ScriptCommandLine& line);

// `text` as a JSON string literal (UTF-8, quotes included).
std::string JsonString(std::u16string_view text);

// Writes one line of output.
void PrintLine(std::string_view line);

}  // namespace tamsel_script
