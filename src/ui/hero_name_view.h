// ui/hero_name_view.h — what the hero name dialog (dialog 116) shows, kept current by its
// model in the game (game/hero_name.h), and its Dear ImGui view.
//
// Controls by the names the input script uses (queued, ui/action_queue.h):
//   set family TEXT   the edit "姓" as typed (8 characters at most; a longer text is cut;
//                     a longer stored name is shown whole when the dialog opens)
//   set given TEXT    the edit "名"
//   press OK          (also Enter) — refused while an edit is empty: the dialog stays
//   press ｷｬﾝｾﾙ       (also Esc, the window's close box) — no change
// The edits take text from the input method: what the player composes is shown at the
// edit while it is typed, and the committed text enters the edit.
#pragma once

#include <cstdint>
#include <string>

#include "ui/action_queue.h"
#include "ui/dialog_model.h"
#include "ui/view_stack.h"

namespace ui {

struct HeroNameTexts {
    static constexpr char16_t kTitle[] = u"主人公名変更";
    static constexpr char16_t kPrompt[] = u"主人公の名前を入力してください";
    static constexpr char16_t kFamilyLabel[] = u"姓";
    static constexpr char16_t kGivenLabel[] = u"名";
    static constexpr char16_t kOk[] = u"OK";
    static constexpr char16_t kCancel[] = u"ｷｬﾝｾﾙ";
    static constexpr char kFamilyControl[] = "family";
    static constexpr char kGivenControl[] = "given";
    // Characters (UTF-16 units) an edit takes.
    static constexpr size_t kEditLimit = 8;
};

// The state the view draws, written by the model only.
struct HeroNameScreen {
    std::string family;       // UTF-8
    std::string given;
    uint64_t revision = 0;    // changes whenever the model replaced a text
};

class HeroNameView final : public View {
public:
    HeroNameView(DialogModel& model, const HeroNameScreen& screen, ActionQueue& actions);
    void Draw() override;

private:
    void DrawEdit(const char16_t* label, const char* control, char* buffer, bool focus);
    void Press(const char16_t* caption);

    DialogModel& m_model;
    const HeroNameScreen& m_screen;
    ActionQueue& m_actions;
    // The edits' UTF-8 buffers: a stored part of 63 characters of at most 4 bytes (typing
    // stops at 8 characters) and the NUL.
    static constexpr size_t kBufferSize = 63 * 4 + 1;
    char m_family[kBufferSize] = {};
    char m_given[kBufferSize] = {};
    uint64_t m_nShown = UINT64_MAX;   // the screen revision the buffers hold
    bool m_bAppearing = true;
};

}  // namespace ui
