/*
 * Holds the display names and the chosen position, and turns select, set and press inputs into a
 * new position or a result. Choosing by name ends in OnSelect, which keeps the position within the
 * list. OK closes with that position and cancel with -1.
 */
#include "ui/driver_dialog.h"

#include <utility>

#include "lib/text.h"
#include "ui/caption.h"

namespace ui {

DriverDialogModel::DriverDialogModel(std::vector<std::u16string> names) : m_names(std::move(names)) {}

DialogInput DriverDialogModel::OnSelect(int row) {
    if (row < 0 || row >= static_cast<int>(m_names.size())) return DialogInput::BadValue;
    m_nSelected = row;
    return DialogInput::Done;
}

DialogInput DriverDialogModel::OnSet(std::string_view name, std::string_view utf8Value) {
    if (name != kDisplayControl) return DialogInput::NoSuchControl;
    const std::u16string wanted = lib::Utf8ToUtf16(utf8Value);
    // With duplicate names the first match wins.
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] == wanted) return OnSelect(static_cast<int>(i));
    }
    return DialogInput::BadValue;
}

DialogInput DriverDialogModel::OnPress(std::string_view utf8Caption) {
    if (utf8Caption == PlainCaption(kOkCaption)) {
        // The position is 0 even for an empty list, so that case needs its own -1.
        Close(m_names.empty() ? -1 : m_nSelected);
        return DialogInput::Done;
    }
    if (utf8Caption == PlainCaption(kCancelCaption)) {
        Close(-1);
        return DialogInput::Done;
    }
    return DialogInput::NoSuchControl;
}

}  // namespace ui
