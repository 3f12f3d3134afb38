// The demo game the default build packs, played by the real program headless: one run
// per input script, its trace and standard error kept beside the script for a look when
// a test fails.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e {

inline const std::filesystem::path kGame = std::filesystem::path(TAMSEL_BINARY_DIR) / "game";

inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct DemoRun {
    int exitCode = -1;        // -1: the shell could not run the program
    std::string trace, err;   // the trace's JSON lines and standard error
};

// Plays the demo with the input script `input`, saved as DIR/NAME.in; the trace goes to
// DIR/NAME.jsonl and standard error to DIR/NAME.err.  `options` come before the harness
// options (e.g. "-D"); the run is cut after `timeoutSeconds` of wall time.
inline DemoRun PlayDemoGame(const std::filesystem::path& dir, const std::string& name, const std::string& input,
                            const std::filesystem::path& user, const std::string& options = "",
                            int timeoutSeconds = 120) {
    const std::filesystem::path script = dir / (name + ".in"), trace = dir / (name + ".jsonl"),
                                err = dir / (name + ".err"), code = dir / (name + ".code");
    std::ofstream(script) << input;
    const std::string command = "timeout " + std::to_string(timeoutSeconds) + " " TAMSEL_BINARY_DIR "/tamsel " +
                                options + " --headless --game '" + kGame.string() + "' --user-dir '" +
                                user.string() + "' --input '" + script.string() + "' --trace '" + trace.string() +
                                "' >/dev/null 2>'" + err.string() + "'; echo $? > '" + code.string() + "'";
    DemoRun run;
    if (std::system(command.c_str()) != 0) return run;
    std::ifstream(code) >> run.exitCode;
    run.trace = Slurp(trace);
    run.err = Slurp(err);
    return run;
}

}  // namespace e2e
