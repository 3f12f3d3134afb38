#include "game/sound_settings.h"

#include <algorithm>

#include "game/game_archives.h"
#include "game/game_sound.h"
#include "game/sound_levels.h"
#include "game/stage_state.h"
#include "game/slider_input.h"
#include "ui/caption.h"
#include "ui/dialog_stack.h"

namespace game {
namespace {

using T = ui::SoundSettingsTexts;

constexpr int kVolumeMax = 100;
constexpr int kVolumePage = 10;

// The volumes of the sliders, in their order.
constexpr uint8_t Settings::*kVolumeFields[4] = {&Settings::mainVolume, &Settings::musicVolume,
                                                 &Settings::voiceVolume, &Settings::effectVolume};

// The effect channel the test uses: the second while the first loops a sound of the
// stage, so that the loop goes on.
int EffectTestChannel() {
    return StageRecord(kStageLoop1).kind == kLoopLooping ? kEffectChannel2 : kEffectChannel1;
}

}  // namespace

int ScrollVolume(int value, int code, int position) {
    switch (code) {
        case kScrollLineUp: return std::max(value - 1, 0);
        case kScrollLineDown: return std::min(value + 1, kVolumeMax);
        case kScrollPageUp: return std::max(value - kVolumePage, 0);
        case kScrollPageDown: return value > kVolumeMax - kVolumePage ? kVolumeMax : value + kVolumePage;
        case kScrollTop: return 0;
        case kScrollBottom: return kVolumeMax;
        case kScrollThumbPosition:
        case kScrollThumbTrack: return std::clamp(position, 0, kVolumeMax);
        default: return value;
    }
}

SoundSettingsModel::SoundSettingsModel(const Settings& current, IArchive* soundArchive)
    : m_edited(current), m_pSoundArchive(soundArchive) {
    UpdateScreen();
}

int SoundSettingsModel::Volume(int slider) const { return m_edited.*kVolumeFields[slider]; }

void SoundSettingsModel::UpdateScreen() {
    m_screen.on[0] = m_edited.voiceOn != 0;
    m_screen.on[1] = m_edited.musicOn != 0;
    m_screen.on[2] = m_edited.effectsOn != 0;
    for (int i = 0; i < 4; ++i) m_screen.volume[i] = Volume(i);
}

// The slider's level on its channels, whatever the switches say.
void SoundSettingsModel::Hear(int slider) {
    switch (slider) {
        case kMain: SetMasterLevel(MasterLevel(m_edited.mainVolume)); break;
        case kMusic: SetChannelLevel(kMusicChannel, MusicLevel(m_edited.musicVolume)); break;
        case kVoice: SetChannelLevel(kVoiceChannel, VoiceLevel(m_edited.voiceVolume)); break;
        default:
            SetChannelLevel(kEffectChannel1, EffectLevel(m_edited.effectVolume));
            SetChannelLevel(kEffectChannel2, EffectLevel(m_edited.effectVolume));
            break;
    }
}

void SoundSettingsModel::Scroll(int slider, int code, int position) {
    uint8_t& field = m_edited.*kVolumeFields[slider];
    field = static_cast<uint8_t>(ScrollVolume(field, code, position));
    UpdateScreen();
    Hear(slider);
}

// The voice starts at the voice level of the settings in force (as if voices were on),
// then takes the slider's.
void SoundSettingsModel::VoiceTest() {
    PlayVoiceAtLevel(m_pSoundArchive, kVoiceTestName, VoiceLevel(Config().settings.voiceVolume));
    SetChannelLevel(kVoiceChannel, VoiceLevel(m_edited.voiceVolume));
}

void SoundSettingsModel::EffectTest() {
    const int channel = EffectTestChannel();
    StopGameChannel(channel);
    PlayEffect(m_pSoundArchive, channel, kEffectTestName, false);
    SetChannelLevel(channel, EffectLevel(m_edited.effectVolume));
}

ui::DialogInput SoundSettingsModel::OnSet(std::string_view name, std::string_view utf8Value) {
    uint8_t* switches[3] = {&m_edited.voiceOn, &m_edited.musicOn, &m_edited.effectsOn};
    for (int i = 0; i < 3; ++i) {
        if (name != T::kSwitchControls[i]) continue;
        if (utf8Value != "0" && utf8Value != "1") return ui::DialogInput::BadValue;
        *switches[i] = utf8Value == "1" ? 1 : 0;
        UpdateScreen();
        return ui::DialogInput::Done;
    }
    for (int i = 0; i < 4; ++i) {
        if (name != T::kSliderControls[i]) continue;
        const std::optional<SliderScroll> scroll = ReadSliderScroll(utf8Value, SliderAxis::Horizontal, kVolumeMax);
        if (!scroll) return ui::DialogInput::BadValue;
        Scroll(i, scroll->code, scroll->position);
        return ui::DialogInput::Done;
    }
    return ui::DialogInput::NoSuchControl;
}

ui::DialogInput SoundSettingsModel::OnPress(std::string_view caption) {
    if (caption == ui::PlainCaption(T::kVoiceTest)) {
        VoiceTest();
    } else if (caption == ui::PlainCaption(T::kEffectTest)) {
        EffectTest();
    } else if (caption == ui::PlainCaption(T::kOk)) {
        Close(kOk);
    } else if (caption == T::kCloseBox) {
        Close(kCancelled);
    } else {
        return ui::DialogInput::NoSuchControl;
    }
    return ui::DialogInput::Done;
}

// OK leaves every channel at the level of the new settings.  (Setting a changed volume
// on its channels regardless of the switch would make a switched-off kind audible again
// until the next sound starts; the switch wins.)
void ApplySoundSettingsResult(Settings& current, const Settings& edited, int result) {
    if (result == SoundSettingsModel::kOk) current = edited;
    ApplySoundSettings(current);
}

int ShowSoundSettings() {
    SoundSettingsModel model(Config().settings, Archives().sound);
    ui::ActionQueue actions;
    ui::SoundSettingsView view(model, model.Screen(), actions);
    int result = SoundSettingsModel::kCancelled;
    try {
        result = ui::RunModal(model, view, actions);
    } catch (...) {
        // A menu request or the quit ends the dialog as a cancel: the channels must not
        // keep the levels the sliders tried.
        ApplySoundSettingsResult(Config().settings, model.Edited(), SoundSettingsModel::kCancelled);
        throw;
    }
    ApplySoundSettingsResult(Config().settings, model.Edited(), result);
    return result;
}

}  // namespace game
