// game/global_records.h — what the game keeps between scenario runs and between starts
// of the program: the slot last saved, the hero's name, the page-read flags and the
// album.  (The replay's scene list travels with the script group.)
//
// The records live in memory for the whole program; a store reads them at the start of
// each scenario run and writes them at its end.  The store is a seam: the save database
// installs itself with SetGlobalStore; until it does, the records are kept in memory only,
// for the life of the process.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct GlobalRecords {
    static constexpr int kReadFlagCount = 16384;
    // The last flag is not a page: it records that the prologue was passed.
    static constexpr int kPrologueFlag = 16383;
    static constexpr size_t kHeroNameLength = 63;

    int32_t LastSaveIndex = -1;              // list index of the slot last saved, −1 none
    std::u16string HeroName[2];              // family name, given name ("#1", "#2")
    std::array<uint8_t, kReadFlagCount / 8> ReadFlags{};  // flag n: byte n / 8, 0x80 >> n % 8
    std::vector<std::u16string> AlbumList;   // three-letter picture names shown so far

    bool ReadFlag(int n) const;
    void SetReadFlag(int n);
    void ClearReadFlags() { ReadFlags.fill(0); }
};

// The one set of records of the program.
GlobalRecords& Globals();

// The store behind the records.
struct GlobalStore {
    // Reads the records into Globals(), appending the stored scene names to `sceneList`
    // and the album names to AlbumList.  Throws ExceptionHandleT when it cannot.
    void (*loadGlobals)(std::vector<std::u16string>& sceneList) = nullptr;
    // Writes Globals() and `sceneList`, then empties `sceneList` and AlbumList.
    void (*storeGlobals)(std::vector<std::u16string>& sceneList) = nullptr;
    // Reads slot `slot` (1..99) back: the stage records, the variables and their
    // snapshot.  Returns the page the slot was saved on.
    int (*loadSlot)(int slot) = nullptr;
};

// Installs the store (the save database); entries left null keep the in-memory store.
void SetGlobalStore(const GlobalStore& store);

void LoadGlobals(std::vector<std::u16string>& sceneList);
void StoreGlobals(std::vector<std::u16string>& sceneList);
int LoadSlot(int slot);

}  // namespace game
