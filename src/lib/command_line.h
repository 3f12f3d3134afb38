// lib/command_line.h — the game's command-line words: the tokenizer shared by the INI
// key "Options" and response files, and the expansion of response files ("@FILE").
//
// Tokens are separated by blanks, tabs and line ends.  A double-quoted part may hold
// separators (the quotes themselves are dropped, and "" makes an empty token); a backslash
// right before a double quote stands for that quote; any other backslash is itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lib {

std::vector<std::string> TokenizeCommandLine(std::string_view text);

// Response files may name other response files, up to this depth.
inline constexpr int kMaxResponseFileDepth = 8;

struct ResponseFileError {
    enum class Kind {
        NotFound,       // the file cannot be opened
        IncludesItself, // the file names itself, directly or through others
        TooDeep,        // more than kMaxResponseFileDepth files inside one another
    };
    Kind kind;
    std::string name;   // the file as its token names it (without the '@')
};

// Replaces each token "@FILE" by the tokens of FILE (text, tokenized as above), whose own
// "@" tokens are replaced in turn.  On an error `tokens` is left part-expanded and the
// first error is returned.
std::optional<ResponseFileError> ExpandResponseFiles(std::vector<std::string>& tokens);

}  // namespace lib
