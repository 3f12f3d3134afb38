/*
 * Failed checks add to one process-wide count that later becomes the exit status, so a program
 * runs on past a failure. Pixels are read back from the X server, not from the program's own
 * buffers, so frames must be presented before a capture.
 */
#include "view_smoke.h"

#include <cstdio>

#include "port/port.h"
#include "ui/action_queue.h"

// Xlib after the game's headers: its macros (Expose, None, …) would rename their enums.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace view_smoke {
namespace {

int g_failures = 0;
const char* g_program = "view smoke";

}  // namespace

void Check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "%s: FAILED: %s\n", g_program, what.c_str());
    ++g_failures;
}

void SetProgramName(const char* name) { g_program = name; }

int ExitStatus() { return g_failures ? 1 : 0; }

void PresentFrames(int count, ui::ActionQueue* actions) {
    std::vector<uint8_t> black(size_t(kW) * kH * 4);
    const port::PixelView view{black.data(), kW, kH, kW * 4};
    const port::Rect all{0, 0, kW, kH};
    for (int i = 0; i < count; ++i) {
        port::Event event;
        // Empties the queue before each frame, so input pushed between calls is taken in before
        // the next picture; the events themselves are dropped here.
        while (port::PollEvent(event)) {
        }
        port::Present(view, &all, 1);
        port::WaitNextFrame();
        if (actions != nullptr) actions->RunAll();
    }
}

Shown CaptureDisplay() {
    Shown screen;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return screen;
    XSync(display, False);
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    // An image of the root window includes the visible windows lying over it.
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image != nullptr) {
        screen.width = attributes.width;
        screen.height = attributes.height;
        // Row by row, so pixel (x, y) lands at y * width + x, where At looks for it.
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) screen.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return screen;
}

// Matches exactly: 0xFF00FF does not count 0xFE00FF, and an empty capture gives 0.
int CountColour(const Shown& screen, uint32_t rgb) {
    int count = 0;
    for (uint32_t pixel : screen.pixels) count += pixel == rgb;
    return count;
}

}  // namespace view_smoke
