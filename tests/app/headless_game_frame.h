// Starts the headless backend with its 800 × 600 window and a fresh game frame wired as the
// game wires it: the menu with its debug popup, the frame's commands, the frame step that
// the waiting loops call, and the input clock at 60 updates a second.
#pragma once

#include <gtest/gtest.h>

#include "app/frame.h"
#include "app/input.h"
#include "app/menu.h"
#include "lib/frame_input.h"
#include "port/port.h"

namespace app {

// Call through ASSERT_NO_FATAL_FAILURE: a backend that does not start ends the test.
inline void StartHeadlessGameFrame() {
    port::StartOptions options;
    options.backend = port::BackendKind::Headless;
    ASSERT_TRUE(port::Start(options));
    ASSERT_TRUE(port::OpenWindow(u"test", 800, 600));
    Frame() = GameFrame();
    Menu().Build(true);
    RegisterFrameCommands();
    lib::SetFrameStepFunction(&FrameStep);
    InputStart(1.0 / 60);
}

}  // namespace app
