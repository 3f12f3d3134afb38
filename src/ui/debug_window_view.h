// ui/debug_window_view.h — what the debug window (dialog 117) and its list dialog (dialog
// 118) show, kept current by their models in the game (game/debug_window.h), and their
// Dear ImGui views.
//
// The debug window's controls by the names the input script uses (queued clicks):
//   set variable TEXT | set value TEXT | set label TEXT   the edits "変数名", "数値",
//                                       "ラベル名" (30 characters at most each)
//   press 表示 | 変更 | ジャンプ | 変数一覧 | シーン再生フラグ | 閉じる (also Esc, the
//   close box)
// The list dialog: select N (a row, from 0), press OK | ｷｬﾝｾﾙ (also Enter, Esc).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/action_queue.h"
#include "ui/dialog_model.h"
#include "ui/view_stack.h"

namespace ui {

struct DebugWindowTexts {
    static constexpr char16_t kTitle[] = u"デバッグウィンドウ";
    static constexpr char16_t kLineLabel[] = u"行番号";
    // The stage state's labels, in the order of DebugWindowScreen::stage.
    static constexpr const char16_t* kStageLabels[6] = {u".GRP", u".CHR", u".CHL", u".WAV", u".S1", u".S2"};
    static constexpr char16_t kVariableLabel[] = u"変数名";
    static constexpr char16_t kValueLabel[] = u"数値";
    static constexpr char16_t kLabelLabel[] = u"ラベル名";
    static constexpr char16_t kShow[] = u"表示";
    static constexpr char16_t kChange[] = u"変更";
    static constexpr char16_t kJump[] = u"ジャンプ";
    static constexpr char16_t kVariableList[] = u"変数一覧";
    static constexpr char16_t kSceneList[] = u"シーン再生フラグ";
    static constexpr char16_t kClose[] = u"閉じる";
    static constexpr char kVariableControl[] = "variable";
    static constexpr char kValueControl[] = "value";
    static constexpr char kLabelControl[] = "label";
    // Characters an edit takes.
    static constexpr size_t kEditLimit = 30;
    // The edits in the order of DebugWindowScreen::edits.
    static constexpr const char* kEditControls[3] = {kVariableControl, kValueControl, kLabelControl};
};

// The state the view draws, written by the model only (UTF-8).
struct DebugWindowScreen {
    std::string line;
    std::string stage[6];
    std::string edits[3];      // variable, value, label
    uint64_t revision = 0;     // changes whenever the model replaced an edit's text
};

class DebugWindowView final : public View {
public:
    DebugWindowView(DialogModel& model, const DebugWindowScreen& screen, ActionQueue& actions);
    void Draw() override;

private:
    void Press(const char16_t* caption);
    void DrawEdit(int edit, const char16_t* label);

    DialogModel& m_model;
    const DebugWindowScreen& m_screen;
    ActionQueue& m_actions;
    char m_edits[3][DebugWindowTexts::kEditLimit * 4 + 1] = {};
    uint64_t m_nShown = UINT64_MAX;
    bool m_bAppearing = true;
};

struct ListDialogTexts {
    static constexpr char16_t kOk[] = u"OK";
    static constexpr char16_t kCancel[] = u"ｷｬﾝｾﾙ";
};

// Dialog 118: a caption and lines in the fixed-pitch face.
struct ListDialogScreen {
    std::string caption;
    std::vector<std::string> lines;
    int selected = -1;
};

class ListDialogView final : public View {
public:
    ListDialogView(DialogModel& model, const ListDialogScreen& screen, ActionQueue& actions);
    void Draw() override;

private:
    DialogModel& m_model;
    const ListDialogScreen& m_screen;
    ActionQueue& m_actions;
    void* m_pFixedFont;   // the list font (an ImFont), null: ImGui's default
    bool m_bAppearing = true;
};

}  // namespace ui
