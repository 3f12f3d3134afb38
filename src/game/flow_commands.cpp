#include "game/flow_commands.h"

#include "dxdraw/draw_tree.h"
#include "game/command_dispatch.h"
#include "game/run_state.h"
#include "game/scene.h"
#include "game/screen_hooks.h"
#include "game/script_state_app.h"
#include "game/timed_frames.h"
#include "lib/errors.h"
#include "lib/frame_input.h"
#include "lib/trace.h"
#include "script/interpreter_state.h"

namespace game {
namespace {

using TextScript::NodeKind;
using TextScript::ScriptStateNode;

ReplayPageEnd g_replayPageEnd = nullptr;

// A black full-screen sprite above the message window, opacity 0: the curtain of the end.
// The scene's tear-down removes it with layer 23.
DxDraw::BLTPARAMS CurtainParams(int level) {
    DxDraw::BLTPARAMS params{};
    params.flags = DxDraw::BLT_OPACITY;
    params.level = static_cast<int16_t>(level);
    return params;
}

DxDraw::DxSurfaceSprite32* RaiseCurtain() {
    DxDraw::DxDrawGroup* layer = SceneLayer(kMessageWindowLayer);
    if (layer == nullptr) return nullptr;
    auto* curtain = new DxDraw::DxSurfaceSprite32(kStageWidth, kStageHeight);
    curtain->Fill(nullptr, 0x000000, 255);
    curtain->SetParams(CurtainParams(0));
    layer->AddChild(curtain);
    return curtain;
}

void FadeCurtainIn(DxDraw::DxSurfaceSprite32* curtain) {
    for (int level = 0; level <= 255; level += kEndingFadeStep) {
        if (curtain != nullptr) curtain->SetParams(CurtainParams(level));
        lib::FrameStep();
    }
}

// END, END1, END2: the screen fades to black over the message window, the window goes,
// three seconds pass, END and END2 roll the credits, and the story is over.
ScriptStateNode* RunEnding(ScriptStateNode_App& node) {
    const bool roll = node.Kind() != NodeKind::END1;
    FadeCurtainIn(RaiseCurtain());
    if (SceneMessageWindow* window = MessageWindow()) window->Hide();
    PageHasText = false;
    lib::FrameStep();
    WaitMilliseconds(kEndingHoldMs);
    if (roll) ShowEndingRoll();
    lib::TraceEvent("ending").Bool("roll", roll);
    throw ScriptException{kScriptBackToTitle};
}

ScriptStateNode* SetSceneFlag(ScriptStateNode_App& node) {
    std::u16string_view name = node.Arg(0);
    if (node.Group().AddScene(name)) lib::TraceEvent("scene").Str("name", node.Group().SceneList.back());
    return node.Next();
}

ScriptStateNode* EndReplayedScene(ScriptStateNode_App& node) {
    if (TextScript::ReplayMode == 0) return node.Next();
    if (g_replayPageEnd == nullptr) RefuseCommand(NodeKind::SED);
    g_replayPageEnd(node);
    return nullptr;
}

}  // namespace

void SetReplayPageEnd(ReplayPageEnd work) { g_replayPageEnd = work; }

void RegisterFlowCommands() {
    RegisterCommand(NodeKind::END, &RunEnding);
    RegisterCommand(NodeKind::END1, &RunEnding);
    RegisterCommand(NodeKind::END2, &RunEnding);
    RegisterCommand(NodeKind::SFS, &SetSceneFlag);
    RegisterCommand(NodeKind::SED, &EndReplayedScene);
}

}  // namespace game
