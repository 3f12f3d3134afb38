// Starts the headless backend (tests/common) with its 800 × 600 window and a fresh game frame wired as the
// game wires it: default settings, the menu with its debug popup, the frame's commands, the frame step that
// the waiting loops call, and the input clock at 60 updates a second.
#pragma once

#include <gtest/gtest.h>

#include "app/frame.h"
#include "app/input.h"
#include "game/settings.h"
#include "ui/menu_model.h"
#include "dxdraw/screen_display.h"
#include "dxdraw/screen_surface.h"
#include "lib/frame_input.h"
#include "port/port.h"
#include "../common/headless_fixture.h"

namespace app {

// Call through ASSERT_NO_FATAL_FAILURE: a backend that does not start ends the test.
inline void StartHeadlessGameFrame() {
    ASSERT_NO_FATAL_FAILURE(test_common::StartHeadless({}, true));
    Frame() = GameFrame();
    game::Config() = game::Configuration();
    ui::Menu().Build(true);
    RegisterFrameCommands();
    lib::SetFrameStepFunction(&FrameStep);
    InputStart(1.0 / 60);
}

// A display and a back buffer under a root group, as the game attaches them to its frame.
// Test fixtures take it as a base; DetachScreen before the backend stops.
class HeadlessScreen {
protected:
    void AttachScreen() {
        ASSERT_EQ(display.OpenDisplay(800, 600, 24, false, nullptr, 0), 0);
        root = new DxDraw::DxDrawGroup();
        screen = new DxDraw::DxScreenSurface32();
        ASSERT_TRUE(screen->CreateBackBuffer(800, 600));
        root->AddChild(screen);
        Frame().Attach(&display, screen, root);
    }
    void DetachScreen() {
        Frame().Attach(nullptr, nullptr, nullptr);
        delete root;
        root = nullptr;
        screen = nullptr;
    }

    DxDraw::DxDisplay display;
    DxDraw::DxDrawGroup* root = nullptr;
    DxDraw::DxScreenSurface32* screen = nullptr;
};

}  // namespace app
