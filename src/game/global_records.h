// game/global_records.h — what the game keeps between scenario runs and between starts
// of the program (the slot last saved, the hero's name, the page-read flags, the album and
// the replay's scenes), and the store a scenario run reads them from and writes them to.
//
// The records live in memory for the whole program (Globals()); during a run the scene
// list travels with the script group.  The store is the save database; a test installs
// its own with SetGlobalStore.
#pragma once

#include <string>
#include <vector>

#include "game/save_database.h"

namespace game {

// The one set of records of the program.  Its scene list is empty while a run holds the
// scenes in its group.
GlobalData& Globals();

// The store behind the records.
struct GlobalStore {
    // Reads the records into Globals(), appending the stored scene names to `sceneList`
    // and the album names to its album list.  Throws ExceptionHandleT when it cannot.
    void (*loadGlobals)(std::vector<std::u16string>& sceneList) = nullptr;
    // Writes Globals() and `sceneList`, then empties `sceneList` and the album list.
    void (*storeGlobals)(std::vector<std::u16string>& sceneList) = nullptr;
    // Reads slot `slot` (1..99) back: the stage records, the variables and their
    // snapshot.  Returns the page the slot was saved on.
    int (*loadSlot)(int slot) = nullptr;
};

// Installs a store in place of the save database; an empty one restores the database.
void SetGlobalStore(const GlobalStore& store);

void LoadGlobals(std::vector<std::u16string>& sceneList);
void StoreGlobals(std::vector<std::u16string>& sceneList);
int LoadSlot(int slot);

}  // namespace game
