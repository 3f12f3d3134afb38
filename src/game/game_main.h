// game/game_main.h — the game main: the three archives, the interface picture and sounds,
// the font list, the system layout and the start-up logo, then scenario runs one after
// another until one ends the game.
#pragma once

#include <filesystem>
#include <string>

namespace game {

struct GameMainOptions {
    // The folder holding "system.saf" (--game); empty: the program's folder when
    // "system.saf" is there, else "../data/" beside it.
    std::filesystem::path gameDir;
    // -A: the archives even when the script folders exist.
    bool archivesOnly = false;
};

// Why the game main returned.
enum class GameMainEnd {
    Played,        // the runs ended (quit, the title's quit)
    DataMissing,   // an archive was missing: the player was told which folder was searched
};

// Runs the game.  Fatal errors pass on after the clean-up (archives, pictures, the
// variables).
GameMainEnd GameMain(const GameMainOptions& options);

// Where the story's archives come from.
struct ArchivePlan {
    std::filesystem::path system;   // base + "system.saf"
    std::filesystem::path script;   // base + "script/data" (a folder) or base + "script.saf"
    std::filesystem::path sound;    // base + "script/sound" (a folder) or base + "sound.saf"
    bool folders = false;           // script and sound are folders
};

// The base folder: `gameDir` when given, else `programFolder` when it holds "system.saf",
// else the installed game folder beside it (`programFolder` + "../share/tamsel/game")
// when that holds "system.saf", else `programFolder` + "../data/".
std::filesystem::path GameBase(const std::filesystem::path& gameDir, const std::filesystem::path& programFolder);
// The folders serve the script and the sound when base + "script/data/_start.txt" exists
// and `archivesOnly` is not set; otherwise the archives do.
ArchivePlan PlanArchives(const std::filesystem::path& base, bool archivesOnly);

}  // namespace game
