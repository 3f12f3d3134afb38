// game/script_text.h — a script file ("iv.txt", a scenario) read from the script archive.
#pragma once

#include <string>
#include <string_view>

struct IArchive;

namespace game {

// The member's bytes (code page 932; c_str() is the NUL-terminated text the compiler
// takes).  A missing member is the fatal report "Script: file not found '<name>'".
std::string LoadScriptText(IArchive* scriptArchive, std::u16string_view name);

}  // namespace game
