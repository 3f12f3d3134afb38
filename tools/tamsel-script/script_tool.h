// script_tool.h — what the script subcommands (check, dump, trace, xml) share: their
// command line, reading a file whole, loading the script and its iv.txt into a group, the
// error report, JSON text.
//
// Every line goes to standard output, so that the JSON lines and the closing
// "FILE:LINE: MESSAGE" keep their order.  The game's own diagnostic lines (for example
// "FILE(12): Compile Error: …") say the same as that report; they are shown, in their
// place, only with -v.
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
    std::optional<std::string> maxSteps;  // --max-steps N (trace)
    bool verbose = false;               // -v: the game's diagnostic lines too
};

// The whole file, or nothing with `problem` set to "FILE: WHY" (a folder, a missing
// file, a read error).
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& problem);

// Parses SCRIPT [--iv IVFILE] [-v] and, with `traceOptions`, --choose, --page, --replay
// and --max-steps.
// Prints the problem and returns nothing on bad usage.
std::optional<ScriptCommandLine> ParseScriptCommandLine(const char* command, const std::vector<std::string>& args,
                                                        bool traceOptions);

// Runs `body` with the diagnostic output sent to standard output (`verbose`) or dropped.
// A fatal error leaving it is printed as "FILE:LINE: MESSAGE" and gives exit code 1;
// otherwise `body`'s code.
int RunReportingErrors(bool verbose, const std::function<int()>& body);

// Loads the tables (with --iv) and compiles the script into `group`; returns 0, or the
// exit code after printing why a file could not be read.  Compile errors are thrown.
int LoadScript(TextScript::ScriptStateGroup& group, const ScriptCommandLine& line);

// `text` as a JSON string literal (UTF-8, quotes included).
std::string JsonString(std::u16string_view text);

// Writes one line of output.
void PrintLine(std::string_view line);

}  // namespace tamsel_script
