// port/sdl/imgui_host.cpp — the Dear ImGui host of the SDL backend (see port/imgui_host.h):
// one context for the window, the SDL2 platform backend and the SDL_Renderer backend, and
// a Japanese Gothic face from the fonts service with the Japanese glyph ranges.  ImGui
// writes no imgui.ini: the game keeps no ImGui layout between runs.
//
// Japanese text entry: SDL's text input stays on for the whole run (the game reads typed
// characters too).  Committed text reaches the focused ImGui edit through the platform
// backend; the host adds what that backend leaves out: the input method's candidate window
// is placed at the edit's cursor (SDL_SetTextInputRect from ImGui's IME position), and the
// text being composed is drawn at the cursor, underlined, until it is committed.
//
// The menus' font atlas is built on a thread of its own from the moment the backend starts
// (glyph_atlas.h: even spread over several threads, the Japanese ranges take about as
// long as SDL's video start), and the ImGui context is made at the first frame, which
// takes the finished atlas: the build runs alongside SDL's video start instead of before
// it.
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

#include "port/imgui_host.h"
#include "port/sdl/glyph_atlas.h"
#include "port/sdl/sdl_backend.h"

namespace port {
namespace {

constexpr float kFontPixels = 16.0f;        // the height of the system's menu text at the usual density

ImGuiContext* g_context = nullptr;     // made at the first frame of the window
ImFontAtlas* g_atlas = nullptr;        // the menus' glyphs, shared by the context, ours to free
std::jthread g_atlasBuild;             // builds g_atlas while the program starts (joined at exit)
SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
ImFont* g_fixedPitchFont = nullptr;
bool g_bFixedPitchLoaded = false;    // LoadFixedPitchFont ran for this context
imgui_host::FrameHook g_hook = nullptr;
void* g_hookUser = nullptr;
int g_barHeight = 0;
int g_scale = 1;            // the menus' and dialogs' multiple of their sizes (the display's density)
bool g_inFrame = false;     // between NewFrame and Render: a second frame cannot start
bool g_bNewInput = false;   // a mouse or keyboard event since TakeNewInput
std::string g_composition;  // UTF-8 text the input method is composing, "" when none
ImVec2 g_imePosition;       // top left of the focused edit's cursor, window coordinates

// The menus' text height at the interface scale: the font is rasterized at that size, so
// text on a dense display is as sharp as on any other.
float FontPixels() { return kFontPixels * static_cast<float>(g_scale); }

// The face a menu font name maps to; none (after a diagnostic line) when nothing is
// installed, and ImGui's own font is used.
FontFile MenuFace(const std::u16string& name) {
    FontFile font = FindFont(name);
    if (font.path.empty()) internal::Report("no Japanese font for the menus; ImGui's own font is used");
    return font;
}

// The fixed-pitch face of the slot lists, made on first use: a second face of the
// Japanese ranges doubles the atlas and the time it takes to build, which no window start
// should pay for a list the player may never open.  The atlas keeps no font data after a
// build, so both faces are loaded anew and the atlas texture made again, between two
// frames.  Where both names map to one face the menus' font serves.
ImFont* LoadFixedPitchFont() {
    ImGuiIO& io = ImGui::GetIO();
    ImFont* menuFont = io.Fonts->Fonts.empty() ? nullptr : io.Fonts->Fonts[0];
    const FontFile fixed = FindFont(u"ＭＳ ゴシック");
    const FontFile proportional = FindFont(u"ＭＳ Ｐゴシック");
    if (fixed.path.empty() || (fixed.path == proportional.path && fixed.index == proportional.index)) return menuFont;
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
    io.Fonts->Clear();
    const std::vector<ImFont*> fonts = internal::BuildJapaneseAtlas(*io.Fonts, {proportional, fixed}, FontPixels());
    ImGui_ImplSDLRenderer_CreateFontsTexture();
    io.Fonts->ClearTexData();
    return fonts[1];
}

void SetImePosition(int x, int y);

// Builds the menus' atlas to its RGBA pixels, which the renderer's font texture is made
// from.  Needs neither SDL nor an ImGui context, so it may run on any thread; while it runs
// on the worker no ImGui context exists (ImGui's allocator counts into the current one).
void BuildMenuAtlas() {
    g_atlas = IM_NEW(ImFontAtlas)();
    internal::BuildJapaneseAtlas(*g_atlas, {MenuFace(u"ＭＳ Ｐゴシック")}, FontPixels());
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    g_atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
}

// The atlas, waiting for its build when one runs, or building it here when none ran.
ImFontAtlas& FinishedAtlas() {
    if (g_atlasBuild.joinable()) g_atlasBuild.join();
    if (g_atlas == nullptr) BuildMenuAtlas();
    return *g_atlas;
}

void FreeAtlas() {
    if (g_atlasBuild.joinable()) g_atlasBuild.join();
    if (g_atlas != nullptr) IM_DELETE(g_atlas);
    g_atlas = nullptr;
}

// The context of the window, made at its first frame from the atlas built meanwhile.
bool EnsureContext() {
    if (g_context != nullptr) return true;
    if (g_window == nullptr) return false;
    ImFontAtlas& atlas = FinishedAtlas();
    IMGUI_CHECKVERSION();
    g_context = ImGui::CreateContext(&atlas);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ImeSetInputScreenPosFn = &SetImePosition;
    // Paddings, spacings, roundings and borders grow with the font.
    ImGui::GetStyle().ScaleAllSizes(static_cast<float>(g_scale));
    ImGui_ImplSDL2_InitForSDLRenderer(g_window);
    ImGui_ImplSDLRenderer_Init(g_renderer);
    // Once the glyphs are in the renderer's texture, the atlas pixels are of no more use:
    // several MiB for the whole run.
    ImGui_ImplSDLRenderer_CreateFontsTexture();
    io.Fonts->ClearTexData();
    return true;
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

// ImGui tells where the text cursor of the focused edit is whenever it moves: the input
// method's candidate window goes just below that line.
void SetImePosition(int x, int y) {
    g_imePosition = ImVec2(static_cast<float>(x), static_cast<float>(y));
    SDL_Rect rect{x, y, 1, static_cast<int>(FontPixels())};
    SDL_SetTextInputRect(&rect);
}

// The composition, over the edit at its cursor: the text on a light field, underlined as
// the system's input methods mark text not yet committed.
void DrawComposition() {
    if (g_composition.empty()) return;
    if (!ImGui::GetIO().WantTextInput) {
        g_composition.clear();
        return;
    }
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const ImVec2 size = ImGui::CalcTextSize(g_composition.c_str());
    const ImVec2 end(g_imePosition.x + size.x + 2.0f, g_imePosition.y + size.y);
    list->AddRectFilled(g_imePosition, end, IM_COL32(255, 255, 255, 255));
    list->AddText(ImVec2(g_imePosition.x + 1.0f, g_imePosition.y), IM_COL32(0, 0, 0, 255), g_composition.c_str());
    list->AddLine(ImVec2(g_imePosition.x, end.y - 1.0f), ImVec2(end.x, end.y - 1.0f), IM_COL32(0, 0, 0, 255));
}

// FNV-1a over `size` bytes, continuing from `hash`.
uint64_t Fnv1a(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

// How far down a command draws: its lowest vertex, within its clip rectangle (which is
// often the whole display, also for a window that stays in the bar's space).
float LowestDrawnY(const ImDrawList& list, const ImDrawCmd& command) {
    float lowest = 0.0f;
    const ImDrawIdx* indices = list.IdxBuffer.Data + command.IdxOffset;
    const ImDrawVert* vertices = list.VtxBuffer.Data + command.VtxOffset;
    for (unsigned i = 0; i < command.ElemCount; ++i) lowest = std::max(lowest, vertices[indices[i]].pos.y);
    return std::min(lowest, command.ClipRect.w);
}

// The digest and the reach of a laid-out frame.  Everything that decides the pixels of a
// draw goes into the digest: the vertices, the indices and each command's clip, texture
// and range.
internal::imgui::OverlayFrame DescribeOverlay(const ImDrawData& data) {
    internal::imgui::OverlayFrame overlay;
    overlay.laidOut = true;
    uint64_t hash = 0xCBF29CE484222325ull;
    hash = Fnv1a(hash, &data.DisplayPos, sizeof data.DisplayPos);
    hash = Fnv1a(hash, &data.DisplaySize, sizeof data.DisplaySize);
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        hash = Fnv1a(hash, list.VtxBuffer.Data, static_cast<size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        hash = Fnv1a(hash, list.IdxBuffer.Data, static_cast<size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.ElemCount == 0 && command.UserCallback == nullptr) continue;
            hash = Fnv1a(hash, &command.ClipRect, sizeof command.ClipRect);
            hash = Fnv1a(hash, &command.TextureId, sizeof command.TextureId);
            hash = Fnv1a(hash, &command.VtxOffset, sizeof command.VtxOffset);
            hash = Fnv1a(hash, &command.IdxOffset, sizeof command.IdxOffset);
            hash = Fnv1a(hash, &command.ElemCount, sizeof command.ElemCount);
            // A callback draws what it likes, where it likes.
            const float lowest = command.UserCallback != nullptr ? data.DisplaySize.y : LowestDrawnY(list, command);
            overlay.bottom = std::max(overlay.bottom, static_cast<int>(std::ceil(lowest)));
        }
    }
    overlay.digest = hash;
    return overlay;
}

}  // namespace

namespace internal::imgui {

void StartFontBuild() {
    // A running build owns g_atlas: it is looked at only when no build runs.
    if (g_atlasBuild.joinable() || g_atlas != nullptr) return;
    g_atlasBuild = std::jthread(&BuildMenuAtlas);
}

void SetInterfaceScale(int scale) {
    scale = std::max(1, scale);
    // The context, once made, keeps the scale it was made with (until its window closes).
    if (g_context == nullptr && scale != g_scale) {
        // The atlas built or being built is of the old size.  The build cannot be stopped
        // midway: it is waited for (on a dense display only) and a new one started.
        FreeAtlas();
        // A bar reserved at the old scale (the menus' bar before the window opens) is
        // reserved at the new one.
        g_barHeight = g_barHeight * scale / g_scale;
        g_scale = scale;
        StartFontBuild();
    }
}

void Init(SDL_Window* window, SDL_Renderer* renderer) {
    // A composition longer than the 32 bytes of a plain editing event arrives whole.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    g_window = window;
    g_renderer = renderer;
    StartFontBuild();
}

void Shutdown() {
    if (g_context) {
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(g_context);
        g_context = nullptr;
    }
    // The atlas kept no pixels after the font texture was made: a new window builds anew.
    FreeAtlas();
    g_window = nullptr;
    g_renderer = nullptr;
    g_fixedPitchFont = nullptr;
    g_bFixedPitchLoaded = false;
    g_composition.clear();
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
        case SDL_TEXTINPUT:
            g_composition.clear();
            g_bNewInput = true;
            break;
        case SDL_TEXTEDITING:
            g_composition = event.edit.text;
            g_bNewInput = true;
            break;
        case SDL_TEXTEDITING_EXT:
            g_composition = event.editExt.text;
            SDL_free(event.editExt.text);
            g_bNewInput = true;
            break;
        default: break;
    }
}

OverlayFrame LayOutFrame() {
    if (!g_hook || !LayOutFrameWith(g_hook, g_hookUser)) return OverlayFrame{};
    return DescribeOverlay(*ImGui::GetDrawData());
}

bool LayOutFrameWith(void (*draw)(void* user), void* user) {
    if (g_inFrame || !EnsureContext()) return false;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    TakeMouseFromWindowEvents();
    ImGui::NewFrame();
    g_inFrame = true;
    draw(user);
    DrawComposition();
    g_inFrame = false;
    ImGui::Render();
    return true;
}

void DrawLaidOutFrame() {
    if (g_context != nullptr && !g_inFrame) ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

void RenderFrameWith(void (*draw)(void* user), void* user) {
    if (LayOutFrameWith(draw, user)) DrawLaidOutFrame();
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

// A frame's height in ImGui's default style at the interface scale: the font's line and the frame padding above
// and below it (the font is the menus' face; without one ImGui's own smaller font is used,
// and the bar then reserves its own height at its first drawing).
int MenuBarHeight() {
    ImGuiStyle style;
    style.ScaleAllSizes(static_cast<float>(g_scale));
    return static_cast<int>(FontPixels() + 2 * style.FramePadding.y);
}

int InterfaceScale() { return g_scale; }

bool TakeNewInput() {
    bool taken = g_bNewInput;
    g_bNewInput = false;
    return taken;
}

bool CursorOverBar() {
    if (!g_window || g_barHeight == 0 || SDL_GetMouseFocus() != g_window) return false;
    if ((SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return y >= 0 && y < g_barHeight;
}

bool Available() { return g_window != nullptr; }

bool WantsMouse() { return g_context && g_hook && ImGui::GetIO().WantCaptureMouse; }

bool WantsKeyboard() { return g_context && g_hook && ImGui::GetIO().WantCaptureKeyboard; }

void* FixedPitchFont() {
    if (!EnsureContext()) return nullptr;
    if (!g_bFixedPitchLoaded && !g_inFrame) {
        g_fixedPitchFont = LoadFixedPitchFont();
        g_bFixedPitchLoaded = true;
    }
    return g_fixedPitchFont;
}

void* CreateTexture(int width, int height) {
    if (g_renderer == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                             width, height);
    if (texture == nullptr) internal::Report("cannot make a %dx%d texture: %s", width, height, SDL_GetError());
    return texture;
}

void UpdateTexture(void* texture, const void* pixels, int pitch) {
    if (texture != nullptr) SDL_UpdateTexture(static_cast<SDL_Texture*>(texture), nullptr, pixels, pitch);
}

void DestroyTexture(void* texture) {
    if (texture != nullptr && g_renderer != nullptr) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture));
}

}  // namespace imgui_host

}  // namespace port
