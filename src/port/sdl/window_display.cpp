// The SDL side of port/window_display.h.
#include <SDL.h>

#include "port/port.h"
#include "port/window_display.h"

namespace port {
namespace {

// The game has one window; SDL numbers windows from 1 in the order they are made.
SDL_Window* GameWindow() {
    for (Uint32 id = 1; id < 256; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    }
    return nullptr;
}

}  // namespace

bool MoveWindowToDisplay(int index) {
    if (Backend() == BackendKind::Headless) return index == 0;
    SDL_Window* window = GameWindow();
    if (window == nullptr || index < 0 || index >= SDL_GetNumVideoDisplays()) return false;
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(index), SDL_WINDOWPOS_CENTERED_DISPLAY(index));
    return true;
}

}  // namespace port
