// ui/driver_dialog.h — the display-driver selection dialog (dialog 102), shown at
// start-up with --SELDRIVER: the displays in a combo box, the first selected; "OK" ends
// it with the selected position, "ｷｬﾝｾﾙ" with -1.
//
// Its contract with the input script (ui/dialog_model.h): the trace name "driver";
// `dialog select N` selects display N; `dialog set display NAME` selects the display of
// that name; `dialog press OK` and `dialog press ｷｬﾝｾﾙ` are its buttons.
#pragma once

#include <string>
#include <vector>

#include "ui/dialog_model.h"
#include "ui/view_stack.h"

namespace ui {

class DriverDialogModel final : public DialogModel {
public:
    static constexpr char16_t kTitle[] = u"ドライバの選択";
    static constexpr char16_t kPrompt[] = u"このゲームで使用する DirectDraw のドライバを選択して下さい。";
    static constexpr char16_t kOkCaption[] = u"OK";
    static constexpr char16_t kCancelCaption[] = u"ｷｬﾝｾﾙ";
    static constexpr char kDisplayControl[] = "display";

    explicit DriverDialogModel(std::vector<std::u16string> names);
    const char* Name() const override { return "driver"; }

    const std::vector<std::u16string>& Names() const { return m_names; }
    int Selected() const { return m_nSelected; }

protected:
    DialogInput OnSelect(int row) override;
    DialogInput OnSet(std::string_view name, std::string_view utf8Value) override;
    DialogInput OnPress(std::string_view utf8Caption) override;

private:
    std::vector<std::u16string> m_names;
    int m_nSelected = 0;
};

// The dialog drawn with Dear ImGui, centred in the window.
class DriverDialogView final : public View {
public:
    explicit DriverDialogView(DriverDialogModel& model);
    void Draw() override;

private:
    DriverDialogModel& m_model;
    std::vector<std::string> m_names;   // UTF-8 for ImGui
    std::string m_title, m_prompt, m_ok, m_cancel;
};

}  // namespace ui
