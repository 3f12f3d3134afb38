// port/sdl/window.cpp — the SDL backend's window: presentation of the game picture,
// frame pacing, events and the raw keyboard and mouse state.
//
// The picture lives in a streaming texture of the game's size in XRGB8888, whose bytes in
// memory are blue, green, red, unused: the game's BGRT layout with T ignored.  Present
// copies only the dirty rectangles into it (flipping the bottom-up rows), then draws it
// into the game viewport, scaled to fit with its aspect kept, the rest black: below the
// menu bar (which keeps its own size) in window mode, whatever size the player gives the
// window, and over the whole display in full screen.  Cursor positions go back through the same
// viewport, so the game always sees 800 × 600 coordinates.  The renderer is GL where a
// GPU draws it and SDL's software renderer elsewhere (renderer_choice.cpp); without vsync
// the frame is paced by a sleep.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "port/imgui_host.h"
#include "port/sdl/sdl_backend.h"
#include "port/utf8.h"

namespace port::internal {
namespace {

constexpr uint32_t kEventWaitMs = 250;     // WaitEvent gives the caller a look this often

// What the menu bar's space shows, as a number: 0 for nothing drawn there.
uint64_t OverlayDigest(const imgui::OverlayFrame& overlay) { return overlay.laidOut ? overlay.digest : 0; }

// The menu bar's edge is drawn with smoothing that reaches a row into the game area; an
// ImGui frame that draws further down (a popup, a dialog) is drawn with the whole window.
constexpr int kOverlayFringeRows = 1;

// With vsync where the driver has it; a renderer that cannot start that way starts without.
SDL_Renderer* CreateGameRenderer(SDL_Window* window) {
    if (UseSoftwareRenderer(RendererFromEnvironment(), window)) return CreateSoftwareRenderer(window);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    return renderer ? renderer : SDL_CreateRenderer(window, -1, 0);
}

}  // namespace

bool SdlBackend::Start() {
    // Closing the window is a request the game answers (it may ask first), not SDL_QUIT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    imgui::StartFontBuild();
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Report("cannot start SDL: %s", SDL_GetError());
        imgui::Shutdown();
        return false;
    }
    return true;
}

void SdlBackend::Stop() {
    imgui::Shutdown();
    m_pending.clear();
    SDL_Quit();
}

// The density of the display the window opens on: SDL's answer, else the X server's, else
// the usual 96 dots per inch (where nobody knows the display's density).
float DisplayDotsPerInch() {
    float dotsPerInch = 96.0f;
    if (SDL_GetDisplayDPI(0, &dotsPerInch, nullptr, nullptr) == 0) return dotsPerInch;
    const float asked = X11DotsPerInch();
    return asked > 0.0f ? asked : 96.0f;
}

// The window's first size: the one the player left it at, else the game's size times the
// density multiple of the display it opens on.
WindowSize FirstWindowSize(int width, int height, WindowSize initial, float dotsPerInch) {
    if (initial.width > 0 && initial.height > 0) return initial;
    const int bar = imgui_host::BarHeight();
    SDL_Rect usable{0, 0, width, height + bar};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int multiple = DensityMultiple(dotsPerInch, usable.w, usable.h, width, height, bar);
    return WindowSize{width * multiple, height * multiple + bar};
}

bool SdlBackend::OpenWindow(const std::u16string& caption, int width, int height, WindowSize initial) {
    CloseWindow();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Report("cannot start the SDL video: %s", SDL_GetError());
        return false;
    }
    m_width = width;
    m_height = height;
    const float dotsPerInch = DisplayDotsPerInch();
    // The menus follow the display's density, whatever size the window has: the bar's
    // reserved height is then the scaled one before the window's size is chosen.
    imgui::SetInterfaceScale(DensityScale(dotsPerInch));
    m_windowSize = FirstWindowSize(width, height, initial, dotsPerInch);
    m_sizedByPlayer = initial.width > 0 && initial.height > 0;
    m_window = SDL_CreateWindow(Utf16ToUtf8(caption).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                m_windowSize.width, m_windowSize.height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (m_window) SDL_SetWindowMinimumSize(m_window, width / 4, height / 4 + imgui_host::BarHeight());
    if (m_window) m_renderer = CreateGameRenderer(m_window);
    if (m_renderer)
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                      width, height);
    if (!m_texture) {
        Report("cannot open the window: %s", SDL_GetError());
        CloseWindow();
        return false;
    }
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer, &info) != 0) info = SDL_RendererInfo{};
    if (info.name == nullptr) info.name = "";
    m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    m_drawsIntoWindow = std::strcmp(info.name, "software") == 0;
    m_wholeUploadDue = true;
    m_wholePresentDue = true;
    m_overlayDigest = 0;
    m_overlayBottom = 0;
    m_firstFramePresented = false;
    m_lastFrame = 0;
    imgui::Init(m_window, m_renderer);
    SDL_StartTextInput();
    return true;
}

void SdlBackend::CloseWindow() {
    if (m_window) {
        SDL_StopTextInput();
        imgui::Shutdown();
    }
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_window || SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
}

bool SdlBackend::SetFullScreen(bool fullScreen) {
    if (!m_window) return false;
    if (SDL_SetWindowFullscreen(m_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Report("cannot switch to %s: %s", fullScreen ? "full screen" : "window mode", SDL_GetError());
    if (!IsFullScreen()) ApplyBarHeight();
    m_wholePresentDue = true;
    return IsFullScreen();
}

bool SdlBackend::IsFullScreen() {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlBackend::ApplyBarHeight() {
    // A window the player sized keeps its size: the picture is scaled into what is left.
    if (!m_window || IsFullScreen() || m_sizedByPlayer) return;
    const int multiple = std::max(1, m_windowSize.width / m_width);
    m_windowSize = WindowSize{m_width * multiple, m_height * multiple + imgui_host::BarHeight()};
    SDL_SetWindowSize(m_window, m_windowSize.width, m_windowSize.height);
    m_wholePresentDue = true;
}

WindowSize SdlBackend::CurrentWindowSize() { return m_window ? m_windowSize : WindowSize{}; }

void SdlBackend::SetWindowIcon(const PixelView& icon) {
    if (!m_window || !icon.bits || icon.width <= 0 || icon.height <= 0) return;
    // The picture is stored bottom-up in B, G, R, A order: ARGB8888 words on this machine.
    std::vector<uint8_t> topDown(static_cast<size_t>(icon.width) * icon.height * 4);
    const size_t row = static_cast<size_t>(icon.width) * 4;
    for (int y = 0; y < icon.height; ++y)
        std::memcpy(topDown.data() + y * row, icon.bits + (icon.height - 1 - y) * icon.pitch, row);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(topDown.data(), icon.width, icon.height, 32,
                                                              static_cast<int>(row), SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(m_window, surface);
    SDL_FreeSurface(surface);
}

Viewport SdlBackend::GameViewport() const {
    int outputW = m_width, outputH = m_height;
    SDL_GetRendererOutputSize(m_renderer, &outputW, &outputH);
    bool windowed = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    return FitGameArea(outputW, outputH, windowed ? imgui_host::BarHeight() : 0, m_width, m_height);
}

void SdlBackend::Upload(const PixelView& picture, const Rect& rect) {
    int left = std::max(rect.left, 0), right = std::min({rect.right, m_width, picture.width});
    int top = std::max(rect.top, 0), bottom = std::min({rect.bottom, m_height, picture.height});
    if (left >= right || top >= bottom) return;
    SDL_Rect area{left, top, right - left, bottom - top};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, &area, &pixels, &pitch) != 0) return;
    // A locked area is write-only: every byte of it is written below.
    for (int y = top; y < bottom; ++y) {
        const uint8_t* from = picture.bits + (picture.height - 1 - y) * picture.pitch + left * 4;
        std::memcpy(static_cast<uint8_t*>(pixels) + (y - top) * pitch, from, static_cast<size_t>(area.w) * 4);
    }
    SDL_UnlockTexture(m_texture);
}

void SdlBackend::DrawGame() {
    Viewport viewport = GameViewport();
    SDL_Rect target{viewport.x, viewport.y, viewport.w, viewport.h};
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    // Whatever was drawn over the game before is gone from the window's pixels.
    m_wholePresentDue = true;
}

// The software renderer draws into the window's own pixels, which keep what they were
// given until the window is exposed or resized.  Where the picture is shown at its own
// size, a frame then needs only its changed rectangles copied and sent to the display,
// and the menu bar drawn again only when it changed: a game waiting for a click or typing
// a line costs a few small copies a frame instead of the whole window.
bool SdlBackend::CanPresentChangesOnly(const imgui::OverlayFrame& overlay) const {
    if (!m_drawsIntoWindow || m_wholePresentDue) return false;
    const Viewport viewport = GameViewport();
    const int reach = viewport.y + kOverlayFringeRows;
    return viewport.w == m_width && viewport.h == m_height && overlay.bottom <= reach && m_overlayBottom <= reach;
}

void SdlBackend::PresentChanges(const Rect* rects, size_t count, const imgui::OverlayFrame& overlay) {
    const Viewport viewport = GameViewport();
    // The window rows the ImGui frame draws on (this frame's or the last one's).
    const int overlayRows = std::max({overlay.bottom, m_overlayBottom, viewport.y});
    bool overlayDue = OverlayDigest(overlay) != m_overlayDigest;
    m_changedAreas.clear();
    for (size_t i = 0; i < count; ++i) {
        const int left = std::max(rects[i].left, 0), right = std::min(rects[i].right, m_width);
        const int top = std::max(rects[i].top, 0), bottom = std::min(rects[i].bottom, m_height);
        if (left >= right || top >= bottom) continue;
        const SDL_Rect from{left, top, right - left, bottom - top};
        const SDL_Rect to{viewport.x + left, viewport.y + top, from.w, from.h};
        SDL_RenderCopy(m_renderer, m_texture, &from, &to);
        m_changedAreas.push_back(to);
        // A change under the bar's smoothed edge took the edge away with it.
        overlayDue |= to.y < overlayRows;
    }
    if (overlayDue) {
        // The rows the frame draws on are made as a whole present makes them: black in the
        // bar's space, the game picture below it, then the frame over both.
        int outputW = m_width, outputH = m_height;
        SDL_GetRendererOutputSize(m_renderer, &outputW, &outputH);
        const SDL_Rect bar{0, 0, outputW, viewport.y};
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(m_renderer, &bar);
        const int gameRows = std::min(overlayRows - viewport.y, m_height);
        if (gameRows > 0) {
            const SDL_Rect from{0, 0, m_width, gameRows};
            const SDL_Rect to{viewport.x, viewport.y, m_width, gameRows};
            SDL_RenderCopy(m_renderer, m_texture, &from, &to);
        }
        if (overlay.laidOut) imgui::DrawLaidOutFrame();
        if (overlayRows > 0) m_changedAreas.push_back(SDL_Rect{0, 0, outputW, overlayRows});
    }
    SDL_RenderFlush(m_renderer);
    if (!m_changedAreas.empty())
        SDL_UpdateWindowSurfaceRects(m_window, m_changedAreas.data(), static_cast<int>(m_changedAreas.size()));
}

void SdlBackend::PresentWhole(const imgui::OverlayFrame& overlay) {
    DrawGame();
    m_wholePresentDue = false;
    if (overlay.laidOut) imgui::DrawLaidOutFrame();
    SDL_RenderPresent(m_renderer);
}

void SdlBackend::Present(const PixelView& picture, const Rect* rects, size_t count) {
    if (!m_window || !picture.bits) return;
    const Rect whole{0, 0, m_width, m_height};
    if (m_wholeUploadDue) {
        // The texture has nothing of the picture yet (just made, or lost with its device).
        Upload(picture, whole);
        m_wholeUploadDue = false;
        m_wholePresentDue = true;
    } else {
        for (size_t i = 0; i < count; ++i) Upload(picture, rects[i]);
    }
    const imgui::OverlayFrame overlay = imgui::LayOutFrame();
    if (CanPresentChangesOnly(overlay)) {
        PresentChanges(rects, count, overlay);
    } else {
        PresentWhole(overlay);
    }
    m_overlayDigest = OverlayDigest(overlay);
    m_overlayBottom = overlay.bottom;
    if (!m_firstFramePresented) {
        m_firstFramePresented = true;
        internal::MarkFirstFrame();
    }
}

void SdlBackend::WaitNextFrame() {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t period = frequency / 60;
    uint64_t now = SDL_GetPerformanceCounter();
    // With vsync the present has waited for the refresh already; a frame that still came
    // back in under half a period (a hidden window, a driver that ignores vsync) is paced
    // by sleeping, as it is without vsync.  The sleep is never topped up by spinning: an
    // idle game must cost next to no CPU, and a late wake-up of a fraction of a
    // millisecond does not show.
    uint64_t earliest = m_lastFrame + (m_vsync ? period / 2 : period);
    if (m_lastFrame != 0 && now < earliest) {
        uint64_t target = m_lastFrame + period;
        std::this_thread::sleep_for(std::chrono::nanoseconds((target - now) * 1000000000 / frequency));
        now = SDL_GetPerformanceCounter();
    }
    m_lastFrame = now;
}

bool SdlBackend::CaptureScreen(std::vector<uint8_t>& pixels, int& width, int& height) {
    if (!m_window) return false;
    // Draws the game again into the back buffer (without the menu bar) and reads it back;
    // the next Present draws the whole window anew, so nothing of this is ever shown.
    DrawGame();
    Viewport viewport = GameViewport();
    SDL_Rect area{viewport.x, viewport.y, viewport.w, viewport.h};
    std::vector<uint8_t> topDown(static_cast<size_t>(area.w) * area.h * 4);
    if (SDL_RenderReadPixels(m_renderer, &area, SDL_PIXELFORMAT_ARGB8888, topDown.data(), area.w * 4) != 0) {
        Report("cannot read the window back: %s", SDL_GetError());
        return false;
    }
    width = area.w;
    height = area.h;
    pixels.resize(topDown.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + (height - 1 - y) * row, topDown.data() + y * row, row);
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
    return true;
}

// ---------------------------------------------------------------------------------------
// Events

void SdlBackend::Translate(const SDL_Event& sdlEvent) {
    imgui::ProcessEvent(sdlEvent);
    QueueForGame(sdlEvent);
}

void SdlBackend::QueueForGame(const SDL_Event& sdlEvent) {
    auto push = [this](EventType type) { m_pending.push_back(Event{type}); };
    switch (sdlEvent.type) {
    case SDL_QUIT:
        // With QUIT_ON_LAST_WINDOW_CLOSE off, SDL_QUIT comes only from SIGINT/SIGTERM
        // (SDL's own handlers) or from the session ending: nobody is there to answer.
        push(EventType::Terminate);
        break;
    case SDL_WINDOWEVENT:
        switch (sdlEvent.window.event) {
        case SDL_WINDOWEVENT_CLOSE: push(EventType::CloseRequest); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: push(EventType::Activate); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: push(EventType::Deactivate); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The size of window mode is what the INI keeps; full screen's is the display's.
            if (!IsFullScreen()) {
                const WindowSize size{sdlEvent.window.data1, sdlEvent.window.data2};
                if (size.width != m_windowSize.width || size.height != m_windowSize.height) m_sizedByPlayer = true;
                m_windowSize = size;
            }
            m_wholePresentDue = true;
            m_pending.push_back(Event{EventType::Expose, Rect{0, 0, m_width, m_height}});
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            m_wholePresentDue = true;
            m_pending.push_back(Event{EventType::Expose, Rect{0, 0, m_width, m_height}});
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        m_wholeUploadDue = true;
        m_wholePresentDue = true;
        m_pending.push_back(Event{EventType::Expose, Rect{0, 0, m_width, m_height}});
        break;
    case SDL_TEXTINPUT:
        for (char16_t unit : Utf8ToUtf16(sdlEvent.text.text)) m_pending.push_back(Event{EventType::Char, {}, unit});
        break;
    case SDL_KEYDOWN: {
        QueueKeyDown(sdlEvent.key);
        // The keys that type a control character on the original platform but give SDL no
        // text input.
        char16_t control = 0;
        switch (sdlEvent.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: control = u'\r'; break;
        case SDLK_BACKSPACE: control = u'\b'; break;
        case SDLK_TAB: control = u'\t'; break;
        case SDLK_ESCAPE: control = u'\x1B'; break;
        }
        // With Alt held the original platform sends the key as a system key, which types
        // nothing: Alt+Enter switches the screen and must not also advance the text.
        const bool alt = (sdlEvent.key.keysym.mod & KMOD_ALT) != 0;
        if (control && !alt) m_pending.push_back(Event{EventType::Char, {}, control});
        break;
    }
    case SDL_MOUSEWHEEL:
        m_wheel += sdlEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdlEvent.wheel.y : sdlEvent.wheel.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
        m_buttonsPressed |= SDL_BUTTON(sdlEvent.button.button);
        break;
    }
}

// Keys ImGui takes (a text field of a dialog) do not reach the game, as in ReadRawInput.
void SdlBackend::QueueKeyDown(const SDL_KeyboardEvent& key) {
    if (imgui_host::WantsKeyboard()) return;
    size_t count = 0;
    const KeyMapping* mappings = KeyMappings(&count);
    for (size_t i = 0; i < count; ++i) {
        if (mappings[i].scancode != key.keysym.scancode) continue;
        Event event{EventType::KeyDown};
        event.key = mappings[i].code;
        event.alt = (key.keysym.mod & KMOD_ALT) != 0;
        event.ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
        m_pending.push_back(event);
        return;
    }
}

bool SdlBackend::TakePending(Event& event) {
    if (m_pending.empty()) return false;
    event = m_pending.front();
    m_pending.pop_front();
    return true;
}

bool SdlBackend::PollEvent(Event& event) {
    SDL_Event sdlEvent;
    while (m_pending.empty() && SDL_PollEvent(&sdlEvent)) Translate(sdlEvent);
    return TakePending(event);
}

bool SdlBackend::WaitEvent(Event& event) {
    SDL_Event sdlEvent;
    uint64_t deadline = SDL_GetTicks64() + kEventWaitMs;
    while (m_pending.empty()) {
        uint64_t now = SDL_GetTicks64();
        if (now >= deadline || !SDL_WaitEventTimeout(&sdlEvent, static_cast<int>(deadline - now))) break;
        Translate(sdlEvent);
    }
    return TakePending(event);
}

// ---------------------------------------------------------------------------------------
// Raw input

void SdlBackend::ReadRawInput(RawInput& input) {
    input = RawInput{};
    SDL_PumpEvents();
    if (!imgui_host::WantsKeyboard()) {
        int stateCount = 0;
        const Uint8* state = SDL_GetKeyboardState(&stateCount);
        size_t count = 0;
        const KeyMapping* mappings = KeyMappings(&count);
        for (size_t i = 0; i < count; ++i)
            if (mappings[i].scancode < stateCount && state[mappings[i].scancode]) input.keys[mappings[i].code] = 0x80;
    }
    int wx = 0, wy = 0;
    // The state now, and any button pressed since the last read: the game reads its
    // devices once a frame, and a press released within that frame would pass unseen.
    Uint32 buttons = SDL_GetMouseState(&wx, &wy) | m_buttonsPressed;
    m_buttonsPressed = 0;
    if (m_window && SDL_GetMouseFocus() == m_window) {
        // The mouse is in window points, the viewport in the renderer's pixels (more of them
        // on a high-density display).
        int pointsW = 1, pointsH = 1, pixelsW = 1, pixelsH = 1;
        SDL_GetWindowSize(m_window, &pointsW, &pointsH);
        SDL_GetRendererOutputSize(m_renderer, &pixelsW, &pixelsH);
        wx = pointsW > 0 ? wx * pixelsW / pointsW : wx;
        wy = pointsH > 0 ? wy * pixelsH / pointsH : wy;
        WindowToGame(GameViewport(), m_width, m_height, wx, wy, &input.cursorX, &input.cursorY);
    } else {
        input.cursorX = input.cursorY = -1;  // outside the window: outside the game area
    }
    if (!imgui_host::WantsMouse()) {
        input.buttons[0] = (buttons & SDL_BUTTON_LMASK) ? 0x80 : 0;
        input.buttons[1] = (buttons & SDL_BUTTON_RMASK) ? 0x80 : 0;
        input.buttons[2] = (buttons & SDL_BUTTON_MMASK) ? 0x80 : 0;
    }
    input.wheel = m_wheel;
    m_wheel = 0;
}

SdlBackend& TheSdlBackend() {
    static SdlBackend backend;
    return backend;
}

Driver& SdlDriver() { return TheSdlBackend(); }

}  // namespace port::internal
