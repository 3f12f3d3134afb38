// app/input_script.h — the input script (`--input FILE`): one command per line, UTF-8,
// '#' starts a comment line.  Parsing checks every line before the game starts, so a
// malformed script never runs half-way; the error names the file and the line.
//
// Commands: sync [N] · wait MS · frames N · move X Y · click [X Y] · rclick [X Y] ·
// press KEY · release KEY · tap KEY · wheel N · type TEXT · menu ID · answer ANSWER ·
// dialog select N · dialog set NAME VALUE · dialog press CAPTION · shot PATH · close.
// TEXT of `type` is the rest of the line after the one blank that follows the name, its
// spaces kept (a recorded session may have typed some); a trailing CR is dropped.
// KEY: Enter Esc Up Down Left Right LCtrl RCtrl F12 KP0-KP9 KPEnter, and for press and
// release also the mouse buttons LButton RButton MButton (case does not matter).
// ANSWER: yes no ok cancel abort retry ignore.
// `dialog` drives the open dialog's model (ui/dialog_model.h): VALUE of `set` is the rest
// of the line after NAME, CAPTION of `press` the rest after `press`, spaces kept inside.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "port/port.h"

namespace app {

enum class InputCommandKind {
    Sync, Wait, Frames, Move, Click, RClick, Press, Release, Tap, Wheel, Type, Menu, Menus,
    Answer, Dialog, Shot, Close,
};

// The three actions of `dialog`.
enum class DialogCommand { Select, Set, Press };

// Raw key numbers beyond the scan codes name the mouse buttons (app/input.h).
struct InputCommand {
    InputCommandKind kind = InputCommandKind::Close;
    int line = 0;               // line in the script file, from 1
    int a = 0, b = 0;           // N / MS / X,Y / raw key / wheel / menu ID
    bool hasPosition = false;   // click and rclick with X Y
    port::MsgAnswer answer = port::MsgAnswer::Ok;
    DialogCommand dialog = DialogCommand::Select;   // with a: the row of `select`
    std::string text;           // type TEXT, shot PATH, dialog's NAME or CAPTION
    std::string value;          // dialog set's VALUE
};

struct InputScriptError {
    int line;
    std::string message;
};

inline constexpr int kDefaultSyncFrames = 36000;

// Parses the whole text; the first error stops the parse.
std::vector<InputCommand> ParseInputScript(std::string_view text,
                                           std::optional<InputScriptError>& error);

// The raw key number of a KEY name (scan code, or 256+ for LButton RButton MButton), or
// -1.  The name of a raw key for the recorder, or nullptr when the script has none.
int InputKeyByName(std::string_view name);
const char* InputKeyName(int rawKey);

// The answer of an ANSWER word; false when it is none.
bool InputAnswerByName(std::string_view name, port::MsgAnswer& answer);

}  // namespace app
