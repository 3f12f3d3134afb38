// port/sdl/imgui_host.cpp — the Dear ImGui host of the SDL backend (see port/imgui_host.h):
// one context for the window, the SDL2 platform backend and the SDL_Renderer backend, and
// a Japanese Gothic face from the fonts service with the Japanese glyph ranges.  ImGui
// writes no imgui.ini: the game keeps no ImGui layout between runs.
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include "port/imgui_host.h"
#include "port/sdl/sdl_backend.h"

namespace port {
namespace {

constexpr float kFontPixels = 16.0f;        // the height of the system's menu text

ImGuiContext* g_context = nullptr;
SDL_Window* g_window = nullptr;
imgui_host::FrameHook g_hook = nullptr;
void* g_hookUser = nullptr;
int g_barHeight = 0;
bool g_inFrame = false;     // between NewFrame and Render: a second frame cannot start
bool g_bNewInput = false;   // a mouse or keyboard event since TakeNewInput

void LoadJapaneseFont(ImGuiIO& io) {
    FontFile font = FindFont(u"ＭＳ Ｐゴシック");
    if (font.path.empty()) {
        internal::Report("no Japanese font for the menus; ImGui's own font is used");
        return;
    }
    ImFontConfig config;
    config.FontNo = font.index;
    // Menu and dialog text sits on whole pixels, so glyphs need no horizontal oversampling:
    // the atlas of the Japanese ranges is a third of the default one, in memory and in the
    // time it takes to rasterize before the first frame.
    config.OversampleH = 1;
    config.PixelSnapH = true;
    if (!io.Fonts->AddFontFromFileTTF(font.path.c_str(), kFontPixels, &config, io.Fonts->GetGlyphRangesJapanese()))
        internal::Report("cannot load the font '%s' for the menus", font.path.c_str());
}

// The platform backend reads the cursor through the global X pointer state, which SDL
// refreshes only on XInput2 raw motion; pointers that send none (XTest, some remote
// desktops) would leave ImGui's cursor where the last click was.  SDL's own window state,
// updated by every motion event, is what the game reads too.
void TakeMouseFromWindowEvents() {
    if (SDL_GetMouseFocus() != g_window) return;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    ImGui::GetIO().MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
}

}  // namespace

namespace internal::imgui {

void Init(SDL_Window* window, SDL_Renderer* renderer) {
    IMGUI_CHECKVERSION();
    g_context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    LoadJapaneseFont(io);
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    g_window = window;
    ImGui_ImplSDLRenderer_Init(renderer);
    // Once the glyphs are in the renderer's texture, the atlas pixels and the font file the
    // atlas keeps are of no more use: several MiB for the whole run.
    ImGui_ImplSDLRenderer_CreateFontsTexture();
    io.Fonts->ClearTexData();
    io.Fonts->ClearInputData();
}

void Shutdown() {
    if (!g_context) return;
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(g_context);
    g_context = nullptr;
    g_window = nullptr;
}

bool InFrame() { return g_inFrame; }

void ProcessEvent(const SDL_Event& event) {
    if (!g_context) return;
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: g_bNewInput = true; break;
        default: break;
    }
}

void RenderFrame() {
    if (g_hook) RenderFrameWith(g_hook, g_hookUser);
}

void RenderFrameWith(void (*draw)(void* user), void* user) {
    if (!g_context || g_inFrame) return;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    TakeMouseFromWindowEvents();
    ImGui::NewFrame();
    g_inFrame = true;
    draw(user);
    g_inFrame = false;
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

void DrawHookDisabled() {
    if (!g_hook || !g_inFrame) return;
    ImGui::BeginDisabled();
    g_hook(g_hookUser);
    ImGui::EndDisabled();
}

}  // namespace internal::imgui

namespace imgui_host {

void SetFrameHook(FrameHook hook, void* user) {
    g_hook = hook;
    g_hookUser = user;
}

void ReserveBarHeight(int pixels) {
    g_barHeight = pixels > 0 ? pixels : 0;
    internal::TheSdlBackend().ApplyBarHeight();
}

int BarHeight() { return g_barHeight; }

bool TakeNewInput() {
    bool taken = g_bNewInput;
    g_bNewInput = false;
    return taken;
}

bool CursorOverBar() {
    if (!g_context || g_barHeight == 0 || SDL_GetMouseFocus() != g_window) return false;
    if ((SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return y >= 0 && y < g_barHeight;
}

bool Available() { return g_context != nullptr; }

bool WantsMouse() { return g_context && g_hook && ImGui::GetIO().WantCaptureMouse; }

bool WantsKeyboard() { return g_context && g_hook && ImGui::GetIO().WantCaptureKeyboard; }

}  // namespace imgui_host

}  // namespace port
