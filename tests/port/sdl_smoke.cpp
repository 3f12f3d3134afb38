// The SDL backend on a real (virtual) X display, through port.h only.
//   sdl_smoke video         window, presentation of dirty rectangles, read-back, the same
//                           frame headless, frame pacing
//   sdl_smoke menubar       the ImGui host: the frame hook, a reserved menu-bar height
//   sdl_smoke fullscreen    desktop full screen: the picture scaled with bars
//   sdl_smoke audio [FILE]  the device pulls the mixer, LockAudio holds it, the service
//                           thread runs and stops; with FILE (the disk driver's output)
//                           the mix must have reached the file
//   sdl_smoke renderer      on this display without direct rendering the window is shown
//                           by SDL's software renderer with no GL library loaded;
//                           TAMSEL_RENDERER forces the software or the GL renderer
//   sdl_smoke quit          a terminate signal reaches the game as Terminate; the message
//                           box drawn in the window answers its keys and a terminate
//                           signal (which stays queued for the game)
//   sdl_smoke changes       the software renderer sends only a frame's changes: read from
//                           the X server, each frame shows what a whole redraw shows, and
//                           pixels outside the changes are left as they were
// Prints one line per failed check and exits 1 if any failed.
#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <imgui.h>

#include "port/imgui_host.h"
#include "port/port.h"
#include "port/sdl/sdl_backend.h"

// Last: the X headers define macros (None, Status, Bool …) that clash with names above.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

int g_failures = 0;

void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "sdl smoke: FAILED: %s\n", what.c_str());
        ++g_failures;
    }
}

constexpr int kW = 800, kH = 600;

// A picture in the game's layout: BGRT, rows bottom-up.
struct Picture {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(size_t(kW) * kH * 4);

    uint8_t* At(int x, int y) { return bytes.data() + (size_t(kH - 1 - y) * kW + x) * 4; }
    void Fill(int left, int top, int right, int bottom, uint8_t b, uint8_t g, uint8_t r) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                uint8_t* p = At(x, y);
                p[0] = b, p[1] = g, p[2] = r;
                p[3] = uint8_t(x * 7 + y);  // T varies and must not show
            }
    }
    port::PixelView View() const { return {bytes.data(), kW, kH, kW * 4}; }
};

// Four coloured quadrants with a gradient band, so rows and columns cannot be confused.
Picture FirstPicture() {
    Picture picture;
    picture.Fill(0, 0, 400, 300, 0, 0, 255);       // top left red
    picture.Fill(400, 0, 800, 300, 0, 255, 0);     // top right green
    picture.Fill(0, 300, 400, 600, 255, 0, 0);     // bottom left blue
    picture.Fill(400, 300, 800, 600, 0, 255, 255); // bottom right yellow
    for (int x = 0; x < kW; ++x) picture.Fill(x, 280, x + 1, 320, uint8_t(x / 4), uint8_t(255 - x / 4), 128);
    return picture;
}

// The frame shown after: one dirty rectangle painted white and presented, another painted
// magenta but not presented, which the window must not show.
void PresentSequence(Picture& picture) {
    port::Rect all{0, 0, kW, kH};
    port::Present(picture.View(), &all, 1);
    port::WaitNextFrame();
    picture.Fill(100, 100, 300, 200, 255, 255, 255);
    picture.Fill(500, 400, 600, 500, 255, 0, 255);
    port::Rect dirty{100, 100, 300, 200};
    port::Present(picture.View(), &dirty, 1);
    port::WaitNextFrame();
}

std::vector<uint8_t> Expected() {
    Picture expected = FirstPicture();
    expected.Fill(100, 100, 300, 200, 255, 255, 255);
    for (size_t i = 3; i < expected.bytes.size(); i += 4) expected.bytes[i] = 0;
    return expected.bytes;
}

size_t CountDifferences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t differences = 0;
    for (size_t i = 0; i < a.size(); ++i) differences += a[i] != b[i];
    return differences;
}

std::vector<uint8_t> CaptureAfterSequence(port::BackendKind backend) {
    std::vector<uint8_t> pixels;
    if (!port::Start({backend, {}})) {
        Check(false, "the backend starts");
        return pixels;
    }
    Check(port::OpenWindow(u"Orvessa 体験版", kW, kH), "the window opens");
    Picture picture = FirstPicture();
    PresentSequence(picture);
    int width = 0, height = 0;
    Check(port::CaptureScreen(pixels, width, height), "the picture reads back");
    Check(width == kW && height == kH, "the window-mode picture is 800 x 600, got " +
                                            std::to_string(width) + " x " + std::to_string(height));
    return pixels;
}

// Reads the colour at the centre of each quadrant of a scaled capture.
bool QuadrantsShow(const std::vector<uint8_t>& pixels, int width, int height) {
    struct Probe {
        double fx, fy;
        uint8_t b, g, r;
    } probes[] = {{0.25, 0.15, 0, 0, 255}, {0.75, 0.15, 0, 255, 0}, {0.25, 0.85, 255, 0, 0}, {0.75, 0.85, 0, 255, 255}};
    for (const Probe& probe : probes) {
        int x = int(probe.fx * width), y = int(probe.fy * height);
        const uint8_t* p = pixels.data() + (size_t(height - 1 - y) * width + x) * 4;
        if (p[0] != probe.b || p[1] != probe.g || p[2] != probe.r) {
            std::fprintf(stderr, "sdl smoke: at %d,%d of %d x %d: BGR %d,%d,%d, not %d,%d,%d\n", x, y, width, height,
                         p[0], p[1], p[2], probe.b, probe.g, probe.r);
            return false;
        }
    }
    return true;
}

void CheckFullScreen() {
    Check(port::SetFullScreen(true) && port::IsFullScreen(), "desktop full screen is entered");
    Picture picture = FirstPicture();
    port::Rect all{0, 0, kW, kH};
    for (int i = 0; i < 10; ++i) {  // let the window manager's resize arrive
        port::Event event;
        while (port::PollEvent(event)) {
        }
        port::Present(picture.View(), &all, 1);
        port::WaitNextFrame();
    }
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    Check(port::CaptureScreen(pixels, width, height), "the full-screen picture reads back");
    // The 1280 x 720 screen holds the 4:3 picture at 960 x 720, bars left and right.
    Check(width == 960 && height == 720, "full screen scales to 960 x 720, got " + std::to_string(width) +
                                             " x " + std::to_string(height));
    Check(QuadrantsShow(pixels, width, height), "the scaled picture shows the four quadrants");
    Check(!port::SetFullScreen(false) && !port::IsFullScreen(), "window mode comes back");
}

void CheckPacing() {
    uint64_t start = port::HighResCounter();
    for (int i = 0; i < 30; ++i) port::WaitNextFrame();
    double seconds = double(port::HighResCounter() - start) / double(port::HighResFrequency());
    Check(seconds >= 0.4, "30 paced frames last about half a second, took " + std::to_string(seconds) + " s");
}

int Video() {
    std::vector<uint8_t> headless = CaptureAfterSequence(port::BackendKind::Headless);
    port::Stop();
    std::vector<uint8_t> sdl = CaptureAfterSequence(port::BackendKind::Sdl);
    const std::vector<uint8_t> expected = Expected();
    Check(CountDifferences(sdl, expected) == 0,
          "the SDL window shows the presented rectangles only (" + std::to_string(CountDifferences(sdl, expected)) +
              " bytes differ)");
    Check(CountDifferences(headless, expected) == 0, "the headless screen matches too");
    CheckPacing();
    port::Stop();
    return g_failures ? 1 : 0;
}

int g_hookCalls = 0;
void CountHook(void*) { ++g_hookCalls; }

float g_mainMenuBarHeight = 0;
void DrawMainMenuBar(void*) {
    if (!ImGui::BeginMainMenuBar()) return;
    g_mainMenuBarHeight = ImGui::GetWindowSize().y;
    ImGui::EndMainMenuBar();
}

// The ImGui host: a hook runs once per presented frame; a reserved menu bar grows the
// window and leaves the game picture whole below it.
int MenuBar() {
    Check(port::Start({port::BackendKind::Sdl, {}}), "the SDL backend starts");
    port::imgui_host::ReserveBarHeight(24);
    Check(port::OpenWindow(u"Orvessa 体験版", kW, kH), "the window opens");
    Check(port::imgui_host::Available(), "the window has an ImGui context");
    port::imgui_host::SetFrameHook(CountHook, nullptr);
    Picture picture = FirstPicture();
    PresentSequence(picture);
    Check(g_hookCalls == 2, "the hook ran once per presented frame (" + std::to_string(g_hookCalls) + ")");
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    Check(port::CaptureScreen(pixels, width, height) && width == kW && height == kH,
          "below the bar the picture keeps 800 x 600");
    Check(CountDifferences(pixels, Expected()) == 0, "the picture below the bar is the presented one");
    // The height reserved before the window opens is the one ImGui gives its main menu bar.
    port::imgui_host::SetFrameHook(DrawMainMenuBar, nullptr);
    port::Present(picture.View(), nullptr, 0);
    Check(g_mainMenuBarHeight == float(port::imgui_host::MenuBarHeight()),
          "a main menu bar is " + std::to_string(g_mainMenuBarHeight) + " px high, " +
              std::to_string(port::imgui_host::MenuBarHeight()) + " px expected");
    port::imgui_host::SetFrameHook(nullptr, nullptr);
    port::Stop();
    Check(!port::imgui_host::Available(), "the context goes with the window");
    return g_failures ? 1 : 0;
}

// Whether a GL library is mapped into this process.
bool GlLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/libGL") != std::string::npos || line.find("/libEGL") != std::string::npos) return true;
    }
    return false;
}

std::string WindowRendererName() {
    for (Uint32 id = 1; id < 256; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        SDL_RendererInfo info;
        if (window && SDL_GetRenderer(window) && SDL_GetRendererInfo(SDL_GetRenderer(window), &info) == 0)
            return info.name;
    }
    return "(none)";
}

// The GL case comes last: a GL library once loaded stays.
int Renderer() {
    struct Case {
        const char* setting;     // TAMSEL_RENDERER, null for unset
        bool software;
    };
    const Case cases[] = {{nullptr, true}, {"auto", true}, {"software", true}, {"gpu", false}};
    for (const Case& c : cases) {
        const std::string name = std::string("TAMSEL_RENDERER=") + (c.setting ? c.setting : "(unset)");
        if (c.setting) setenv("TAMSEL_RENDERER", c.setting, 1);
        else unsetenv("TAMSEL_RENDERER");
        Check(port::Start({port::BackendKind::Sdl, {}}), name + ": the SDL backend starts");
        Check(port::OpenWindow(u"Orvessa 体験版", kW, kH), name + ": the window opens");
        port::imgui_host::SetFrameHook(CountHook, nullptr);
        Picture picture = FirstPicture();
        PresentSequence(picture);
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        Check(port::CaptureScreen(pixels, width, height) && CountDifferences(pixels, Expected()) == 0,
              name + ": the window shows the presented picture");
        const std::string renderer = WindowRendererName();
        Check((renderer == "software") == c.software, name + ": the window is drawn by the " + renderer + " renderer");
        Check(GlLoaded() == !c.software, name + (c.software ? ": a GL library was loaded" : ": no GL library was loaded"));
        port::imgui_host::SetFrameHook(nullptr, nullptr);
        port::Stop();
    }
    return g_failures ? 1 : 0;
}

int FullScreen() {
    Check(port::Start({port::BackendKind::Sdl, {}}), "the SDL backend starts");
    Check(port::OpenWindow(u"Orvessa 体験版", kW, kH), "the window opens");
    CheckFullScreen();
    port::Stop();
    return g_failures ? 1 : 0;
}

std::atomic<uint64_t> g_framesPulled{0};
std::atomic<int> g_serviceRuns{0};

void Mix(void*, int16_t* samples, int frameCount) {
    for (int i = 0; i < frameCount; ++i) {
        samples[2 * i] = int16_t((i % 100) * 300 - 15000);  // a quiet saw tooth, both sides
        samples[2 * i + 1] = samples[2 * i];
    }
    g_framesPulled += frameCount;
}

void Service(void*) { ++g_serviceRuns; }

int Audio(const char* diskFile) {
    Check(port::Start({port::BackendKind::Sdl, {}}), "the SDL backend starts without a window");
    port::AudioFormat format;
    Check(port::OpenAudio(44100, Mix, nullptr, &format), "the sound device opens");
    Check(format.rate == 44100 && format.channels == 2 && format.blockFrames > 0, "the device format");
    port::Sleep(300);
    Check(g_framesPulled > 44100 / 10, "the device pulls the mixer (" + std::to_string(g_framesPulled) + " frames)");

    port::LockAudio();
    uint64_t held = g_framesPulled;
    port::Sleep(150);
    Check(g_framesPulled == held, "nothing is mixed while the audio lock is held");
    port::UnlockAudio();
    port::Sleep(150);
    Check(g_framesPulled > held, "mixing goes on after the lock is released");

    Check(port::StartService(Service, nullptr, 10, true), "the service thread starts");
    port::Sleep(300);
    int runs = g_serviceRuns;
    Check(runs >= 10 && runs <= 40, "the 10 ms service ran about 30 times in 300 ms (" + std::to_string(runs) + ")");
    port::StopService();
    runs = g_serviceRuns;
    port::Sleep(50);
    Check(g_serviceRuns == runs, "the service stops");
    port::CloseAudio();
    port::Stop();
    if (diskFile) {
        std::error_code error;
        auto size = std::filesystem::file_size(diskFile, error);
        Check(!error && size > 0, std::string("the disk driver wrote the mix to ") + diskFile);
    }
    return g_failures ? 1 : 0;
}

// Queues the SDL events the box will read, then asks with buttons A (default), B, C.
int AskWith(std::vector<SDL_Event> events, int escapeIndex, int terminateIndex) {
    for (SDL_Event& event : events) SDL_PushEvent(&event);
    std::optional<int> answer = port::internal::TheSdlBackend().AskInWindow(
        "確認", "よろしいですか？", {"A", "B", "C"}, 0, escapeIndex, terminateIndex);
    return answer.value_or(-99);
}

SDL_Event Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.repeat = repeat ? 1 : 0;
    event.key.state = SDL_PRESSED;
    return event;
}

SDL_Event OfType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event event = OfType(SDL_WINDOWEVENT);
    event.window.event = what;
    return event;
}

bool NextEventIs(port::EventType type) {
    port::Event event;
    while (port::PollEvent(event))
        if (event.type == type) return true;
    return false;
}

// Whether pressing `key` with the modifiers `mod` types a carriage return for the game.
// SDL may hand a pushed event out only at a later poll, so this polls until the key itself
// has come (its character, if any, is queued right behind it).
bool TypesCarriageReturn(SDL_Keycode key, Uint16 mod) {
    SDL_Event event = Key(key);
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
    bool keyCame = false, typed = false;
    for (int tries = 0; tries < 50 && !keyCame; ++tries) {
        port::Event polled;
        while (port::PollEvent(polled)) {
            keyCame |= polled.type == port::EventType::KeyDown;
            typed |= polled.type == port::EventType::Char && polled.ch == u'\r';
        }
        if (!keyCame) port::Sleep(10);
    }
    return keyCame && typed;
}

// A dialog's view asking from inside the ImGui frame: the box cannot run a frame there.
bool g_askedInFrame = false;
bool g_boxInFrameRefused = false;
void AskFromHook(void*) {
    g_askedInFrame = true;
    g_boxInFrameRefused = !port::internal::TheSdlBackend().AskInWindow("t", "x", {"A"}, 0, -1, 0);
}

int Quit() {
    Check(port::Start({port::BackendKind::Sdl, {}}), "the SDL backend starts");
    Check(port::OpenWindow(u"Orvessa 体験版", kW, kH), "the window opens");
    std::raise(SIGTERM);
    Check(NextEventIs(port::EventType::Terminate), "SIGTERM arrives as Terminate, not as a close request");

    Check(TypesCarriageReturn(SDLK_RETURN, KMOD_NONE), "Enter types a carriage return");
    Check(!TypesCarriageReturn(SDLK_RETURN, KMOD_LALT), "Alt+Enter (the full-screen switch) types nothing");
    Check(AskWith({Key(SDLK_RETURN)}, 1, 2) == 0, "Enter answers the default button");
    Check(AskWith({Key(SDLK_KP_ENTER)}, 1, 2) == 0, "keypad Enter answers the default button");
    Check(AskWith({Key(SDLK_ESCAPE)}, 1, 2) == 1, "Escape answers the cancelling button");
    Check(AskWith({Key(SDLK_ESCAPE), Key(SDLK_RETURN)}, -1, 2) == 0, "Escape does nothing where a box has no cancel");
    Check(AskWith({Key(SDLK_RETURN, true), Key(SDLK_ESCAPE)}, 1, 2) == 1, "a held key's repeat is no answer");
    Check(AskWith({WindowEvent(SDL_WINDOWEVENT_CLOSE), Key(SDLK_ESCAPE)}, 1, 2) == 1 && !NextEventIs(port::EventType::CloseRequest),
          "the window's close box does nothing while the box is up");
    Check(AskWith({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), Key(SDLK_RETURN)}, 1, 2) == 0 &&
              NextEventIs(port::EventType::Deactivate),
          "a deactivation during the box reaches the game after it");
    Check(AskWith({OfType(SDL_QUIT)}, 1, 2) == 2, "a terminate request answers the cancelling choice");
    Check(NextEventIs(port::EventType::Terminate), "the terminate request stays queued for the game");
    port::imgui_host::SetFrameHook(AskFromHook, nullptr);
    Picture picture = FirstPicture();
    port::Rect all{0, 0, kW, kH};
    port::Present(picture.View(), &all, 1);
    port::imgui_host::SetFrameHook(nullptr, nullptr);
    Check(g_askedInFrame && g_boxInFrameRefused, "inside an ImGui frame the box is not drawn in the window");
    port::CloseWindow();
    Check(!port::internal::TheSdlBackend().AskInWindow("t", "x", {"A"}, 0, -1, 0),
          "without a window the box cannot be drawn");
    port::Stop();
    return g_failures ? 1 : 0;
}


// ---------------------------------------------------------------------------------------
// What the X server shows of the window, after presents of changed rectangles.

constexpr int kBar = 24;

// The hook of the changes test: a bar of text in the reserved space whose lowest row lies
// over the game's top row (as the menu bar's smoothed edge does), and a popup over the
// game area while g_popup is set.
const char* g_barText = "File";
bool g_popup = false;

void DrawBarAndPopup(void*) {
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoSavedSettings;
    // Sized to fit the space as the menu bar is: 16 px text with 2 px above and below.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4, 2));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kW, kBar + 1));
    ImGui::Begin("bar", nullptr, flags);
    ImGui::TextUnformatted(g_barText);
    ImGui::End();
    ImGui::PopStyleVar(3);
    if (!g_popup) return;
    ImGui::SetNextWindowPos(ImVec2(100, 200));
    ImGui::SetNextWindowSize(ImVec2(200, 100));
    ImGui::Begin("popup", nullptr, flags);
    ImGui::TextUnformatted("Popup");
    ImGui::End();
}

struct XWindow {
    Display* display = nullptr;
    ::Window window = 0;
    int width = 0, height = 0;
};

XWindow TheXWindow() {
    XWindow found;
    for (Uint32 id = 1; id < 256 && found.display == nullptr; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) continue;
        found.display = info.info.x11.display;
        found.window = info.info.x11.window;
        SDL_GetWindowSize(window, &found.width, &found.height);
    }
    return found;
}

// The window's pixels as the server holds them, 0xRRGGBB, rows top-down.
std::vector<uint32_t> ServerPixels(const XWindow& x) {
    std::vector<uint32_t> pixels;
    XSync(x.display, False);
    XImage* image = XGetImage(x.display, x.window, 0, 0, unsigned(x.width), unsigned(x.height), AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    pixels.resize(size_t(x.width) * x.height);
    for (int y = 0; y < x.height; ++y)
        for (int xx = 0; xx < x.width; ++xx) pixels[size_t(y) * x.width + xx] = uint32_t(XGetPixel(image, xx, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixels;
}

// Paints a small square straight into the server's copy of the window, behind SDL's back:
// it stays only where no present sends pixels.
void MarkWindow(const XWindow& x, int left, int top) {
    GC gc = XCreateGC(x.display, x.window, 0, nullptr);
    XSetForeground(x.display, gc, 0x123456);
    XFillRectangle(x.display, x.window, gc, left, top, 8, 8);
    XFreeGC(x.display, gc);
    XSync(x.display, False);
}

uint32_t Rgb(Picture& picture, int x, int y) {
    const uint8_t* p = picture.At(x, y);
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Game-area pixels of the window that differ from the picture, below the bar's edge.
size_t GameAreaDifferences(const std::vector<uint32_t>& shown, const XWindow& x, Picture& picture) {
    if (shown.size() != size_t(x.width) * x.height || x.height != kH + kBar) return size_t(kW) * kH;
    size_t differences = 0;
    for (int y = 1; y < kH; ++y)
        for (int xx = 0; xx < kW; ++xx) differences += shown[size_t(y + kBar) * x.width + xx] != Rgb(picture, xx, y);
    return differences;
}

bool Marked(const std::vector<uint32_t>& shown, const XWindow& x, int left, int top) {
    return !shown.empty() && shown[size_t(top + 2) * x.width + left + 2] == 0x123456;
}

std::vector<uint32_t> TopRows(const std::vector<uint32_t>& shown, const XWindow& x, int rows) {
    if (shown.size() < size_t(x.width) * rows) return {};
    return std::vector<uint32_t>(shown.begin(), shown.begin() + ptrdiff_t(x.width) * rows);
}

// The bar's space and the game row under its edge.
std::vector<uint32_t> BarPixels(const std::vector<uint32_t>& shown, const XWindow& x) { return TopRows(shown, x, kBar + 1); }

// Presents `picture` with `count` changed rectangles twice (a new ImGui window settles in
// its second frame) and reads back what the server shows.
std::vector<uint32_t> PresentAndRead(const XWindow& x, Picture& picture, const port::Rect* rects, size_t count) {
    for (int i = 0; i < 2; ++i) {
        port::Present(picture.View(), rects, count);
        port::WaitNextFrame();
        rects = nullptr;
        count = 0;
    }
    return ServerPixels(x);
}

// The same frame drawn whole: a read-back redraws the window, so the next present is whole.
std::vector<uint32_t> PresentWholeAndRead(const XWindow& x, Picture& picture) {
    std::vector<uint8_t> ignored;
    int width = 0, height = 0;
    port::CaptureScreen(ignored, width, height);
    return PresentAndRead(x, picture, nullptr, 0);
}

int Changes() {
    setenv("TAMSEL_RENDERER", "software", 1);
    Check(port::Start({port::BackendKind::Sdl, {}}), "the SDL backend starts");
    port::imgui_host::ReserveBarHeight(kBar);
    Check(port::OpenWindow(u"Orvessa 体験版", kW, kH), "the window opens");
    port::imgui_host::SetFrameHook(DrawBarAndPopup, nullptr);
    Picture picture = FirstPicture();
    const port::Rect all{0, 0, kW, kH};
    for (int i = 0; i < 10; ++i) {  // the window is mapped and sized
        port::Event event;
        while (port::PollEvent(event)) {
        }
        port::Present(picture.View(), &all, 1);
        port::WaitNextFrame();
    }
    const XWindow x = TheXWindow();
    Check(x.display != nullptr && x.width == kW && x.height == kH + kBar, "the X window is 800 x 624");
    if (x.display == nullptr) return 1;

    // A changed rectangle: it shows, and nothing else of the window is sent again.
    MarkWindow(x, 700, kBar + 500);
    MarkWindow(x, 700, 8);
    picture.Fill(100, 100, 300, 200, 255, 255, 255);
    const port::Rect changed{100, 100, 300, 200};
    std::vector<uint32_t> shown = PresentAndRead(x, picture, &changed, 1);
    Check(shown[size_t(kBar + 150) * x.width + 200] == 0xFFFFFF, "the changed rectangle shows");
    Check(Marked(shown, x, 700, kBar + 500), "the game area outside the change is not sent again");
    Check(Marked(shown, x, 700, 8), "an unchanged menu bar is not drawn again");
    const std::vector<uint32_t> barBefore = BarPixels(PresentWholeAndRead(x, picture), x);

    // The bar's text changes: the bar is drawn again, as a whole redraw draws it.
    MarkWindow(x, 700, kBar + 500);
    g_barText = "Edit";
    shown = PresentAndRead(x, picture, nullptr, 0);
    Check(Marked(shown, x, 700, kBar + 500), "a changed bar sends the bar only");
    Check(BarPixels(shown, x) != barBefore, "the changed bar shows");
    Check(BarPixels(shown, x) == BarPixels(PresentWholeAndRead(x, picture), x),
          "the bar drawn alone is the bar of a whole redraw");

    // A change under the bar's edge: the edge is drawn over it again, as a whole redraw has it.
    MarkWindow(x, 700, kBar + 500);
    picture.Fill(0, 0, 800, 10, 40, 80, 120);
    const port::Rect top{0, 0, 800, 10};
    shown = PresentAndRead(x, picture, &top, 1);
    Check(Marked(shown, x, 700, kBar + 500), "a change at the top sends the top only");
    Check(TopRows(shown, x, kBar + 10) == TopRows(PresentWholeAndRead(x, picture), x, kBar + 10),
          "the bar's edge over a change is the edge of a whole redraw");
    Check(shown[size_t(kBar + 5) * x.width + 400] == Rgb(picture, 400, 5), "below the edge the change shows as painted");

    // A popup over the game area, then gone: both frames are drawn whole.
    MarkWindow(x, 700, kBar + 500);
    g_popup = true;
    shown = PresentAndRead(x, picture, nullptr, 0);
    Check(!Marked(shown, x, 700, kBar + 500), "a frame with a popup over the game is drawn whole");
    Check(GameAreaDifferences(shown, x, picture) > 0, "the popup shows over the game");
    g_popup = false;
    shown = PresentAndRead(x, picture, nullptr, 0);
    Check(GameAreaDifferences(shown, x, picture) == 0, "the game area is whole again once the popup has gone (" +
                                                          std::to_string(GameAreaDifferences(shown, x, picture)) +
                                                          " pixels differ)");
    Check(BarPixels(shown, x) == BarPixels(PresentWholeAndRead(x, picture), x), "and the bar is the bar of a whole redraw");

    // An expose repaints the whole window.
    MarkWindow(x, 700, kBar + 500);
    XEvent expose{};
    expose.type = Expose;
    expose.xexpose.window = x.window;
    expose.xexpose.width = x.width;
    expose.xexpose.height = x.height;
    XSendEvent(x.display, x.window, False, ExposureMask, &expose);
    XSync(x.display, False);
    for (int i = 0; i < 20; ++i) {
        port::Event event;
        while (port::PollEvent(event)) {
        }
        port::Sleep(5);
    }
    shown = PresentAndRead(x, picture, nullptr, 0);
    Check(!Marked(shown, x, 700, kBar + 500), "after an expose the next frame is drawn whole");
    Check(GameAreaDifferences(shown, x, picture) == 0, "and shows the picture");
    port::imgui_host::SetFrameHook(nullptr, nullptr);
    port::Stop();
    return g_failures ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
    int result = 2;
    if (argc >= 2 && std::strcmp(argv[1], "video") == 0) result = Video();
    else if (argc >= 2 && std::strcmp(argv[1], "fullscreen") == 0) result = FullScreen();
    else if (argc >= 2 && std::strcmp(argv[1], "menubar") == 0) result = MenuBar();
    else if (argc >= 2 && std::strcmp(argv[1], "audio") == 0) result = Audio(argc >= 3 ? argv[2] : nullptr);
    else if (argc >= 2 && std::strcmp(argv[1], "renderer") == 0) result = Renderer();
    else if (argc >= 2 && std::strcmp(argv[1], "quit") == 0) result = Quit();
    else if (argc >= 2 && std::strcmp(argv[1], "changes") == 0) result = Changes();
    else std::fprintf(stderr, "usage: sdl_smoke video | menubar | fullscreen | renderer | audio [DISKFILE] | quit | changes\n");
    if (result == 0) std::printf("sdl smoke %s: ok\n", argv[1]);
    return result;
}
