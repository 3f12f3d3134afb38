// lib/ini_file.h — an INI file read and written as Windows' private-profile functions
// treat one, in UTF-8.
//
// Reading: "[section]" lines open a section; "key=value" lines inside one give a value.
// Section and key names compare without regard to (ASCII) case; blanks (spaces and tabs)
// around names and values are trimmed, and one pair of matching quotes around a value is
// removed.  Lines whose first non-blank character is ';' are comments; lines before the
// first section, and lines without '=', are not read.  When a key appears twice in a
// section, or a section twice in the file, the first occurrence wins.  A UTF-8 byte-order
// mark at the start is skipped.
//
// Writing keeps the file as it was read (other sections, comments, the order of lines)
// and changes a key where it is read from, adds a missing key at the end of its section,
// and a missing section at the end of the file.  Save writes a temporary file beside the
// target and renames it over the target, so the target is always either the old file or
// the whole new one, never half of it (a full disk or a crash while writing).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lib {

class IniFile {
public:
    // The text of an INI file.
    static IniFile Parse(std::string_view text);
    // The file at `path`; an empty one when it does not exist or cannot be read.
    static IniFile Load(const std::filesystem::path& path);

    // The value of `key` in `section` (trimmed, its quotes removed), or nothing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Sets `key` in `section` to `value` (written as it stands).
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // The file's text, lines ending in "\n".
    std::string Text() const;
    // Writes the text to `path` through a temporary file and a rename; false (and `path`
    // unchanged) when it cannot be written completely.
    bool Save(const std::filesystem::path& path) const;

private:
    // Where a section's lines are: its header and one past its last line.
    struct SectionLines {
        size_t header;
        size_t end;
    };
    std::optional<SectionLines> FindSection(std::string_view section) const;
    // The index of the line giving `key` inside `lines`, if any.
    std::optional<size_t> FindKey(const SectionLines& lines, std::string_view key) const;

    std::vector<std::string> m_lines;   // the file's lines, without their line ends
};

}  // namespace lib
