// ui/dialog_window.h — what the Dear ImGui views of the game's dialogs share: a window
// centred over the game area that takes the focus when it opens, the keys of a dialog
// (Enter for the default button, Esc for cancel) and the keys of a slider control.
// Only for use inside the ImGui frame (the views' Draw).
#pragma once

#include <cstddef>
#include <string>

namespace ui {

// A length of a dialog's design (an edit's width, a column, a slider, a picture) at the
// scale the menus and dialogs are drawn: twice as long on a display of twice the density.
float Scaled(float pixels);

// Begins the dialog's window, centred over the game area and sized to its contents;
// with `closeBox` the title bar has a close box, which clears *closeBox when clicked.
// `appearing` (the first frame of the dialog) gives it the keyboard focus.  Always pair
// with ImGui::End().
void BeginDialogWindow(const std::string& title, bool* closeBox, bool appearing);

// True when the key was pressed this frame while the dialog's window has the focus and
// no text edit takes the key.
bool DialogEnterPressed();
bool DialogEscapePressed();

// A one-line text edit of `maxUnits` UTF-16 units at most, as the system's edit with a
// text limit: what goes beyond (also from one commit of the input method that brings
// several characters) is dropped.  True when the text changed.
bool LimitedInputText(const char* id, char* buffer, size_t size, size_t maxUnits);

// Replaces the text of an edit's buffer (cut to what the buffer holds, at a character).
void CopyToEditBuffer(const std::string& utf8, char* buffer, size_t size);

// The scroll code a key pressed on the focused item asks of a slider ("" for none): a
// vertical slider Up lineup, Down linedown, PageUp pageup, PageDown pagedown, Home top,
// End bottom; a horizontal one Left lineleft, Right lineright, PageUp pageleft, PageDown
// pageright, Home leftmost, End rightmost (the keys of the system's trackbars).
const char* VerticalSliderKey();
const char* HorizontalSliderKey();

}  // namespace ui
