// game/debug_window.h — the writer's debug window (dialog 117, "デバッグウィンドウ") over the
// running script group: the line being run, the stage state, a variable to show or change,
// a label to jump to at the next page break, and the lists of the variables and of the
// scenes unlocked for replay (dialog 118).
//
// Its contract with the input script is the control list of ui/debug_window_view.h; trace
// names "debug" (result 0 after a jump, −1 for 閉じる) and "variable_list" for dialog 118.
// Errors are message boxes (answered with `answer ok` / `answer yes|no`) that leave the
// window open.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ui/debug_window_view.h"
#include "ui/dialog_model.h"

namespace game {

class ScriptStateGroup_App;

// The line of the variable list for one variable: "%8s : %d" (the name right-aligned in
// 8 characters, a longer one whole).
std::u16string VariableListLine(std::u16string_view name, int32_t value);
// The stage state as the window shows it: .GRP, .CHR, .CHL, .WAV, .S1, .S2.
std::array<std::u16string, 6> StageStateTexts();

// Dialog 118: lines in a list, closed by OK or ｷｬﾝｾﾙ (both give 1 and 2 as the system's
// IDOK and IDCANCEL do).
class ListDialogModel final : public ui::DialogModel {
public:
    static constexpr char16_t kVariablesCaption[] = u"変数一覧";
    static constexpr char16_t kScenesCaption[] = u"シーン再生フラグ一覧";

    ListDialogModel(std::u16string_view caption, const std::vector<std::u16string>& lines);
    const char* Name() const override { return "variable_list"; }
    const ui::ListDialogScreen& Screen() const { return m_screen; }
    const std::vector<std::u16string>& Lines() const { return m_lines; }

protected:
    ui::DialogInput OnSelect(int row) override;
    ui::DialogInput OnPress(std::string_view utf8Caption) override;

private:
    std::vector<std::u16string> m_lines;
    ui::ListDialogScreen m_screen;
};

class DebugWindowModel final : public ui::DialogModel {
public:
    static constexpr int kJumped = 0;
    static constexpr int kClosed = -1;
    // Which list a button asked for (opened by the window's loop after the frame).
    enum class List { None, Variables, Scenes };

    explicit DebugWindowModel(ScriptStateGroup_App& group);
    const char* Name() const override { return "debug"; }

    const ui::DebugWindowScreen& Screen() const { return m_screen; }
    const std::u16string& Edit(int edit) const { return m_edits[edit]; }
    // The list asked for since the last call, cleared by the call.
    List TakeListRequest();
    // The lines of the lists, in store order.
    static std::vector<std::u16string> VariableLines();
    std::vector<std::u16string> SceneLines() const;

protected:
    ui::DialogInput OnSet(std::string_view name, std::string_view utf8Value) override;
    ui::DialogInput OnPress(std::string_view utf8Caption) override;

private:
    void SetEdit(int edit, std::u16string text);
    void ShowVariable();
    void ChangeVariable();
    void Jump();

    ScriptStateGroup_App& m_group;
    std::array<std::u16string, 3> m_edits;   // variable, value, label
    List m_listRequest = List::None;
    ui::DebugWindowScreen m_screen;
};

// Runs the debug window over the running script group; nothing when no group runs.
// Returns the window's result (−1 also when nothing was shown).
int ShowDebugWindow();

}  // namespace game
