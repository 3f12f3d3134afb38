#include "app/driver_choice.h"

#include "app/frame.h"
#include "app/input.h"
#include "lib/diag.h"
#include "port/imgui_host.h"
#include "port/port.h"
#include "ui/driver_dialog.h"

namespace app {

int ChooseDisplay(const std::vector<std::u16string>& names) {
    if (!port::imgui_host::Available()) {
        lib::DebugOutput(std::string_view("driver selection: no dialog host, the first display is used\n"));
        return -1;
    }
    ui::DriverDialog dialog(names);
    port::imgui_host::SetFrameHook([](void* user) { static_cast<ui::DriverDialog*>(user)->Draw(); }, &dialog);
    std::vector<uint8_t> black(static_cast<size_t>(kClientWidth) * kClientHeight * 4, 0);
    port::PixelView picture{black.data(), kClientWidth, kClientHeight, kClientWidth * 4};
    port::Rect whole{0, 0, kClientWidth, kClientHeight};
    bool first = true;
    bool closed = false;
    while (!dialog.Done() && !closed) {
        port::Event event;
        while (port::PollEvent(event)) {
            closed |= event.type == port::EventType::CloseRequest;
            // A terminate request must not be lost with the dialog: the first frame ends
            // the game.
            if (event.type == port::EventType::Terminate) closed = Frame().QuitRequested = true;
        }
        port::Present(picture, &whole, first ? 1 : 0);
        first = false;
        port::WaitNextFrame();
    }
    port::imgui_host::SetFrameHook(nullptr, nullptr);
    return closed ? -1 : dialog.Result();
}

}  // namespace app
