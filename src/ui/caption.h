// ui/caption.h — captions of menus and dialog controls as the views show them and the
// input script names them.  The texts keep the '&' of their mnemonic (the key that
// chooses the item with Alt); Dear ImGui draws no mnemonics, so the views leave it out.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// The caption as shown: UTF-8 without the mnemonic's '&' ("&&" gives one '&').
std::string ShownCaption(std::u16string_view caption);
// The caption as the input script names a button: as shown, and without a trailing
// parenthesised mnemonic ("削除(&D)" gives "削除").
std::string PlainCaption(std::u16string_view caption);

}  // namespace ui
