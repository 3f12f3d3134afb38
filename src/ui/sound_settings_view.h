// ui/sound_settings_view.h — what the sound settings dialog (dialog 115) shows, kept
// current by its model in the game (game/sound_settings.h), and its Dear ImGui view.
//
// Controls by the names the input script uses (queued clicks, ui/action_queue.h):
//   switches  set voice_on | bgm_on | se_on 1|0 (the "あり" / "なし" radio pairs)
//   sliders   set main | bgm | voice | se VALUE (0..100), or a scroll code: lineleft,
//             lineright, pageleft, pageright, leftmost, rightmost (the keys Left, Right,
//             PageUp, PageDown, Home, End on a focused slider)
//   buttons   press ボイステスト, press 効果音テスト, press OK (also Enter), press close
//             (the window's close box, also Esc)
#pragma once

#include <string>

#include "ui/action_queue.h"
#include "ui/dialog_model.h"
#include "ui/view_stack.h"

namespace ui {

struct SoundSettingsTexts {
    static constexpr char16_t kTitle[] = u"サウンド設定";
    static constexpr char16_t kOn[] = u"あり";
    static constexpr char16_t kOff[] = u"なし";
    static constexpr char16_t kVoiceTest[] = u"ボイステスト";
    static constexpr char16_t kEffectTest[] = u"効果音テスト";
    static constexpr char16_t kOk[] = u"OK";
    static constexpr char kCloseBox[] = "close";
    // The three switches (voice, music, effects): group label and control name.
    static constexpr const char16_t* kSwitchLabels[3] = {u"ボイス", u"ＢＧＭ", u"効果音"};
    static constexpr const char* kSwitchControls[3] = {"voice_on", "bgm_on", "se_on"};
    // The four sliders (master, music, voice, effects): label and control name.
    static constexpr const char16_t* kSliderLabels[4] = {u"全体音量", u"BGM", u"ボイス音量", u"効果音量"};
    static constexpr const char* kSliderControls[4] = {"main", "bgm", "voice", "se"};
};

// The state the view draws, written by the model only.
struct SoundSettingsScreen {
    bool on[3] = {};        // voice, music, effects
    int volume[4] = {};     // master, music, voice, effects, 0..100
};

class SoundSettingsView final : public View {
public:
    SoundSettingsView(DialogModel& model, const SoundSettingsScreen& screen, ActionQueue& actions);
    void Draw() override;

private:
    void Set(std::string name, std::string value);
    void Press(std::string caption);

    DialogModel& m_model;
    const SoundSettingsScreen& m_screen;
    ActionQueue& m_actions;
    bool m_bAppearing = true;
};

}  // namespace ui
