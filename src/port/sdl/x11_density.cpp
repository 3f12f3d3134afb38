// port/sdl/x11_density.cpp — the density of an X display that SDL cannot tell.
//
// SDL 2 reads an X display's density from the physical size its RandR output reports; a
// server whose output has none (Xvfb, many remote desktops) leaves SDL without any, and
// SDL 2 never looks at the Xft.dpi resource a desktop sets to scale its programs.  The game
// then asks the X server itself: Xft.dpi when the desktop set it, else the core screen's
// size in millimetres (what `Xvfb -dpi` and `xdpyinfo` tell).
#include <cstdlib>
#include <cstring>

#include "port/sdl/sdl_backend.h"

// Xlib after the port's headers: its macros (Expose, None, …) would rename their enums.
#include <X11/Xlib.h>
#include <X11/Xresource.h>

namespace port::internal {
namespace {

// Densities below this are no density at all (an unset or broken value).
constexpr float kLeastDotsPerInch = 24.0f;

float XftDotsPerInch(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) return 0.0f;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return 0.0f;
    char* type = nullptr;
    XrmValue value{};
    float dotsPerInch = 0.0f;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
        dotsPerInch = std::strtof(value.addr, nullptr);
    XrmDestroyDatabase(database);
    return dotsPerInch;
}

float ScreenDotsPerInch(Display* display) {
    const int screen = DefaultScreen(display);
    const int millimetres = DisplayWidthMM(display, screen);
    return millimetres > 0 ? DisplayWidth(display, screen) * 25.4f / millimetres : 0.0f;
}

}  // namespace

float X11DotsPerInch() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return 0.0f;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0.0f;
    float dotsPerInch = XftDotsPerInch(display);
    if (dotsPerInch < kLeastDotsPerInch) dotsPerInch = ScreenDotsPerInch(display);
    XCloseDisplay(display);
    return dotsPerInch >= kLeastDotsPerInch ? dotsPerInch : 0.0f;
}

}  // namespace port::internal
