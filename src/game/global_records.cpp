#include "game/global_records.h"

#include "game/stage_state.h"
#include "lib/trace.h"
#include "script/variables.h"

namespace game {
namespace {

GlobalData g_records;
GlobalStore g_store;

// The database keeps the scene list with the other records; the run keeps it in its group.
void LoadFromDatabase(std::vector<std::u16string>& sceneList) {
    g_records.sceneList.clear();
    TheSaveDatabase().LoadGlobals(g_records);
    sceneList.insert(sceneList.end(), g_records.sceneList.begin(), g_records.sceneList.end());
    g_records.sceneList.clear();
}

void StoreToDatabase(std::vector<std::u16string>& sceneList) {
    g_records.sceneList = std::move(sceneList);
    sceneList.clear();
    TheSaveDatabase().StoreGlobals(g_records);
    g_records.sceneList.clear();
}

// The page and the stage records come back to the game, the variables to the store with
// their snapshot (what a save on the loaded page stores).
int LoadSlotFromDatabase(int slot) {
    LoadedSlot loaded = TheSaveDatabase().LoadSlot(slot, TextScript::VariableStore());
    for (int i = 0; i < kStageRecordCount; ++i) CopyResumeItem(StageRecord(i), loaded.resume[i]);
    TextScript::TakeVariableSnapshot();
    return loaded.page;
}

}  // namespace

GlobalData& Globals() { return g_records; }

void SetGlobalStore(const GlobalStore& store) { g_store = store; }

void LoadGlobals(std::vector<std::u16string>& sceneList) {
    if (g_store.loadGlobals != nullptr) return g_store.loadGlobals(sceneList);
    LoadFromDatabase(sceneList);
}

void StoreGlobals(std::vector<std::u16string>& sceneList) {
    if (g_store.storeGlobals != nullptr) return g_store.storeGlobals(sceneList);
    StoreToDatabase(sceneList);
}

int LoadSlot(int slot) {
    const int page = g_store.loadSlot != nullptr ? g_store.loadSlot(slot) : LoadSlotFromDatabase(slot);
    lib::TraceEvent("load").Int("slot", slot).Int("page", page);
    return page;
}

}  // namespace game
