// tamsel-script lint --game DIR [-A]: checks a whole game before it is packed or played,
// reading it the way the game main does (DIR/script/data and DIR/script/sound when
// DIR/script/data/_start.txt exists and -A is not given, else DIR/script.saf and
// DIR/sound.saf; DIR/system.saf either way).  Prints one "FILE:LINE: MESSAGE" per finding
// (game/game_lint.h says what is checked); exit 0 when there is none, 1 otherwise, 2 on
// bad usage or when an archive cannot be opened.
#include <cstdio>
#include <filesystem>

#include "archive/archive.h"
#include "command.h"
#include "game/game_lint.h"
#include "game/game_main.h"
#include "lib/diag.h"
#include "script_tool.h"

namespace tamsel_script {

namespace {

namespace fs = std::filesystem;

struct LintCommandLine {
    fs::path gameDir;
    bool archivesOnly = false;
    bool verbose = false;
};

std::optional<LintCommandLine> ParseLintCommandLine(const std::vector<std::string>& args) {
    LintCommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--game" && i + 1 < args.size()) {
            line.gameDir = args[++i];
        } else if (args[i] == "-A") {
            line.archivesOnly = true;
        } else if (args[i] == "-v" || args[i] == "--verbose") {
            line.verbose = true;
        } else {
            std::fprintf(stderr, "tamsel-script lint: unexpected argument '%s'\n", args[i].c_str());
            return std::nullopt;
        }
    }
    if (line.gameDir.empty()) {
        std::fprintf(stderr, "tamsel-script lint: no --game DIR given\n");
        return std::nullopt;
    }
    return line;
}

// The archives of the plan, released when it goes.
struct OpenedGame {
    game::GameArchives archives;
    ~OpenedGame() {
        SafeRelease(archives.sound);
        SafeRelease(archives.script);
        SafeRelease(archives.system);
    }
};

IArchive* OpenOne(const fs::path& path, bool folder) {
    IArchive* archive = folder ? CreateDirArchive(path) : OpenArchive(path);
    if (archive == nullptr) std::fprintf(stderr, "tamsel-script lint: cannot open %s\n", path.string().c_str());
    return archive;
}

int RunLint(const std::vector<std::string>& args) {
    std::optional<LintCommandLine> line = ParseLintCommandLine(args);
    if (!line) return 2;
    const game::ArchivePlan plan = game::PlanArchives(line->gameDir, line->archivesOnly);
    OpenedGame game;
    game.archives.system = OpenOne(plan.system, false);
    game.archives.script = OpenOne(plan.script, plan.folders);
    game.archives.sound = OpenOne(plan.sound, plan.folders);
    if (!game.archives.system || !game.archives.script || !game.archives.sound) return 2;
    return RunReportingErrors(line->verbose, [&] {
        const std::vector<game::LintFinding> findings = game::LintGame(game.archives);
        for (const game::LintFinding& finding : findings) PrintLine(finding.Text());
        return findings.empty() ? 0 : 1;
    });
}

CommandRegistration reg("lint", "--game DIR [-A] [-v]", RunLint);

}  // namespace

}  // namespace tamsel_script
