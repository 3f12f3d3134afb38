// The save dialog's ImGui view on a real (virtual) X display: the modal window comes up
// in the game window, the preview shows the model's pixels through its texture, and the
// slot list is drawn in the fixed-pitch face.  Prints one line per failed check and exits
// 1 if any failed.
#include <cstdio>
#include <string>
#include <vector>

#include <imgui.h>

#include "port/imgui_host.h"
#include "port/port.h"
#include "ui/save_dialog_view.h"
#include "ui/view_stack.h"

// Xlib after the game's headers: its macros (Expose, None, …) would rename their enums.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

int g_failures = 0;
void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "save dialog smoke: FAILED: %s\n", what.c_str());
        ++g_failures;
    }
}

constexpr int kW = 800, kH = 600;

// A model that only counts what the view asked of it.
class CountingModel final : public ui::DialogModel {
public:
    const char* Name() const override { return "save"; }
    int presses = 0;

protected:
    ui::DialogInput OnPress(std::string_view) override {
        ++presses;
        return ui::DialogInput::Done;
    }
};

void PresentFrames(int count) {
    std::vector<uint8_t> black(size_t(kW) * kH * 4);
    const port::PixelView view{black.data(), kW, kH, kW * 4};
    const port::Rect all{0, 0, kW, kH};
    for (int i = 0; i < count; ++i) {
        port::Present(view, &all, 1);
        port::WaitNextFrame();
    }
}

// What the X display shows (the game picture with the ImGui windows over it), as 0xRRGGBB
// words, rows top-down.
struct Shown {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Shown CaptureDisplay() {
    Shown screen;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return screen;
    XSync(display, False);
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image != nullptr) {
        screen.width = attributes.width;
        screen.height = attributes.height;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) screen.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return screen;
}

int CountColour(const Shown& screen, uint32_t rgb) {
    int count = 0;
    for (uint32_t pixel : screen.pixels) count += pixel == rgb;
    return count;
}

// The first row holding the colour, −1 when none does.
int FirstRowOf(const Shown& screen, uint32_t rgb) {
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            if (screen.At(x, y) == rgb) return y;
    return -1;
}

}  // namespace

int main() {
    Check(port::Start({port::BackendKind::Sdl, {}}), "the SDL backend starts");
    Check(port::OpenWindow(u"Orvessa 体験版", kW, kH), "the window opens");
    auto* font = static_cast<ImFont*>(port::imgui_host::FixedPitchFont());
    Check(font != nullptr, "a fixed-pitch Japanese face is loaded for the list");
    if (font != nullptr) {
        // The columns line up: every half-width character is one cell, a kana two.
        const float cell = font->FindGlyph(u'i')->AdvanceX;
        Check(cell > 0 && font->FindGlyph(u'W')->AdvanceX == cell && font->FindGlyph(u'0')->AdvanceX == cell,
              "half-width characters are one cell wide");
        Check(font->FindGlyph(u'し')->AdvanceX == 2 * cell && font->FindGlyph(u'漢')->AdvanceX == 2 * cell,
              "full-width characters are two cells wide");
    }
    ui::SaveDialogScreen screen;
    screen.loadMode = true;
    for (int slot = 1; slot <= 99; ++slot)
        screen.lines.push_back(" " + std::string(slot < 10 ? "0" : "") + std::to_string(slot) +
                               " 2026/12/25 07:30:15 しおり                         ");
    screen.selected = 4;
    // The preview: red above, blue below, so a texture shown upside down is caught.
    screen.preview.assign(140 * 105, 0xFF0000FFu);
    for (int i = 140 * 52; i < 140 * 105; ++i) screen.preview[i] = 0xFFFF0000u;
    CountingModel model;
    ui::SaveDialogView view(model, screen);
    ui::PushView(view);
    PresentFrames(4);
    Shown shown = CaptureDisplay();
    Check(shown.width > 0, "the display is read back");
    const int red = CountColour(shown, 0xFF0000), blue = CountColour(shown, 0x0000FF);
    Check(red >= 140 * 52 && red < 140 * 60, "the preview's red half is shown 1:1 (" + std::to_string(red) + ")");
    Check(blue >= 140 * 53 && blue < 140 * 60, "the preview's blue half is shown 1:1 (" + std::to_string(blue) + ")");
    Check(FirstRowOf(shown, 0xFF0000) >= 0 && FirstRowOf(shown, 0xFF0000) < FirstRowOf(shown, 0x0000FF),
          "the preview is upright");
    // A new preview reaches the texture.
    screen.preview.assign(140 * 105, 0xFF00FF00u);
    ++screen.previewRevision;
    PresentFrames(2);
    shown = CaptureDisplay();
    Check(CountColour(shown, 0x00FF00) >= 140 * 105, "the changed preview is shown");
    Check(model.presses == 0, "nothing was pressed without input");
    ui::RemoveView(view);
    port::Stop();
    return g_failures ? 1 : 0;
}
