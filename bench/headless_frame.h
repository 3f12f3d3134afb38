// bench/headless_frame.h — the program's frame on the headless port, as the game sets it
// up: the port and an 800×600 window, the timed actions, the input reader, the menu bar,
// and a drawing tree (a group holding the screen surface) attached to the frame; all of
// it taken down again, port included, when the object goes.
#pragma once

#include "app/frame.h"
#include "app/input.h"
#include "dxdraw/screen_display.h"
#include "dxdraw/screen_surface.h"
#include "lib/act.h"
#include "port/port.h"
#include "ui/menu_model.h"

namespace bench {

struct HeadlessFrame {
    // `withDebug`: the menu bar has the debug menu.
    explicit HeadlessFrame(bool withDebug) {
        port::StartOptions options;
        options.backend = port::BackendKind::Headless;
        port::Start(options);
        port::OpenWindow(u"bench", 800, 600);
        InitACTs();
        app::InputStart(1.0 / 60);
        ui::Menu().Build(withDebug);
        root = new DxDraw::DxDrawGroup();
        screen = new DxDraw::DxScreenSurface32();
        screen->CreateBackBuffer(800, 600);
        root->AddChild(screen);
        display.OpenDisplay(800, 600, 24, false, nullptr, 0);
        app::Frame().Attach(&display, screen, root);
    }
    ~HeadlessFrame() {
        app::Frame().Attach(nullptr, nullptr, nullptr);
        delete root;
        port::Stop();
    }
    HeadlessFrame(const HeadlessFrame&) = delete;
    HeadlessFrame& operator=(const HeadlessFrame&) = delete;

    DxDraw::DxDisplay display;
    DxDraw::DxDrawGroup* root = nullptr;
    DxDraw::DxScreenSurface32* screen = nullptr;   // owned by root
};

}  // namespace bench
