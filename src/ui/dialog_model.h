// ui/dialog_model.h — the model of a modal dialog: its state and its actions, apart from
// any drawing.
//
// A dialog is two parts.  The model (a class derived from DialogModel, no ImGui) holds
// what the dialog shows and what its controls do.  The view (a ui::View, see
// ui/view_stack.h) draws the model with Dear ImGui and turns the player's clicks into the
// model's actions.  The input script's `dialog` commands drive the same actions by name,
// so a headless run (no view at all) exercises exactly the code the player does:
//   dialog select N          -> Select(N)         row N of the dialog's list, from 0
//   dialog set NAME VALUE    -> Set(NAME, VALUE)  a named control: edit text, slider,
//                                                 check box 0/1, combo entry by its text
//   dialog press CAPTION     -> Press(CAPTION)    a button by its caption as shown,
//                                                 without the mnemonic (ui/caption.h)
//
// To add a dialog: derive a model, give it a Name() for the trace, implement OnPress
// (and OnSelect / OnSet for the controls it has: the control names are part of the
// dialog's contract with the input scripts, so they are fixed once and documented in
// the model's header), call Close(result) from the action that ends it, and write its
// view, which calls Select / Set / Press (never the On… functions) so that a recording
// of the session sees the player's actions too.  Then run it with ui::RunModal
// (ui/dialog_stack.h) inside the game, or open it with ui::ScopedDialog around a loop of
// its own.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// What a `dialog` action met.
enum class DialogInput {
    Done,            // carried out
    NoSuchControl,   // the dialog has no list, control or button of that name
    BadValue,        // the control exists but cannot take the value (row out of range,
                     // a combo entry it does not list, a number out of bounds)
};

class DialogModel {
public:
    virtual ~DialogModel() = default;

    // The dialog's name in the trace ("driver", …).
    virtual const char* Name() const = 0;

    // The actions, as the view and the input script invoke them.  Each one reports to the
    // action listener when it was carried out.  After Close they do nothing (NoSuchControl).
    DialogInput Select(int row);
    DialogInput Set(std::string_view name, std::string_view utf8Value);
    DialogInput Press(std::string_view utf8Caption);

    bool Closed() const { return m_bClosed; }
    // The result given to Close; meaningful once Closed.
    int Result() const { return m_nResult; }

protected:
    virtual DialogInput OnSelect(int row);
    virtual DialogInput OnSet(std::string_view name, std::string_view utf8Value);
    virtual DialogInput OnPress(std::string_view utf8Caption) = 0;
    // Ends the dialog with `result` (the modal loop then returns it).
    void Close(int result);

private:
    DialogInput Report(DialogInput outcome, const std::string& command);

    bool m_bClosed = false;
    int m_nResult = 0;
};

// Told of every action a model carried out, as the `dialog` command that repeats it
// ("select 1", "set display Headless display", "press OK"): the session recorder.
using DialogActionListener = void (*)(void* user, const std::string& command);
void SetDialogActionListener(DialogActionListener listener, void* user);

}  // namespace ui
