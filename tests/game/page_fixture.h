// Scenario runs with a player: the frames of a run give the input of scripted steps, one
// step each time the game waits for the player (a press lasts one frame), keys held
// across frames, and a hook at every frame.  The message window, the page end and the
// back log are those of the game (registered with the game's commands).
#pragma once

#include <deque>
#include <functional>

#include "game/backlog.h"
#include "game/interface_resources.h"
#include "game/message_window.h"
#include "game/settings.h"
#include "game/settings_changed.h"
#include "lib/act.h"
#include "lib/frame_input.h"
#include "scenario_fixture.h"

namespace game_test {

struct PlayerStep {
    uint32_t press = 0;                 // keys pressed (and released the frame after)
    int x = -1, y = -1;                 // the pointer moves here first (-1: stays)
    uint32_t hold = 0;                  // keys held from now on (kept until changed)
    bool changeHold = false;            // `hold` replaces the held keys
    std::function<void()> look;         // runs first, with the game waiting
};

inline PlayerStep Press(uint32_t keys) {
    PlayerStep step;
    step.press = keys;
    return step;
}
inline PlayerStep ClickAt(int x, int y) {
    PlayerStep step = Press(lib::kInputLeftButton);
    step.x = x;
    step.y = y;
    return step;
}
inline PlayerStep Hold(uint32_t keys) {
    PlayerStep step;
    step.hold = keys;
    step.changeHold = true;
    return step;
}
inline PlayerStep Look(std::function<void()> look, uint32_t press = lib::kInputEnter) {
    PlayerStep step = Press(press);
    step.look = std::move(look);
    return step;
}

class PageTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        InitACTs();
        auto* system = new DxDraw::DxSurface32();
        system->Create(800, 808);
        system->Fill(nullptr, 0xFFFFFF, 255);
        game::SetSystemPicture(system);
        s_steps.clear();
        s_onFrame = nullptr;
        s_held = s_sticky = 0;
        s_playerFrames = 0;
        lib::Input() = lib::InputState();
        game::Config() = game::Configuration();
        game::Config().SetMessageWait(0);   // no character delay unless a test wants one
        game::SettingsChanged = 0;
        lib::SetFrameStepFunction(&PlayerFrame);
    }
    void TearDown() override {
        lib::SetFrameStepFunction(nullptr);
        game::SetSystemPicture(nullptr);
        game::Config() = game::Configuration();
        lib::Input() = lib::InputState();
        ScenarioTest::TearDown();
    }

    void Play(std::initializer_list<PlayerStep> steps) { s_steps.insert(s_steps.end(), steps.begin(), steps.end()); }
    // The page events' "wait" values, in order.
    std::vector<std::string> PageWaits() const {
        std::vector<std::string> waits;
        for (const std::string& line : TraceLines("page")) {
            const size_t at = line.find("\"wait\":\"");
            waits.push_back(line.substr(at + 8, line.find('"', at + 8) - at - 8));
        }
        return waits;
    }

    static inline std::deque<PlayerStep> s_steps;
    static inline std::function<void(int frame)> s_onFrame;
    static inline uint32_t s_held = 0, s_sticky = 0;
    static inline int s_playerFrames = 0;

private:
    static void PlayerFrame() {
        ++s_frames;
        lib::InputState& input = lib::Input();
        uint32_t held = s_sticky;
        if (lib::WaitingForPlayer()) {
            ++s_playerFrames;
            // A step after a frame without presses, so that every press is seen as new.
            // Once the steps are used up the player presses Enter at every wait.
            if ((s_held & ~s_sticky) == 0) {
                PlayerStep step = Press(lib::kInputEnter);
                if (!s_steps.empty()) {
                    step = std::move(s_steps.front());
                    s_steps.pop_front();
                }
                if (step.look) step.look();
                if (step.x >= 0) input.cursorX = step.x, input.cursorY = step.y;
                if (step.changeHold) s_sticky = step.hold;
                held = s_sticky | step.press;
            }
        }
        if (s_onFrame) s_onFrame(s_frames);
        input.Pressed = held & ~s_held;
        input.Released = s_held & ~held;
        input.Repeat = input.Pressed;
        input.Held = held;
        s_held = held;
        lib::ClearWaitingForPlayer();
        port::WaitNextFrame();
        if (s_frames > 200000) throw ExceptionHandleT{0, "test", 1, nullptr, u"the run never ended"};
        if (s_frames == s_throwAtFrame) throw ScriptException{s_throwCode};
    }
};

}  // namespace game_test
