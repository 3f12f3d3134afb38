#include "app/driver_choice.h"

#include "app/frame.h"
#include "app/input.h"
#include "lib/diag.h"
#include "lib/frame_input.h"
#include "port/imgui_host.h"
#include "port/port.h"
#include "ui/dialog_stack.h"
#include "ui/driver_dialog.h"

namespace app {
namespace {

// One frame of the dialog before the game's frames exist: the harness sees it as a frame
// that waits for the player (the script's `sync` stops here and its `dialog` commands
// act), the window's close request cancels, and a terminate request is kept for the
// game's first frame.
bool DialogFrame(FrameObserver* observer, const port::PixelView& picture, bool first) {
    lib::MarkWaitingForPlayer();
    if (observer != nullptr) observer->BeforeFrame();
    bool closed = false;
    port::Event event;
    while (port::PollEvent(event)) {
        closed |= event.type == port::EventType::CloseRequest;
        if (event.type == port::EventType::Terminate) closed = Frame().QuitRequested = true;
    }
    port::Rect whole{0, 0, kClientWidth, kClientHeight};
    port::Present(picture, &whole, first ? 1 : 0);
    port::WaitNextFrame();
    if (observer != nullptr) observer->AfterFrame();
    lib::ClearWaitingForPlayer();
    return closed;
}

}  // namespace

int ChooseDisplay(const std::vector<std::u16string>& names) {
    // The player answers through the view, a headless run through its input script; with
    // neither (headless without a harness) nobody could ever end the dialog.
    FrameObserver* observer = Frame().Observer();
    if (!port::imgui_host::Available() && observer == nullptr) {
        lib::DebugOutput(std::string_view("driver selection: nobody can answer the dialog, the first display is used\n"));
        return -1;
    }
    ui::DriverDialogModel model(names);
    ui::DriverDialogView view(model);
    ui::ScopedDialog open(model, &view);
    std::vector<uint8_t> black(static_cast<size_t>(kClientWidth) * kClientHeight * 4, 0);
    port::PixelView picture{black.data(), kClientWidth, kClientHeight, kClientWidth * 4};
    bool closed = false;
    for (bool first = true; !model.Closed() && !closed; first = false) {
        closed = DialogFrame(observer, picture, first);
    }
    return model.Closed() ? model.Result() : -1;
}

}  // namespace app
