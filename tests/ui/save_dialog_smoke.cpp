// The save dialog's ImGui view on a real (virtual) X display: the modal window comes up
// in the game window, the preview shows the model's pixels through its texture, and the
// slot list is drawn in the fixed-pitch face.  Prints one line per failed check and exits
// 1 if any failed.
#include <string>

#include <imgui.h>

#include "port/imgui_host.h"
#include "port/port.h"
#include "ui/save_dialog_view.h"
#include "ui/view_stack.h"

#include "view_smoke.h"

namespace {

using view_smoke::Check;
using view_smoke::kH;
using view_smoke::kW;
using view_smoke::Shown;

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

// The first row holding the colour, −1 when none does.
int FirstRowOf(const Shown& screen, uint32_t rgb) {
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            if (screen.At(x, y) == rgb) return y;
    return -1;
}

}  // namespace

int main() {
    view_smoke::SetProgramName("save dialog smoke");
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
    view_smoke::PresentFrames(4);
    Shown shown = view_smoke::CaptureDisplay();
    Check(shown.width > 0, "the display is read back");
    const int red = view_smoke::CountColour(shown, 0xFF0000), blue = view_smoke::CountColour(shown, 0x0000FF);
    Check(red >= 140 * 52 && red < 140 * 60, "the preview's red half is shown 1:1 (" + std::to_string(red) + ")");
    Check(blue >= 140 * 53 && blue < 140 * 60, "the preview's blue half is shown 1:1 (" + std::to_string(blue) + ")");
    Check(FirstRowOf(shown, 0xFF0000) >= 0 && FirstRowOf(shown, 0xFF0000) < FirstRowOf(shown, 0x0000FF),
          "the preview is upright");
    // A new preview reaches the texture.
    screen.preview.assign(140 * 105, 0xFF00FF00u);
    ++screen.previewRevision;
    view_smoke::PresentFrames(2);
    shown = view_smoke::CaptureDisplay();
    Check(view_smoke::CountColour(shown, 0x00FF00) >= 140 * 105, "the changed preview is shown");
    Check(model.presses == 0, "nothing was pressed without input");
    ui::RemoveView(view);
    port::Stop();
    return view_smoke::ExitStatus();
}
