// Scenario runs that watch the stage frame by frame: every frame notes the level of the
// fade sprite over the stage (when there is one), the stage sprite's blend, whether a
// flash is up and how many views each group of the scene holds.  Messages are served by
// a stand-in that only commits the stage (the commands under test need nothing more of
// a message, besides playing a voice written beside it as a message does), page breaks
// by one that goes straight on, and any command can be wrapped so that a control code passing through it
// has the scene counted first.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/script_state_app.h"
#include "game/settings.h"
#include "game/stage_commands.h"
#include "game/stage_state.h"
#include "scenario_fixture.h"

namespace game_test {

// What one frame showed.
struct StageFrame {
    int fadeLevel = -1;          // the fade sprite's level, −1 when the stage has none
    uint32_t stageFlags = 0;     // the stage sprite's blend
    int stageLevel = 0;
    bool flashUp = false;        // a sprite of the overlay group besides its two curtains is visible
    bool waiting = false;        // the frame was marked as a wait for the player
    int overlayViews = 0;        // views in the overlay group
};

// How many views the scene's groups hold (what a command may have left behind).
struct SceneCensus {
    int stageLayer = 0;          // 1: the stage sprite alone
    int overlay = 0;             // 2: the black and white curtains
    int messageLayer = 0;        // views in layer 23 (the message window, when there is one)
    uint32_t stageFlags = 0;     // the stage sprite's blend
};

class StageTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        s_watch.clear();
        s_frameCount = 0;
        s_throwAt = 0;
        s_census.reset();
        s_beforeCommit = nullptr;
        s_onFrame = nullptr;
        lib::Input() = lib::InputState();
        lib::SetFrameStepFunction(&WatchFrame);
        game::RegisterCommand(TextScript::NodeKind::Message, &CommittingMessage);
        game::RegisterCommand(TextScript::NodeKind::PageBreak, &PassingPageBreak);
        game::Config() = game::Configuration();
    }
    void TearDown() override {
        game::Config() = game::Configuration();
        lib::Input() = lib::InputState();
        s_onFrame = nullptr;
        ScenarioTest::TearDown();
    }

    // A control code `code` is raised by frame `frame` (counted from the run's start).
    static void ThrowAtFrame(int frame, int code = kScriptBackToTitle) {
        s_throwAt = frame;
        s_code = code;
    }
    // `kind` runs through a wrapper that counts the scene when a control code leaves it.
    static void CensusOnControlCode(TextScript::NodeKind kind) {
        s_wrapped[kind] = game::FindCommand(kind);
        game::RegisterCommand(kind, &CountingWrapper);
    }
    static SceneCensus Census() {
        SceneCensus census;
        census.stageLayer = game::SceneLayer(game::kStageLayer)->ChildCount();
        census.overlay = game::OverlayGroup()->ChildCount();
        census.messageLayer = game::SceneLayer(game::kMessageWindowLayer)->ChildCount();
        census.stageFlags = game::StageSprite()->Params().flags;
        return census;
    }
    // The fade levels of the frames that had a fade sprite, in order.
    static std::vector<int> FadeLevels() {
        std::vector<int> levels;
        for (const StageFrame& frame : s_watch)
            if (frame.fadeLevel >= 0) levels.push_back(frame.fadeLevel);
        return levels;
    }

    static inline std::vector<StageFrame> s_watch;
    static inline int s_frameCount = 0;
    static inline std::optional<SceneCensus> s_census;
    // Run by the stand-in message before it commits (with the message's text).
    static inline void (*s_beforeCommit)(std::u16string_view text) = nullptr;
    // Run at the end of every frame, after it was noted (sets the input of the next one).
    static inline std::function<void(const StageFrame&)> s_onFrame;

private:
    static void WatchFrame() {
        ++s_frameCount;
        port::WaitNextFrame();
        StageFrame frame;
        if (game::SceneBuilt()) {
            DxDraw::DxDrawGroup* stage = game::SceneLayer(game::kStageLayer);
            if (stage->ChildCount() > 1) frame.fadeLevel = dynamic_cast<DxDraw::DxSprite*>(stage->LastChild())->Params().level;
            frame.stageFlags = game::StageSprite()->Params().flags;
            frame.stageLevel = game::StageSprite()->Params().level;
            const DxDraw::ssView* black = game::OverlayBlackSprite();   // made on first request
            const DxDraw::ssView* white = game::OverlayWhiteSprite();
            frame.overlayViews = game::OverlayGroup()->ChildCount();
            DxDraw::ssView* view = game::OverlayGroup()->FirstChild();
            for (int i = 0; i < frame.overlayViews; ++i, view = view->NextSibling()) {
                if (view != black && view != white && view->IsVisible()) frame.flashUp = true;
            }
        }
        frame.waiting = lib::WaitingForPlayer();
        lib::ClearWaitingForPlayer();
        lib::Input().Pressed = 0;
        s_watch.push_back(frame);
        if (s_onFrame) s_onFrame(s_watch.back());
        if (s_frameCount == s_throwAt) throw ScriptException{s_code};
    }
    static TextScript::ScriptStateNode* CommittingMessage(game::ScriptStateNode_App& node) {
        if (s_beforeCommit) s_beforeCommit(node.Arg(0));
        PlayVoicesBeside(node);
        try {
            game::CommitStage();
        } catch (const ScriptException&) {
            s_census = Census();
            throw;
        }
        return node.Next();
    }
    static TextScript::ScriptStateNode* PassingPageBreak(game::ScriptStateNode_App& node) { return node.Next(); }
    // A message runs the VOI before and after it itself, reading as kind 255 meanwhile.
    static void PlayVoicesBeside(game::ScriptStateNode_App& node) {
        node.m_nKind = 255;
        for (TextScript::ScriptStateNode* beside : {node.Prev(), node.Next()})
            if (beside != nullptr && beside->Kind() == TextScript::NodeKind::VOI) beside->Execute();
        node.m_nKind = static_cast<uint8_t>(TextScript::NodeKind::Message);
    }
    static TextScript::ScriptStateNode* CountingWrapper(game::ScriptStateNode_App& node) {
        try {
            return s_wrapped.at(node.Kind())(node);
        } catch (const ScriptException&) {
            s_census = Census();
            throw;
        }
    }

    static inline int s_throwAt = 0;
    static inline int s_code = 0;
    static inline std::map<TextScript::NodeKind, game::CommandHandler> s_wrapped;
};

}  // namespace game_test
