// A scenario run as a test drives it: the script archive is a scratch folder, the scene
// hangs in a root group of the test, frames advance the headless clock (and may raise a
// control code at a chosen frame), the global records go to a store that remembers what
// it was given, and the title screen answers as the test says.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dxdraw/draw_tree.h"
#include "game/command_dispatch.h"
#include "game/game_archives.h"
#include "game/game_commands.h"
#include "game/global_records.h"
#include "game/run_state.h"
#include "game/scenario_run.h"
#include "game/scene.h"
#include "game/screen_hooks.h"
#include "game_fixture.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "script/interpreter_state.h"
#include "script/variables.h"
#include "ui/menu_model.h"

namespace game_test {

// What the store was asked to do.
struct StoreLog {
    int loads = 0;
    int stores = 0;
    std::vector<std::u16string> storedScenes;
    std::vector<std::u16string> storedAlbum;
    std::vector<std::u16string> loadedAlbum;   // what loadGlobals puts into AlbumList
    bool failLoad = false;
    int slotPage = 0;                          // the page loadSlot answers
    int loadedSlot = 0;                        // the slot loadSlot was asked for
    std::function<void()> onLoadSlot;          // what loadSlot does besides
};

class ScenarioTest : public ArchiveFolderTest {
protected:
    void SetUp() override {
        ArchiveFolderTest::SetUp();
        s_log = StoreLog();
        s_frames = 0;
        s_throwAtFrame = 0;
        WriteText("iv.txt", "");
        ui::Menu().Build(true);
        lib::SetFrameStepFunction(&Frame);
        m_root = new DxDraw::DxDrawGroup();
        game::SetSceneParent(m_root);
        game::RegisterGameCommands();
        game::SetGlobalStore(game::GlobalStore{&LoadGlobals, &StoreGlobals, &LoadSlot});
        game::SetTitleScreenHooks(game::TitleScreenHooks{&Title, nullptr, &Roll});
        s_titleAnswer = 1;
        s_rolls = 0;
        s_onTitle = nullptr;
        game::Globals() = game::GlobalData();
        TextScript::ReplayMode = 0;
    }
    void TearDown() override {
        game::SetTitleScreenHooks({});
        game::SetGlobalStore({});
        game::SetSceneParent(nullptr);
        delete m_root;
        lib::SetFrameStepFunction(nullptr);
        game::Archives() = game::GameArchives();
        ArchiveFolderTest::TearDown();
    }

    // Writes `script` (UTF-8) as _start.txt in code page 932 and runs it.
    int RunScript(const std::string& script, int mode = 0) {
        WriteText("_start.txt", lib::Utf16ToCp932(lib::Utf8ToUtf16(script)));
        game::Archives().script = Archive();
        return game::RunScenario(u"_start.txt", mode);
    }
    // The fatal error RunScript raised, or nothing.
    std::optional<ExceptionHandleT> RunFailing(const std::string& script, int mode = 0) {
        try {
            RunScript(script, mode);
        } catch (const ExceptionHandleT& error) {
            return error;
        }
        return std::nullopt;
    }

    DxDraw::DxDrawGroup* Root() const { return m_root; }

    static inline StoreLog s_log;
    static inline int s_frames = 0;
    static inline int s_throwAtFrame = 0;   // raise s_throwCode at this frame (0: never)
    static inline int s_throwCode = 0;
    static inline int s_titleAnswer = 1;
    static inline int s_rolls = 0;
    static inline std::function<void()> s_onTitle;

private:
    static void Frame() {
        ++s_frames;
        port::WaitNextFrame();
        if (s_frames == s_throwAtFrame) throw ScriptException{s_throwCode};
    }
    static void LoadGlobals(std::vector<std::u16string>&) {
        ++s_log.loads;
        if (s_log.failLoad) throw ExceptionHandleT{0, "test", 1, nullptr, u"the records cannot be read"};
        for (const std::u16string& name : s_log.loadedAlbum) game::Globals().albumList.push_back(name);
    }
    static void StoreGlobals(std::vector<std::u16string>& scenes) {
        ++s_log.stores;
        s_log.storedScenes = scenes;
        s_log.storedAlbum = game::Globals().albumList;
        scenes.clear();
        game::Globals().albumList.clear();
    }
    static int LoadSlot(int slot) {
        s_log.loadedSlot = slot;
        if (s_log.onLoadSlot) s_log.onLoadSlot();
        return s_log.slotPage;
    }
    static int Title(int) {
        if (s_onTitle) s_onTitle();
        return s_titleAnswer;
    }
    static void Roll() { ++s_rolls; }

    DxDraw::DxDrawGroup* m_root = nullptr;
};

}  // namespace game_test
