// The settings dialogs' ImGui views on a real (virtual) X display: the system settings'
// colour preview shows the model's colour, and the hero name edit takes text from SDL's
// text input the way an input method delivers it: a composition shown at the edit while
// it is typed, then the committed text entering the edit and reaching the model.  Prints
// one line per failed check and exits 1 if any failed.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "port/port.h"
#include "ui/action_queue.h"
#include "ui/hero_name_view.h"
#include "ui/system_settings_view.h"
#include "ui/view_stack.h"

// Xlib after the game's headers: its macros (Expose, None, …) would rename their enums.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

int g_failures = 0;
void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "settings dialogs smoke: FAILED: %s\n", what.c_str());
        ++g_failures;
    }
}

constexpr int kW = 800, kH = 600;

// A model that keeps what the view asked of it.
class RecordingModel final : public ui::DialogModel {
public:
    explicit RecordingModel(const char* name) : m_name(name) {}
    const char* Name() const override { return m_name; }
    std::vector<std::string> actions;

protected:
    ui::DialogInput OnSet(std::string_view name, std::string_view value) override {
        actions.push_back(std::string(name) + "=" + std::string(value));
        return ui::DialogInput::Done;
    }
    ui::DialogInput OnPress(std::string_view caption) override {
        actions.push_back("press " + std::string(caption));
        return ui::DialogInput::Done;
    }

private:
    const char* m_name;
};

// Presents frames, handing the window's events to the port (and so to ImGui) as the game
// does, and carrying out the clicks the views queued.
void PresentFrames(int count, ui::ActionQueue& actions) {
    std::vector<uint8_t> black(size_t(kW) * kH * 4);
    const port::PixelView view{black.data(), kW, kH, kW * 4};
    const port::Rect all{0, 0, kW, kH};
    for (int i = 0; i < count; ++i) {
        port::Event event;
        while (port::PollEvent(event)) {
        }
        port::Present(view, &all, 1);
        port::WaitNextFrame();
        actions.RunAll();
    }
}

std::vector<uint32_t> CaptureDisplay() {
    std::vector<uint32_t> pixels;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return pixels;
    XSync(display, False);
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image != nullptr) {
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

int CountColour(const std::vector<uint32_t>& pixels, uint32_t rgb) {
    int count = 0;
    for (uint32_t pixel : pixels) count += pixel == rgb;
    return count;
}

void PushEditing(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    SDL_strlcpy(event.edit.text, text, sizeof event.edit.text);
    SDL_PushEvent(&event);
}

void PushCommit(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    SDL_PushEvent(&event);
}

bool Has(const std::vector<std::string>& actions, const std::string& action) {
    for (const std::string& a : actions)
        if (a == action) return true;
    return false;
}

}  // namespace

int main() {
    Check(port::Start({port::BackendKind::Sdl, {}}), "the SDL backend starts");
    Check(port::OpenWindow(u"Orvessa 体験版", kW, kH), "the window opens");

    {
        ui::SystemSettingsScreen screen;
        screen.colour[0] = 0xFF, screen.colour[1] = 0x00, screen.colour[2] = 0xFF, screen.colour[3] = 160;
        screen.fonts = {"IPAGothic"};
        screen.font = 0;
        RecordingModel model("system_settings");
        ui::ActionQueue actions;
        ui::SystemSettingsView view(model, screen, actions);
        ui::PushView(view);
        PresentFrames(4, actions);
        const int magenta = CountColour(CaptureDisplay(), 0xFF00FF);
        Check(magenta >= 56 * 56, "the colour preview shows the sliders' colour (" + std::to_string(magenta) + ")");
        Check(model.actions.empty(), "nothing was changed without input");
        ui::RemoveView(view);
    }

    {
        ui::HeroNameScreen screen;
        screen.family = "";
        screen.given = "太郎";
        screen.revision = 1;
        RecordingModel model("hero_name");
        ui::ActionQueue actions;
        ui::HeroNameView view(model, screen, actions);
        ui::PushView(view);
        PresentFrames(3, actions);   // the family edit takes the focus as the dialog opens
        const int whiteBefore = CountColour(CaptureDisplay(), 0xFFFFFF);
        PushEditing("やまだ");
        PresentFrames(2, actions);
        const int whiteComposing = CountColour(CaptureDisplay(), 0xFFFFFF);
        Check(whiteComposing > whiteBefore + 100, "the composition is drawn at the edit (" +
                                                      std::to_string(whiteBefore) + " -> " +
                                                      std::to_string(whiteComposing) + " white pixels)");
        Check(model.actions.empty(), "a composition does not enter the edit");
        PushEditing("");
        PushCommit("山田");
        PresentFrames(3, actions);
        Check(Has(model.actions, "family=山田"), "the committed text entered the family edit");
        const int whiteAfter = CountColour(CaptureDisplay(), 0xFFFFFF);
        Check(whiteAfter < whiteComposing, "the composition is gone once committed");
        ui::RemoveView(view);
    }
    port::Stop();
    return g_failures ? 1 : 0;
}
