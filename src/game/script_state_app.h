// game/script_state_app.h — the game's script classes: the node that runs the game
// commands and the group that builds the scene around a run.
//
// ScriptStateNode_App::Execute sends the game kinds to their command modules (see
// game/command_dispatch.h) and every other kind to the interpreter.  ScriptStateGroup_App
// adds the replay scene list and the debug window's jump to the group; its Run builds the
// scene (game/scene.h) at the outermost level, restores the stage after a load and tears
// the scene down again however the run ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_group.h"
#include "script/script_node.h"

namespace game {

class ScriptStateNode_App : public TextScript::ScriptStateNode {
public:
    // Nodes live in the fixed heap of node blocks (see the .cpp).
    static void* operator new(size_t size);
    static void operator delete(void* block);

    using ScriptStateNode::ScriptStateNode;

    TextScript::ScriptStateNode* Execute() override;
    // The group the node belongs to.
    class ScriptStateGroup_App& Group() const;
};

class ScriptStateGroup_App : public TextScript::ScriptStateGroup {
public:
    // The room SceneList is made with.
    static constexpr size_t kSceneListReserve = 256;
    // DebugJumpLabel holds at most this many characters.
    static constexpr size_t kDebugJumpLabelLength = 31;

    ScriptStateGroup_App();
    ~ScriptStateGroup_App() override;

    TextScript::ScriptStateNode* CreateNode() override;
    // Builds the scene at the outermost level, restores the stage, runs the script and
    // tears the scene down; a step back does it again from an earlier page start
    // (game/step_back.h).  0 script ended, 1 story ended, 2 + the slot index chosen for
    // loading.
    int Run(int page) override;
    // 20480: StopAndClear, returns 1.  20481: ReadScriptFile(text), returns the number
    // of bytes read (held in RequestedFile()).  Any other code: 0.
    int Request(int code, std::u16string_view text, int value) override;

    // Closes the message window at once and stops the four sound channels, forgetting
    // the name each one played.
    void StopAndClear();
    // The bytes of the script file `name` from the script archive, kept in RequestedFile().
    const std::string& ReadScriptFile(std::u16string_view name);
    const std::string& RequestedFile() const { return m_requestedFile; }

    // Unlocks `name` for the scene replay unless it is there already (any letter case);
    // stored upper-cased.  True when it was new.
    bool AddScene(std::u16string_view name);
    bool HasScene(std::u16string_view name) const;

    // The scene names unlocked for replay, upper case, without duplicates.
    std::vector<std::u16string> SceneList;
    // The label typed into the debug window, at most kDebugJumpLabelLength characters.
    std::u16string DebugJumpLabel;
    // Set by the debug window's jump button; cleared when taken and as a run starts.
    int DebugJumpPending = 0;

private:
    // One pass of the outermost run: the scene built, the stage restored, the script run
    // from `page`, the scene torn down and one frame run; the base Run's result.
    int RunInScene(int page);

    std::string m_requestedFile;   // the bytes of the last Request 20481
};

// Request codes of ScriptStateGroup_App::Request.
inline constexpr int kRequestStopAndClear = 20480;
inline constexpr int kRequestScriptFile = 20481;

// The group of the scenario run in progress (read by the debug window), or null.
ScriptStateGroup_App* CurrentScriptGroup();
void SetCurrentScriptGroup(ScriptStateGroup_App* group);

}  // namespace game
