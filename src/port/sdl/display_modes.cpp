// The SDL answers of port/display_modes.h (used when the SDL backend runs).
#include <SDL.h>

#include "port/display_modes.h"
#include "port/port.h"

namespace port {
namespace sdl {

// A negative count, SDL's error return, skips the loop, so a failure gives an empty list.
std::vector<std::string> DisplayNames() {
    std::vector<std::string> names;
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetDisplayName(i);
        // A display without a name still gets an entry, so positions match SDL's display indexes;
        // index 0 becomes "Display 1".
        names.emplace_back(name != nullptr ? name : "Display " + std::to_string(i + 1));
    }
    return names;
}

std::vector<DisplayMode> DisplayModes(int index) {
    std::vector<DisplayMode> modes;
    int count = SDL_GetNumDisplayModes(index);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        // A mode SDL cannot describe is left out, so a position in the result may differ from
        // SDL's mode index.
        if (SDL_GetDisplayMode(index, i, &mode) != 0) continue;
        modes.push_back(DisplayMode{mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format)),
                                    mode.refresh_rate});
    }
    return modes;
}

bool VideoBackendWorks() {
    // The count of displays is an error, hence not above 0, until the video subsystem is up.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumVideoDisplays() > 0 &&
           SDL_GetNumRenderDrivers() > 0;
}

}  // namespace sdl

namespace headless {
std::vector<std::string> DisplayNames();
std::vector<DisplayMode> DisplayModes(int index);
}  // namespace headless

std::vector<std::string> DisplayNames() {
    return Backend() == BackendKind::Sdl ? sdl::DisplayNames() : headless::DisplayNames();
}

std::vector<DisplayMode> DisplayModes(int index) {
    return Backend() == BackendKind::Sdl ? sdl::DisplayModes(index) : headless::DisplayModes(index);
}

// The headless backend answers true by short circuit, without calling SDL.
bool VideoBackendWorks() { return Backend() == BackendKind::Headless || sdl::VideoBackendWorks(); }

}  // namespace port
