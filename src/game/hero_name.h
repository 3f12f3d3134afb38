// game/hero_name.h — the hero name dialog (dialog 116, "主人公名変更"): the family and the
// given name in two edits of 8 characters, substituted for "#1" and "#2" in the messages.
//
// OK with an empty edit is refused and the dialog stays open; OK otherwise takes both
// parts (63 characters at most each, the stored width) into the global records, which the
// end of the scenario run stores.  Its contract with the input script is the control list
// of ui/hero_name_view.h; trace name "hero_name", result 1 for OK, −1 for ｷｬﾝｾﾙ.
#pragma once

#include <array>
#include <string>

#include "ui/dialog_model.h"
#include "ui/hero_name_view.h"

namespace game {

class HeroNameModel final : public ui::DialogModel {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancelled = -1;
    // What a name part keeps at most.
    static constexpr size_t kPartLimit = 63;

    // The edits start with the two parts as stored (the 8-character limit is for typing).
    explicit HeroNameModel(const std::array<std::u16string, 2>& name);
    const char* Name() const override { return "hero_name"; }

    const ui::HeroNameScreen& Screen() const { return m_screen; }
    const std::u16string& Family() const { return m_parts[0]; }
    const std::u16string& Given() const { return m_parts[1]; }

protected:
    ui::DialogInput OnSet(std::string_view name, std::string_view utf8Value) override;
    ui::DialogInput OnPress(std::string_view utf8Caption) override;

private:
    void SetPart(int part, std::u16string text);

    std::array<std::u16string, 2> m_parts;
    ui::HeroNameScreen m_screen;
};

// Runs the dialog over the hero's name in the global records and keeps the new name.
int ShowHeroNameDialog();

}  // namespace game
