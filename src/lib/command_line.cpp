/*
 * Splits command text into tokens in one pass and replaces "@" tokens by the contents of the files
 * they name. Expand and ExpandFile call each other, one level per nested file, appending to a
 * single output list so the tokens keep their order. The chain they share holds the files open at
 * that moment, which is what the cycle and depth checks look at.
 */
#include "lib/command_line.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace lib {
namespace {

constexpr bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

using Chain = std::vector<std::filesystem::path>;   // the response files being read, outermost first

std::optional<ResponseFileError> Expand(const std::vector<std::string>& tokens, std::vector<std::string>& out,
                                        Chain& chain);

// The tokens of the response file `name`, expanded, appended to `out`.
std::optional<ResponseFileError> ExpandFile(const std::string& name, std::vector<std::string>& out, Chain& chain) {
    using Kind = ResponseFileError::Kind;
    std::ifstream in(name, std::ios::binary);
    if (!in) return ResponseFileError{Kind::NotFound, name};
    std::error_code error;
    // The canonical path makes two spellings of one file compare equal in the chain.
    std::filesystem::path identity = std::filesystem::weakly_canonical(name, error);
    if (error) identity = std::filesystem::absolute(name);
    for (const std::filesystem::path& open : chain)
        if (open == identity) return ResponseFileError{Kind::IncludesItself, name};
    // Eight files may be nested; a ninth is refused. The cycle test comes first, so a file naming
    // itself is reported as such rather than as too deep.
    if (int(chain.size()) >= kMaxResponseFileDepth) return ResponseFileError{Kind::TooDeep, name};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    chain.push_back(identity);
    auto result = Expand(TokenizeCommandLine(text), out, chain);
    // Once popped, the file may be named again by a later token; only nesting within itself is an
    // error.
    chain.pop_back();
    return result;
}

std::optional<ResponseFileError> Expand(const std::vector<std::string>& tokens, std::vector<std::string>& out,
                                        Chain& chain) {
    for (const std::string& token : tokens) {
        if (!token.starts_with('@')) {
            out.push_back(token);
            continue;
        }
        if (auto error = ExpandFile(token.substr(1), out, chain)) return error;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> TokenizeCommandLine(std::string_view text) {
    std::vector<std::string> tokens;
    std::string token;
    bool inToken = false;   // a token has begun (it may be empty: "")
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Tested before the plain quote, so \" neither opens nor closes a quoted part.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
            token += '"';
            inToken = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            inToken = true;
        } else if (IsSeparator(c) && !quoted) {
            if (inToken) tokens.push_back(std::move(token));
            // A moved-from string has an unspecified value, so it is cleared before reuse.
            token.clear();
            inToken = false;
        } else {
            token += c;
            inToken = true;
        }
    }
    // Stores a last token that no separator ended, including one whose quote was never closed.
    if (inToken) tokens.push_back(std::move(token));
    return tokens;
}

std::optional<ResponseFileError> ExpandResponseFiles(std::vector<std::string>& tokens) {
    std::vector<std::string> expanded;
    Chain chain;
    auto error = Expand(tokens, expanded, chain);
    tokens = std::move(expanded);
    return error;
}

}  // namespace lib
