// game/game_archives.h — the three archives the game reads its data from.
//
// The system archive holds the interface picture "SYSTEM" and the two interface sounds;
// the script archive the scripts, "config.xml" and every story picture; the sound archive
// the music, voices and effects.  The game main opens them at start, publishes them here
// for the commands and the screens, and clears them before it releases them: the
// pointers are borrowed, never released through this table.
#pragma once

struct IArchive;

namespace game {

struct GameArchives {
    IArchive* system = nullptr;
    IArchive* script = nullptr;
    IArchive* sound = nullptr;
};

// The archives of the running game (all null outside the game main).
GameArchives& Archives();

}  // namespace game
