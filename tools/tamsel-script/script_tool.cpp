/*
 * Holds what the script subcommands share: reading their command line, loading tables and script
 * into a group, and printing results and errors on standard output. A command first parses its
 * arguments, then does its work inside RunReportingErrors, which turns a thrown script error into
 * a message and exit code 1. Bad usage goes to standard error instead and comes back as an empty
 * optional.
 */
#include "script_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lib/diag.h"
#include "lib/errors.h"
#include "lib/text.h"
#include "lib/trace.h"

namespace tamsel_script {

namespace {

// The whole file with a NUL appended, as the script loader hands it to the compiler.
std::optional<std::string> ReadTextFile(const std::string& path) {
    std::string problem;
    std::optional<std::string> text = ReadWholeFile(path, problem);
    if (text)
        text->push_back('\0');
    else
        PrintLine(problem);
    return text;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& problem) {
    // A folder opens as a stream, and reading it throws from inside the stream buffer.
    std::error_code error;
    // With an error code passed, a missing path does not throw here; it counts as no directory and
    // goes on to the open below, which gives the system's reason.
    if (std::filesystem::is_directory(path, error)) {
        problem = path + ": is a directory";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        problem = path + ": cannot read the file: " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    // Inserting an empty file's buffer sets failbit on contents, because no characters were
    // copied. Testing bad() rather than fail() lets an empty file come back as an empty string.
    if (file.bad() || contents.bad()) {
        problem = path + ": cannot read the file";
        return std::nullopt;
    }
    return contents.str();
}

std::optional<ScriptCommandLine> ParseScriptCommandLine(const char* command, const std::vector<std::string>& args,
                                                        bool traceOptions) {
    ScriptCommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that lacks its value matches no branch of its own and ends as an unexpected
        // argument, as does a trace option when traceOptions is false.
        bool hasValue = i + 1 < args.size();
        if (arg == "--iv" && hasValue) {
            line.iv = args[++i];
        } else if (traceOptions && arg == "--choose" && hasValue) {
            std::stringstream list(args[++i]);
            // "1,2,3" gives three strings, kept as text; a repeated --choose adds to the list.
            for (std::string number; std::getline(list, number, ',');) line.choices.push_back(number);
        } else if (traceOptions && arg == "--page" && hasValue) {
            line.page = args[++i];
        } else if (traceOptions && arg == "--replay") {
            line.replay = true;
        } else if (traceOptions && arg == "--max-steps" && hasValue) {
            line.maxSteps = args[++i];
        } else if (arg == "-v" || arg == "--verbose") {
            line.verbose = true;
        } else if (arg.starts_with("--") || !line.script.empty()) {
            std::fprintf(stderr, "tamsel-script %s: unexpected argument '%s'\n", command, arg.c_str());
            return std::nullopt;
        } else {
            line.script = arg;
        }
    }
    if (line.script.empty()) {
        std::fprintf(stderr, "tamsel-script %s: no script given\n", command);
        return std::nullopt;
    }
    return line;
}

void PrintLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

int RunReportingErrors(bool verbose, const std::function<int()>& body) {
    // The sink receives the diagnostic text while body runs and drops it unless verbose is set;
    // the previous sink is put back before returning.
    lib::DiagSink previous = lib::SetDiagSink([verbose](std::string_view text) {
        if (verbose) std::fwrite(text.data(), 1, text.size(), stdout);
    });
    int code;
    try {
        code = body();
    } catch (const ExceptionHandleT& error) {
        std::fprintf(stdout, "%s:%d: %s\n", error.source ? error.source : "", error.line,
                     lib::Utf16ToUtf8(error.message).c_str());
        code = 1;
    }
    std::fflush(stdout);
    lib::SetDiagSink(std::move(previous));
    return code;
}

// Returns 1 only when a file cannot be read; script errors have to arrive as exceptions. The
// tables are loaded before the script is compiled. Both text buffers are local, so the pointers
// given to the group are valid only while this function runs, the one for the tables only within
// its block.
int LoadScript(TextScript::ScriptStateGroup& group, const ScriptCommandLine& line) {
    if (!line.iv.empty()) {
        std::optional<std::string> tables = ReadTextFile(line.iv);
        if (!tables) return 1;
        group.LoadTables(tables->c_str(), line.iv);
    }
    std::optional<std::string> script = ReadTextFile(line.script);
    if (!script) return 1;
    group.Compile(script->c_str(), line.script);
    return 0;
}

// The quotes are part of the result, so callers add none.
std::string JsonString(std::u16string_view text) {
    std::string json;
    lib::AppendJsonString(json, lib::Utf16ToUtf8(text));
    return json;
}

}  // namespace tamsel_script
