/*
 * Runs the modal dialog that edits the two name parts. The model works on its own copies: every
 * change passes through SetPart, which renews both UTF-8 screen texts and raises the revision,
 * while OnSet and OnPress answer input by control name and by caption. ShowHeroNameDialog copies
 * the parts back to the global records only when the result is OK, so cancelling leaves the stored
 * name as it was.
 */
#include "game/hero_name.h"

#include "game/global_records.h"
#include "lib/text.h"
#include "ui/caption.h"
#include "ui/dialog_stack.h"

namespace game {
namespace {

using T = ui::HeroNameTexts;

}  // namespace

// The edits' limit holds for typing only: a longer stored name is shown whole.
HeroNameModel::HeroNameModel(const std::array<std::u16string, 2>& name) {
    SetPart(0, std::u16string(lib::CutUtf16(name[0], kPartLimit)));
    SetPart(1, std::u16string(lib::CutUtf16(name[1], kPartLimit)));
}

void HeroNameModel::SetPart(int part, std::u16string text) {
    m_parts[part] = std::move(text);
    m_screen.family = lib::Utf16ToUtf8(m_parts[0]);
    m_screen.given = lib::Utf16ToUtf8(m_parts[1]);
    ++m_screen.revision;
}

ui::DialogInput HeroNameModel::OnSet(std::string_view name, std::string_view utf8Value) {
    if (name == T::kFamilyControl) {
        // Cut after the conversion, so the limit counts UTF-16 units and not UTF-8 bytes: a kana
        // takes three bytes but only one unit.
        SetPart(0, std::u16string(lib::CutUtf16(lib::Utf8ToUtf16(utf8Value), T::kEditLimit)));
    } else if (name == T::kGivenControl) {
        SetPart(1, std::u16string(lib::CutUtf16(lib::Utf8ToUtf16(utf8Value), T::kEditLimit)));
    } else {
        return ui::DialogInput::NoSuchControl;
    }
    return ui::DialogInput::Done;
}

// An empty part refuses OK without a word: the dialog stays as it is.
ui::DialogInput HeroNameModel::OnPress(std::string_view caption) {
    if (caption == ui::PlainCaption(T::kOk)) {
        if (m_parts[0].empty() || m_parts[1].empty()) return ui::DialogInput::Done;
        Close(kOk);
        return ui::DialogInput::Done;
    }
    if (caption == ui::PlainCaption(T::kCancel)) {
        Close(kCancelled);
        return ui::DialogInput::Done;
    }
    return ui::DialogInput::NoSuchControl;
}

int ShowHeroNameDialog() {
    GlobalData& globals = Globals();
    HeroNameModel model({globals.heroName[0], globals.heroName[1]});
    ui::ActionQueue actions;
    ui::HeroNameView view(model, model.Screen(), actions);
    const int result = ui::RunModal(model, view, actions);
    if (result == HeroNameModel::kOk) {
        globals.heroName[0] = model.Family();
        globals.heroName[1] = model.Given();
    }
    return result;
}

}  // namespace game
