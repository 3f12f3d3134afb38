/*
 * Edits a private copy of the settings through named controls and button captions, then carries an
 * accepted copy into the settings in force. Input arrives at OnSet or OnPress, which change
 * m_edited or the selected font row and then refresh m_screen through UpdateScreen.
 * ShowSystemSettings runs model and view modally and calls ApplySystemSettings only for kOk, so a
 * cancelled dialog leaves the settings untouched. ApplySystemSettings compares the old and new
 * records before it overwrites the old one.
 */
#include "game/system_settings.h"

#include <algorithm>
#include <iterator>

#include "game/interface_resources.h"
#include "game/message_window.h"
#include "game/settings_changed.h"
#include "lib/text.h"
#include "ui/caption.h"
#include "ui/command_registry.h"
#include "ui/dialog_stack.h"

namespace game {
namespace {

using T = ui::SystemSettingsTexts;

constexpr int kColourMax = 255;
constexpr int kColourPage = 16;

}  // namespace

// The scale is upside down, so scrolling up raises the value. Steps stop at the ends: 250 with a
// page up gives 255, not 266. A thumb at 55 gives 200, and a code not listed here leaves the value
// alone.
int ScrollColourValue(int value, int code, int position) {
    switch (code) {
        case kScrollLineUp: return std::min(value + 1, kColourMax);
        case kScrollLineDown: return std::max(value - 1, 0);
        case kScrollPageUp: return std::min(value + kColourPage, kColourMax);
        case kScrollPageDown: return std::max(value - kColourPage, 0);
        case kScrollTop: return kColourMax;
        case kScrollBottom: return 0;
        case kScrollThumbPosition:
        case kScrollThumbTrack: return std::clamp(kColourMax - position, 0, kColourMax);
        default: return value;
    }
}

// The strict comparison keeps one unit for the NUL: a name of 31 units passes an array of 32, a
// name of 32 does not. The order of the rest is kept.
std::vector<std::u16string> ListedFonts(const std::vector<std::u16string>& fonts) {
    std::vector<std::u16string> listed;
    for (const std::u16string& font : fonts)
        if (font.size() < std::size(Settings{}.fontName)) listed.push_back(font);
    return listed;
}

SystemSettingsModel::SystemSettingsModel(const Settings& current, bool fullScreenNow, std::vector<std::u16string> fonts)
    : m_edited(current), m_fonts(std::move(fonts)) {
    m_edited.fullScreen = fullScreenNow ? 1 : 0;
    // Reads m_fonts because the parameter has been moved from. Both lists keep the same order, so
    // m_nFont is a valid row in either.
    for (const std::u16string& font : m_fonts) m_screen.fonts.push_back(lib::Utf16ToUtf8(font));
    // When neither face is listed, m_nFont stays −1 and Accept later stores the fallback name.
    if (SelectFont(FontName(m_edited)) != ui::DialogInput::Done) SelectFont(kFallbackFont);
    // SelectFont refreshes the screen only when it finds the face, so this call covers the case
    // where both lookups fail.
    UpdateScreen();
}

void SystemSettingsModel::UpdateScreen() {
    m_screen.fullScreen = m_edited.fullScreen != 0;
    m_screen.fast = m_edited.displaySpeed != 0;
    for (int i = 0; i < 4; ++i) m_screen.colour[i] = m_edited.baseColor[i];
    m_screen.font = m_nFont;
    m_screen.skip1 = m_edited.textSkip1 != 0;
    m_screen.skip2 = m_edited.textSkip2 != 0;
}

void SystemSettingsModel::Scroll(int slider, int code, int position) {
    // `slider` is not checked here and must be 0..3. The cast loses nothing, since a byte goes in
    // and the result stays within 0..255.
    m_edited.baseColor[slider] = static_cast<uint8_t>(ScrollColourValue(m_edited.baseColor[slider], code, position));
    UpdateScreen();
}

ui::DialogInput SystemSettingsModel::SelectFont(std::u16string_view name) {
    auto found = std::find(m_fonts.begin(), m_fonts.end(), name);
    // A miss keeps the earlier row. A hit moves only m_nFont; the name in m_edited waits for
    // Accept.
    if (found == m_fonts.end()) return ui::DialogInput::BadValue;
    m_nFont = static_cast<int>(found - m_fonts.begin());
    UpdateScreen();
    return ui::DialogInput::Done;
}

// A number is the colour value itself (the thumb moved to 255 − value); a word is one of
// the slider's scroll codes.
ui::DialogInput SystemSettingsModel::SetSlider(int slider, std::string_view value) {
    const std::optional<SliderScroll> scroll = ReadSliderScroll(value, SliderAxis::Vertical, kColourMax);
    if (!scroll) return ui::DialogInput::BadValue;
    // A number takes the thumb path too: 200 becomes position 55, which ScrollColourValue turns
    // back into 200.
    Scroll(slider, scroll->code, scroll->position);
    return ui::DialogInput::Done;
}

ui::DialogInput SystemSettingsModel::OnSet(std::string_view name, std::string_view utf8Value) {
    for (int i = 0; i < 4; ++i)
        if (name == lib::Utf16ToUtf8(T::kSliders[i])) return SetSlider(i, utf8Value);
    if (name == T::kFontControl) return SelectFont(lib::Utf8ToUtf16(utf8Value));
    uint8_t* check = name == T::kSkip1Control ? &m_edited.textSkip1
                     : name == T::kSkip2Control ? &m_edited.textSkip2
                                                : nullptr;
    // An unknown name is reported before the value is looked at, so BadValue always means that the
    // control exists.
    if (check == nullptr) return ui::DialogInput::NoSuchControl;
    if (utf8Value != "0" && utf8Value != "1") return ui::DialogInput::BadValue;
    *check = utf8Value == "1" ? 1 : 0;
    UpdateScreen();
    return ui::DialogInput::Done;
}

void SystemSettingsModel::Accept() {
    SetFontName(m_edited, m_nFont >= 0 ? std::u16string_view(m_fonts[m_nFont]) : std::u16string_view(kFallbackFont));
    Close(kOk);
}

ui::DialogInput SystemSettingsModel::OnPress(std::string_view caption) {
    if (caption == ui::PlainCaption(T::kWindow) || caption == ui::PlainCaption(T::kFullScreen)) {
        m_edited.fullScreen = caption == ui::PlainCaption(T::kFullScreen) ? 1 : 0;
    } else if (caption == ui::PlainCaption(T::kNormal) || caption == ui::PlainCaption(T::kFast)) {
        m_edited.displaySpeed = caption == ui::PlainCaption(T::kFast) ? 1 : 0;
    } else if (caption == ui::PlainCaption(T::kDefault)) {
        // Resets the four colour bytes only; the other edits in the dialog stay.
        std::copy(std::begin(kDefaultDialogColour), std::end(kDefaultDialogColour), m_edited.baseColor);
    } else if (caption == ui::PlainCaption(T::kOk)) {
        Accept();
    } else if (caption == T::kCloseBox) {
        Close(kCancelled);
    } else {
        return ui::DialogInput::NoSuchControl;
    }
    UpdateScreen();
    return ui::DialogInput::Done;
}

// The full-screen choice is compared with the window's present state, not with the
// record: after -W (or a switch the record did not follow) the two differ, and OK without
// a change must not switch the screen.
SystemSettingsChange ApplySystemSettings(Settings& current, const Settings& edited, bool fullScreenNow) {
    SystemSettingsChange change;
    if ((edited.fullScreen != 0) != fullScreenNow) {
        change.switchScreen = true;
        ui::Commands().Execute(ui::kCmdToggleFullScreen);
    }
    if (edited.displaySpeed != current.displaySpeed) change.changedBits |= kSettingsChangedDisplaySpeed;
    if (edited.textSkip1 != current.textSkip1) change.changedBits |= kSettingsChangedTextSkip1;
    if (edited.textSkip2 != current.textSkip2) change.changedBits |= kSettingsChangedTextSkip2;
    if (FontName(edited) != FontName(current)) change.changedBits |= kSettingsChangedFont;
    change.baseColour = !std::equal(std::begin(current.baseColor), std::end(current.baseColor), edited.baseColor);
    // The bits are added, so a change still waiting to be taken is not lost.
    SettingsChanged |= change.changedBits;
    // Must come after the comparisons above, which need the old values, and before ApplyBaseColor,
    // which is handed the new ones.
    current = edited;
    if (change.baseColour) {
        if (TextScript::MessageWindow* window = GameMessageWindow()) window->ApplyBaseColor(current);
    }
    return change;
}

int ShowSystemSettings(bool fullScreenNow) {
    SystemSettingsModel model(Config().settings, fullScreenNow, ListedFonts(FontList()));
    ui::ActionQueue actions;
    ui::SystemSettingsView view(model, model.Screen(), actions);
    const int result = ui::RunModal(model, view, actions);
    if (result == SystemSettingsModel::kOk) ApplySystemSettings(Config().settings, model.Edited(), fullScreenNow);
    return result;
}

}  // namespace game
