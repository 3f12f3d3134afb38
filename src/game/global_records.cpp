#include "game/global_records.h"

#include "lib/errors.h"

namespace game {
namespace {

GlobalRecords g_records;
GlobalStore g_store;

// The in-memory store: what the last run stored, for the next run of this process.
struct MemoryCopy {
    GlobalRecords records;
    std::vector<std::u16string> scenes;
};

MemoryCopy& Copy() {
    static MemoryCopy copy;
    return copy;
}

void LoadFromMemory(std::vector<std::u16string>& sceneList) {
    const MemoryCopy& copy = Copy();
    g_records.LastSaveIndex = copy.records.LastSaveIndex;
    g_records.ReadFlags = copy.records.ReadFlags;
    if (!copy.records.HeroName[0].empty() || !copy.records.HeroName[1].empty()) {
        g_records.HeroName[0] = copy.records.HeroName[0];
        g_records.HeroName[1] = copy.records.HeroName[1];
    }
    g_records.AlbumList.insert(g_records.AlbumList.end(), copy.records.AlbumList.begin(),
                               copy.records.AlbumList.end());
    sceneList.insert(sceneList.end(), copy.scenes.begin(), copy.scenes.end());
}

void StoreToMemory(std::vector<std::u16string>& sceneList) {
    MemoryCopy& copy = Copy();
    copy.records = g_records;
    copy.scenes = sceneList;
    sceneList.clear();
    g_records.AlbumList.clear();
}

// Nothing is saved without the save database, so no slot can be read.
[[noreturn]] void NoSlotInMemory() {
    throw ExceptionHandleT{0, "script/scr_gui", 0, nullptr, u"セーブデータがありません。"};
}

}  // namespace

bool GlobalRecords::ReadFlag(int n) const {
    if (n < 0 || n >= kReadFlagCount) return false;
    return (ReadFlags[n / 8] & (0x80 >> (n % 8))) != 0;
}

void GlobalRecords::SetReadFlag(int n) {
    if (n < 0 || n >= kReadFlagCount) return;
    ReadFlags[n / 8] |= static_cast<uint8_t>(0x80 >> (n % 8));
}

GlobalRecords& Globals() { return g_records; }

void SetGlobalStore(const GlobalStore& store) { g_store = store; }

void LoadGlobals(std::vector<std::u16string>& sceneList) {
    if (g_store.loadGlobals != nullptr) return g_store.loadGlobals(sceneList);
    LoadFromMemory(sceneList);
}

void StoreGlobals(std::vector<std::u16string>& sceneList) {
    if (g_store.storeGlobals != nullptr) return g_store.storeGlobals(sceneList);
    StoreToMemory(sceneList);
}

int LoadSlot(int slot) {
    if (g_store.loadSlot != nullptr) return g_store.loadSlot(slot);
    NoSlotInMemory();
}

}  // namespace game
