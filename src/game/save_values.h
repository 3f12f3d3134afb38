// game/save_values.h — the byte forms of the stored lists and texts: the SCENE and ALBUM
// name lists, the variable list of a slot, the comment field and the stage records.
//
// Encoders refuse what the format cannot hold (they never cut a name silently); decoders
// read every value with bounds, whatever its length, and never read past its end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/save_records.h"
#include "script/variables.h"

namespace game {

// Name list: each name as code page 932 and a zero byte, then one more zero byte.  False
// (with the offending name in `refused`) when a name takes more than 31 bytes.
bool EncodeNameList(std::span<const std::u16string> names, std::string& out, std::u16string& refused);
// Names up to the empty name, or up to the end of the value when its final zero is lost.
std::vector<std::u16string> DecodeNameList(std::span<const uint8_t> value);

// Why a variable list could not be encoded.
enum class VariableListFault { None, NameTooLong, ListTooLarge };

// Variable list: each name as code page 932, a zero byte and the value as int32, then a
// zero byte.  Refuses a name past 131 bytes and a list past 65,536 bytes (`refused` names
// the variable that did not fit).
VariableListFault EncodeVariables(const TextScript::VariableTable& variables, std::string& out,
                                  std::u16string& refused);
// Reads a stored list into `out` (cleared first); false when the value breaks off inside
// a record or is empty, which only a damaged slot has.
bool DecodeVariables(std::span<const uint8_t> value, TextScript::VariableTable& out);

// The comment field: the text as code page 932, cut to 32 bytes without splitting a
// two-byte character, the rest of the 36 bytes zero.
void WriteComment(char (&field)[kCommentBytes], std::u16string_view comment);
// The comment's bytes up to its terminator, or all 36 when the terminator is missing.
std::string ReadComment(const char (&field)[kCommentBytes]);

}  // namespace game
