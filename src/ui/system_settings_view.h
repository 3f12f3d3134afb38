// ui/system_settings_view.h — what the system settings dialog (dialog 113) shows, kept
// current by its model in the game (game/system_settings.h), and its Dear ImGui view.
//
// The view draws the screen struct and turns the player's clicks and keys into the
// model's actions by the names of its controls (queued, see ui/action_queue.h):
//   radios     press ウィンドウ | 全画面 | 通常 | 高速
//   sliders    set R | G | B | 透過 VALUE (0..255), or a scroll code: lineup, linedown,
//              pageup, pagedown, top, bottom (the keys Up, Down, PageUp, PageDown, Home
//              and End on a focused slider send these)
//   drop-down  set font NAME (a listed face)
//   checks     set skip1 0|1 ("未読でスキップ等を止める"), set skip2 0|1 ("選択時にスキップ等を解除")
//   buttons    press Default, press OK (also Enter), press close (the window's close box,
//              also Esc: the dialog ends without a change)
#pragma once

#include <string>
#include <vector>

#include "ui/action_queue.h"
#include "ui/dialog_model.h"
#include "ui/view_stack.h"

namespace ui {

struct SystemSettingsTexts {
    static constexpr char16_t kTitle[] = u"システム設定";
    static constexpr char16_t kWindow[] = u"ウィンドウ";
    static constexpr char16_t kFullScreen[] = u"全画面";
    static constexpr char16_t kNormal[] = u"通常";
    static constexpr char16_t kFast[] = u"高速";
    static constexpr char16_t kDefault[] = u"Default";
    static constexpr char16_t kFontLabel[] = u"フォント指定";
    static constexpr char16_t kSkip1[] = u"未読でスキップ等を止める";
    static constexpr char16_t kSkip2[] = u"選択時にスキップ等を解除";
    static constexpr char16_t kOk[] = u"OK";
    // The sliders' labels, which are their control names too: red, green, blue, opacity.
    static constexpr const char16_t* kSliders[4] = {u"R", u"G", u"B", u"透過"};
    static constexpr char kFontControl[] = "font";
    static constexpr char kSkip1Control[] = "skip1";
    static constexpr char kSkip2Control[] = "skip2";
    // `dialog press close`: the window's close box.
    static constexpr char kCloseBox[] = "close";
};

// The state the view draws, written by the model only.
struct SystemSettingsScreen {
    bool fullScreen = false;         // "全画面" ticked, else "ウィンドウ"
    bool fast = false;               // "高速" ticked, else "通常"
    int colour[4] = {};              // red, green, blue, opacity 0..255 (slider = 255 − value)
    std::vector<std::string> fonts;  // UTF-8, in list order
    int font = -1;                   // the selected row, −1 none
    bool skip1 = false;
    bool skip2 = false;
};

class SystemSettingsView final : public View {
public:
    SystemSettingsView(DialogModel& model, const SystemSettingsScreen& screen, ActionQueue& actions);
    void Draw() override;

private:
    void DrawModes();
    void DrawSliders();
    void DrawFontAndChecks();
    void Press(const char16_t* caption);
    void Set(std::string name, std::string value);

    DialogModel& m_model;
    const SystemSettingsScreen& m_screen;
    ActionQueue& m_actions;
    bool m_bAppearing = true;
};

}  // namespace ui
