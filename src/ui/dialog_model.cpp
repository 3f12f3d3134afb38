/*
 * Puts one gate before a dialog's virtual handlers: a closed model refuses, otherwise the handler
 * runs and Report passes the action as text to a process-wide listener if it was carried out.
 */
#include "ui/dialog_model.h"


namespace ui {
namespace {

DialogActionListener g_listener = nullptr;
void* g_pListenerUser = nullptr;

}  // namespace

DialogInput DialogModel::OnSelect(int) { return DialogInput::NoSuchControl; }

DialogInput DialogModel::OnSet(std::string_view, std::string_view) { return DialogInput::NoSuchControl; }

// Called with the handler's outcome, so a press that closes the dialog is still reported, while
// refused or bad input is not.
DialogInput DialogModel::Report(DialogInput outcome, const std::string& command) {
    if (outcome == DialogInput::Done && g_listener != nullptr) g_listener(g_pListenerUser, command);
    return outcome;
}

DialogInput DialogModel::Select(int row) {
    if (m_bClosed) return DialogInput::NoSuchControl;
    return Report(OnSelect(row), "select " + std::to_string(row));
}

DialogInput DialogModel::Set(std::string_view name, std::string_view utf8Value) {
    if (m_bClosed) return DialogInput::NoSuchControl;
    return Report(OnSet(name, utf8Value), "set " + std::string(name) + " " + std::string(utf8Value));
}

DialogInput DialogModel::Press(std::string_view utf8Caption) {
    if (m_bClosed) return DialogInput::NoSuchControl;
    return Report(OnPress(utf8Caption), "press " + std::string(utf8Caption));
}

void DialogModel::Close(int result) {
    m_nResult = result;
    m_bClosed = true;
}

// There is one listener at a time: a later call replaces it, and null stops the reports.
void SetDialogActionListener(DialogActionListener listener, void* user) {
    g_listener = listener;
    g_pListenerUser = user;
}

}  // namespace ui
