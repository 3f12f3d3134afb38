/*
 * Holds the one archive table, created with null pointers on first use.
 */
#include "game/game_archives.h"

namespace game {

GameArchives& Archives() {
    static GameArchives archives;
    return archives;
}

}  // namespace game
