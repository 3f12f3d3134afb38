// script/tokens.h — the token numbers the lexer hands to the parser, and the command table.
//
// Single characters (`=` `<` `>` `+` `-`, and any other byte, which the parser rejects)
// are returned as their byte value; the named tokens start at 258.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace TextScript {

enum Token : int {
    TK_END = 0,  // end of input (a NUL byte)
    TK_WORD = 258,
    TK_TEXT = 259,
    TK_EOL = 260,
    TK_HASHLINE = 290,
    TK_SLASHLINE = 291,
    TK_AT = 292,
};

// How the statement of a command is written (every form ends with a line break).
enum class StatementForm : uint8_t {
    None,          // .DOF
    Word,          // .CHR w
    OptionalWord,  // .END or .END w
    OneOrTwoWords, // .GRP w or .GRP w w
    OneCharacter,  // .RST w, w one character long
    EnsuredWord,   // .RSP w, the variable w made if missing
    WordText,      // .SEL w text
    Text,          // .RMS text
    Assignment,    // .PST w op w, op one of = + -
    Comparison,    // .PJP w op w w, op one of = < >
};

struct CommandInfo {
    std::u16string_view word;  // upper case
    int token;
    uint8_t kind;  // the NodeKind the statement builds
    StatementForm form;
};

// The 35 command words in lookup order.
std::span<const CommandInfo> CommandTable();

// The command written `word` (upper case), or null.
const CommandInfo* FindCommandWord(std::u16string_view word);

// The command of token number `token`, or null.
const CommandInfo* FindCommandToken(int token);

}  // namespace TextScript
