// game/sound_settings.h — the sound settings dialog (dialog 115, "サウンド設定"): voice,
// music and effects on or off, the four volumes on sliders that are heard at once, and a
// voice and an effect to test them with.
//
// The model works on a copy of the settings.  A slider's new value goes to its channels
// straight away (whatever the switches say); cancelling sets every channel back to the
// levels of the settings in force, OK makes the copy the settings.  Its contract with the
// input script is the control list of ui/sound_settings_view.h; trace name
// "sound_settings", result 1 for OK and −1 for any other close.
#pragma once

#include "game/settings.h"
#include "ui/dialog_model.h"
#include "ui/sound_settings_view.h"

struct IArchive;

namespace game {

// The volume 0..100 of a horizontal slider after scroll `code` (game/system_settings.h
// ScrollCode: line and page left/right, leftmost, rightmost, the thumb at `position`).
int ScrollVolume(int value, int code, int position);

// What the tests play: the voice "V_TEST" and the effect "INS02".
inline constexpr char16_t kVoiceTestName[] = u"V_TEST";
inline constexpr char16_t kEffectTestName[] = u"INS02";

class SoundSettingsModel final : public ui::DialogModel {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancelled = -1;
    // The sliders in the order of the screen.
    enum Slider : int { kMain = 0, kMusic = 1, kVoice = 2, kEffects = 3 };

    // `soundArchive` holds the test sounds (null: the tests play nothing).
    SoundSettingsModel(const Settings& current, IArchive* soundArchive);
    const char* Name() const override { return "sound_settings"; }

    const Settings& Edited() const { return m_edited; }
    const ui::SoundSettingsScreen& Screen() const { return m_screen; }
    int Volume(int slider) const;

    // A scroll message of slider `slider`; the new volume is heard at once.
    void Scroll(int slider, int code, int position = 0);
    void VoiceTest();
    void EffectTest();

protected:
    ui::DialogInput OnSet(std::string_view name, std::string_view utf8Value) override;
    ui::DialogInput OnPress(std::string_view utf8Caption) override;

private:
    void Hear(int slider);
    void UpdateScreen();

    Settings m_edited;
    IArchive* m_pSoundArchive;
    ui::SoundSettingsScreen m_screen;
};

// After the dialog: on −1 every channel goes back to the levels of `current`; on OK the
// channels take the levels of `edited` (a switch turned off silences its channels, a
// volume changed is set on its channels) and `edited` becomes the settings.
void ApplySoundSettingsResult(Settings& current, const Settings& edited, int result);

// Runs the dialog over the settings in force and applies the result.
int ShowSoundSettings();

}  // namespace game
