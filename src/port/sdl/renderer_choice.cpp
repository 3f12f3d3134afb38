// port/sdl/renderer_choice.cpp — which SDL renderer shows the game: the GPU through GL,
// or SDL's software renderer writing straight into the window's framebuffer.
//
// The game composes every frame in software and uploads only the changed rectangles, so
// GL buys nothing unless a GPU draws it.  Where the only GL is a software rasterizer (an
// X server without direct rendering, such as Xvfb or a VNC server, or no GPU device at
// all), loading it costs ~100 MiB of mappings (Mesa's llvmpipe with libLLVM) and ~100 ms
// at start-up for a slower present than the plain framebuffer.  The decision is taken
// before any GL library is loaded: asking GL for its GL_RENDERER would load the very
// stack we mean to avoid.
//
// TAMSEL_RENDERER=software or =gpu forces either; unset (or "auto") decides as above.
#include "port/sdl/sdl_backend.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

// Last: the X headers it brings define macros (None, Status, Bool …) that would clash with
// the names of the port's interface.
#include <SDL_syswm.h>

namespace port::internal {
namespace {

// X extensions through which a client reaches a GPU: Mesa's DRI3 and DRI2, NVIDIA's GLX.
// Without one of them GLX falls back to software rendering.
constexpr const char* kDirectRenderingExtensions[] = {"DRI3", "DRI2", "NV-GLX"};

bool X11ServerRendersDirectly(Display* display) {
    int opcode = 0, firstEvent = 0, firstError = 0;
    for (const char* name : kDirectRenderingExtensions) {
        if (XQueryExtension(display, name, &opcode, &firstEvent, &firstError)) return true;
    }
    return false;
}

// A GPU that GL could use outside X (Wayland, KMS): a DRM render node or NVIDIA's device.
bool GpuDeviceExists() {
    std::error_code error;
    if (std::filesystem::exists("/dev/nvidiactl", error)) return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

bool OnlySoftwareGl(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return !X11ServerRendersDirectly(info.info.x11.display);
    return !GpuDeviceExists();
}

}  // namespace

RendererKind RendererFromEnvironment() {
    const char* value = std::getenv("TAMSEL_RENDERER");
    if (value == nullptr || *value == '\0' || std::strcmp(value, "auto") == 0) return RendererKind::Automatic;
    if (std::strcmp(value, "software") == 0) return RendererKind::Software;
    if (std::strcmp(value, "gpu") == 0) return RendererKind::Gpu;
    Report("TAMSEL_RENDERER='%s' is neither software, gpu nor auto; the renderer is chosen automatically", value);
    return RendererKind::Automatic;
}

bool UseSoftwareRenderer(RendererKind kind, SDL_Window* window) {
    switch (kind) {
        case RendererKind::Software: return true;
        case RendererKind::Gpu: return false;
        case RendererKind::Automatic: break;
    }
    return OnlySoftwareGl(window);
}

SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
    // Without this hint SDL backs the window's framebuffer with a GL texture of its own,
    // loading the GL stack after all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0)
            return SDL_CreateRenderer(window, i, SDL_RENDERER_SOFTWARE);
    }
    return nullptr;
}

}  // namespace port::internal
