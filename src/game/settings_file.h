// game/settings_file.h — the settings' home on disk: section "tamsel" of "tamsel.ini" in
// the user folder, read at start and written back at the end of the run.
//
// Reading rules (a missing key, and a key with an empty value, take the default of
// game/settings.h):
//   "FullScreen" is 1 only for the text "1" ("0", the default "2", "yes" give 0);
//   numbers are read as decimal (leading blanks and a sign, up to the first other
//   character; text without digits reads as 0);
//   "EnableVoice", "EnableBgm", "EnableSe": a negative number gives 0 (off), any other
//   number not 0 gives 1 (on) — the record holds a switch, and keeping the low 8 bits
//   would turn 256 into "off";
//   the four volumes: a negative number gives 0; one above 100 gives 100 (the sliders'
//   end), since a larger one would overflow the level formulas' 0..255;
//   "DisplaySpeed", "TextSkip1", "TextSkip2": the low 8 bits of the number;
//   "BaseColor": up to four numbers "%d,%d,%d,%d", each kept to its low 8 bits; the
//   ones not written keep their defaults;
//   "FontName": cut to the record's 31 characters (on a character boundary);
//   "SkipFrame" negative gives 1; "RefreshRate", "SoundFreq", "SoundPriority" negative
//   give 0; "StreamSize" 0 or negative gives 4 (a stream buffer of no length cannot be
//   refilled); "MessageWait" and "MessageSkip" negative give their defaults 2 and 3,
//   and only then is one beyond its table taken as the table's slowest speed (a
//   "MessageWait" of 7 is the slowest text speed and is written back as 3);
//   "Options" is the text as it stands.
// Writing puts back every key but "Options", keeping the rest of the file as it was,
// through a temporary file and a rename (lib/ini_file.h).
#pragma once

#include <filesystem>
#include <string_view>

#include "game/settings.h"
#include "lib/ini_file.h"

namespace game {

inline constexpr std::string_view kIniFileName = "tamsel.ini";
inline constexpr std::string_view kIniSection = "tamsel";

// Reads the section into `config` (every value set, from the file or by default).
void ReadConfiguration(const lib::IniFile& ini, Configuration& config);
// Writes every key of the section but "Options"; "FullScreen" says how the display ended.
void WriteConfiguration(const Configuration& config, bool endedFullScreen, lib::IniFile& ini);

// The same on the file at `path` (a missing file gives the defaults).  Save keeps the
// file's other sections and comments; false when it could not be written.
void LoadConfigurationFile(const std::filesystem::path& path, Configuration& config);
bool SaveConfigurationFile(const std::filesystem::path& path, const Configuration& config, bool endedFullScreen);

}  // namespace game
