// game/system_settings.h — the system settings dialog (dialog 113, "システム設定"): window
// or full screen, normal or fast graphics, the message window's colour and opacity on four
// vertical sliders with a preview, the message font, and the two skip options.
//
// The model works on a copy of the settings and gives it back on OK; ShowSystemSettings
// runs it and applies what changed.  Its contract with the input script is the control
// list of ui/system_settings_view.h; trace name "system_settings", result 1 for OK and
// −1 for any other close.
#pragma once

#include <string>
#include <vector>

#include "game/settings.h"
#include "game/slider_input.h"
#include "ui/dialog_model.h"
#include "ui/system_settings_view.h"

namespace game {

// The colour value 0..255 of a vertical slider after scroll `code` (the slider shows
// 255 − value, top is 255; `position` is the thumb's for the thumb codes).
int ScrollColourValue(int value, int code, int position);

// The message window's colour "Default" gives (not the INI file's default).
inline constexpr uint8_t kDefaultDialogColour[4] = {32, 32, 240, 160};
// The face selected when the settings name one the list lacks, and stored when none is
// selected.
inline constexpr char16_t kFallbackFont[] = u"ＭＳ 明朝";

// The faces the drop-down lists: the start-up font list without the names the settings
// record cannot hold whole (31 characters and the NUL).
std::vector<std::u16string> ListedFonts(const std::vector<std::u16string>& fonts);

class SystemSettingsModel final : public ui::DialogModel {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancelled = -1;

    // `fullScreenNow`: the window's present state, which the radios show whatever the
    // settings say.  `fonts`: the faces to list (see ListedFonts).
    SystemSettingsModel(const Settings& current, bool fullScreenNow, std::vector<std::u16string> fonts);
    const char* Name() const override { return "system_settings"; }

    // The copy as the dialog has it now (after OK: the settings to apply).
    const Settings& Edited() const { return m_edited; }
    const ui::SystemSettingsScreen& Screen() const { return m_screen; }
    // Slider `slider` 0..3 (R, G, B, 透過): its value and its position (255 − value).
    int SliderValue(int slider) const { return m_edited.baseColor[slider]; }
    int SliderPosition(int slider) const { return 255 - SliderValue(slider); }
    // The row of the font drop-down, −1 none.
    int SelectedFont() const { return m_nFont; }
    const std::vector<std::u16string>& Fonts() const { return m_fonts; }

    // A scroll message of slider 0..3.
    void Scroll(int slider, int code, int position = 0);

protected:
    ui::DialogInput OnSet(std::string_view name, std::string_view utf8Value) override;
    ui::DialogInput OnPress(std::string_view utf8Caption) override;

private:
    ui::DialogInput SetSlider(int slider, std::string_view value);
    ui::DialogInput SelectFont(std::u16string_view name);
    void Accept();
    void UpdateScreen();

    Settings m_edited;
    std::vector<std::u16string> m_fonts;
    int m_nFont = -1;
    ui::SystemSettingsScreen m_screen;
};

// What the applying of a changed record did, for the caller and the tests.
struct SystemSettingsChange {
    bool switchScreen = false;   // command 40001 was sent
    uint32_t changedBits = 0;    // the SettingsChanged bits set
    bool baseColour = false;     // the message window took the new colour
};

// Applies `edited` over `current` (the settings in force): command 40001 (through the
// command registry) when the full-screen choice differs from `fullScreenNow`, the
// SettingsChanged bits of DisplaySpeed, TextSkip1, TextSkip2 and the font face, the new
// colour on the message window; then the copy becomes the settings.
SystemSettingsChange ApplySystemSettings(Settings& current, const Settings& edited, bool fullScreenNow);

// Runs the dialog over the settings in force and applies the result; `fullScreenNow` as
// above.  Returns the dialog's result.
int ShowSystemSettings(bool fullScreenNow);

}  // namespace game
