/*
 * Keeps an INI file as a plain list of lines and interprets them anew on each lookup, so there is
 * no parsed copy to keep in step with the text. Parse and Load fill the list. Get and Set both go
 * through FindSection and then FindKey, so a write lands on the very line a read would use. Set
 * changes only the list in memory; Save puts it on disk.
 */
#include "lib/ini_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace lib {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    // For a blank text `first` is npos, and substr would throw out_of_range on it.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded; the bytes of multi-byte UTF-8 characters compare exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The name of a section header line ("[name]", blanks allowed around and inside the
// brackets), or nothing for another line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimBlanks(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // Text after the first ']' is ignored, so "[a] x" names "a". "[]" gives an empty name, which
    // still counts as a header and ends the section before it.
    return TrimBlanks(line.substr(1, close - 1));
}

bool IsComment(std::string_view line) {
    line = TrimBlanks(line);
    return !line.empty() && line.front() == ';';
}

// The key of a "key=value" line, or nothing.
std::optional<std::string_view> KeyOf(std::string_view line) {
    if (IsComment(line) || SectionName(line)) return std::nullopt;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return TrimBlanks(line.substr(0, equals));
}

// The line must be one KeyOf accepted, so it has an '='. The first one splits it: "a=b=c" gives
// "b=c".
std::string_view ValueOf(std::string_view line) {
    std::string_view value = TrimBlanks(line.substr(line.find('=') + 1));
    // The size test keeps a lone quote from matching itself as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

std::string KeyLine(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + std::string(value);
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    IniFile file;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        file.m_lines.emplace_back(line);
        // Without a final newline `end` is npos, and npos + 1 would wrap to 0 and loop forever.
        // "a\n" gives one line, not a second empty one.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return file;
}

IniFile IniFile::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text);
}

std::optional<IniFile::SectionLines> IniFile::FindSection(std::string_view section) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = SectionName(m_lines[i]);
        if (!name || !SameName(*name, section)) continue;
        size_t end = i + 1;
        while (end < m_lines.size() && !SectionName(m_lines[end])) ++end;
        // `end` is exclusive: for "[a]", "x=1", "[b]" section a is {0, 2}.
        return SectionLines{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> IniFile::FindKey(const SectionLines& lines, std::string_view key) const {
    for (size_t i = lines.header + 1; i < lines.end; ++i) {
        const auto name = KeyOf(m_lines[i]);
        if (name && SameName(*name, key)) return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    const auto lines = FindSection(section);
    if (!lines) return std::nullopt;
    const auto line = FindKey(*lines, key);
    if (!line) return std::nullopt;
    return std::string(ValueOf(m_lines[*line]));
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    const auto lines = FindSection(section);
    if (!lines) {
        m_lines.push_back("[" + std::string(section) + "]");
        m_lines.push_back(KeyLine(key, value));
        return;
    }
    if (const auto line = FindKey(*lines, key)) {
        // The whole line is replaced, so its old spacing, quotes and spelling of the key go too.
        m_lines[*line] = KeyLine(key, value);
        return;
    }
    // After the section's last key, so that blank lines and comments before the next
    // section stay where they are.
    size_t after = lines->header + 1;
    // With "[a]", "x=1", "", "[b]" `after` becomes 2, above the blank line; a section without keys
    // gets the new one right under its header.
    for (size_t i = lines->header + 1; i < lines->end; ++i)
        if (KeyOf(m_lines[i])) after = i + 1;
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(after), KeyLine(key, value));
}

std::string IniFile::Text() const {
    std::string text;
    for (const std::string& line : m_lines) text.append(line).append("\n");
    return text;
}

bool IniFile::Save(const std::filesystem::path& path) const {
    std::filesystem::path temporary = path;
    // The suffix keeps the temporary file in the target's directory, so the rename need not cross
    // file systems.
    temporary += ".new";
    const std::string text = Text();
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        // Closing flushes the buffer, so a write that fails only then still shows in the test
        // below.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (!error) return true;
    std::error_code ignored;
    // The error_code overload does not throw; a failed clean-up leaves the result false all the
    // same.
    std::filesystem::remove(temporary, ignored);
    return false;
}

}  // namespace lib
