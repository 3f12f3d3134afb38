/*
 * Translates between the INI section and a Configuration in both directions. Reading goes through
 * SectionReader, whose typed getters turn missing or odd text into a usable value, and starts from
 * a default Configuration, so a key that is passed over leaves its default in place. Writing only
 * sets keys on an IniFile in memory. Saving loads the present file first, sets the keys on it and
 * stores the result, which is how the entries not set here survive.
 */
#include "game/settings_file.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "lib/decimal.h"
#include "lib/text.h"

namespace game {
namespace {

constexpr int kMaxVolume = 100;

// Typed access to the keys of one section. It keeps a reference to the IniFile, which has to
// outlive it.
class SectionReader {
public:
    explicit SectionReader(const lib::IniFile& ini) : m_ini(ini) {}

    // The value, or nothing when the key is missing or its value empty.
    std::optional<std::string> Text(std::string_view key) const {
        std::optional<std::string> value = m_ini.Get(kIniSection, key);
        if (value && value->empty()) return std::nullopt;
        return value;
    }
    // Yields nothing only for a missing or empty key, so only then do the callers' fallbacks
    // apply: "abc" gives 0, not the fallback.
    std::optional<int> Number(std::string_view key) const {
        const std::optional<std::string> text = Text(key);
        if (!text) return std::nullopt;
        return lib::ReadDecimal(lib::Utf8ToUtf16(*text)).value;
    }
    // Masking wraps the number instead of limiting it: 257 gives 1 and -1 gives 255.
    uint8_t LowByte(std::string_view key, uint8_t fallback) const {
        const std::optional<int> n = Number(key);
        return n ? uint8_t(*n & 0xFF) : fallback;
    }
    uint8_t Switch(std::string_view key, uint8_t fallback) const {
        const std::optional<int> n = Number(key);
        return n ? uint8_t(*n > 0 ? 1 : 0) : fallback;
    }
    uint8_t Volume(std::string_view key, uint8_t fallback) const {
        const std::optional<int> n = Number(key);
        // The clamp has to come before the narrowing to a byte: 300 becomes 100 here, while a bare
        // cast would make it 44.
        return n ? uint8_t(std::clamp(*n, 0, kMaxVolume)) : fallback;
    }
    // A negative number reads as a missing key.
    int NotNegative(std::string_view key, int fallback) const {
        const std::optional<int> n = Number(key);
        // Zero passes as a real value; a key that cannot be 0 needs a further check by the caller,
        // as "StreamSize" has.
        return n && *n >= 0 ? *n : fallback;
    }

private:
    const lib::IniFile& m_ini;
};

void ReadBaseColor(const SectionReader& section, Settings& settings) {
    const std::optional<std::string> text = section.Text("BaseColor");
    if (!text) return;
    int values[4];
    // The list starts out with the colour already in the record, so parts the text leaves out keep
    // it: "10,20" over 64,64,240,160 gives 10,20,240,160. These are the defaults only because
    // ReadConfiguration resets the record beforehand.
    std::copy(std::begin(settings.baseColor), std::end(settings.baseColor), values);
    lib::ReadDecimalList(lib::Utf8ToUtf16(*text), values);
    for (int i = 0; i < 4; ++i) settings.baseColor[i] = uint8_t(values[i] & 0xFF);
}

void ReadRecord(const SectionReader& section, Settings& settings) {
    const Settings defaults;
    const std::optional<std::string> fullScreen = section.Text("FullScreen");
    settings.fullScreen = fullScreen && *fullScreen == "1" ? 1 : 0;
    settings.displaySpeed = section.LowByte("DisplaySpeed", defaults.displaySpeed);
    settings.textSkip1 = section.LowByte("TextSkip1", defaults.textSkip1);
    settings.textSkip2 = section.LowByte("TextSkip2", defaults.textSkip2);
    ReadBaseColor(section, settings);
    const std::optional<std::string> font = section.Text("FontName");
    // The argument is a view, possibly into the converted temporary string. That string lives
    // until the end of this statement, long enough because SetFontName copies the characters.
    SetFontName(settings, font ? lib::Utf8ToUtf16(*font) : FontName(defaults));
    settings.voiceOn = section.Switch("EnableVoice", defaults.voiceOn);
    settings.musicOn = section.Switch("EnableBgm", defaults.musicOn);
    settings.effectsOn = section.Switch("EnableSe", defaults.effectsOn);
    settings.mainVolume = section.Volume("MainVolume", defaults.mainVolume);
    settings.musicVolume = section.Volume("BgmVolume", defaults.musicVolume);
    settings.voiceVolume = section.Volume("VoiceVolume", defaults.voiceVolume);
    settings.effectVolume = section.Volume("SeVolume", defaults.effectVolume);
}

std::string Decimal(int value) { return std::to_string(value); }

// "W,H" with both parts above 0 and within what a display could hold; anything else keeps
// no size.
void ReadWindowSize(const SectionReader& section, Configuration& config) {
    constexpr int kLargest = 16384;
    const std::optional<std::string> text = section.Text("WindowSize");
    int width = 0, height = 0;
    char rest = 0;
    // The trailing %c catches anything after the second number: "800,600" converts two items and
    // is taken, "800,600x" converts three and "800" only one, so both are refused.
    if (!text || std::sscanf(text->c_str(), "%d,%d%c", &width, &height, &rest) != 2) return;
    // Returning here leaves the window size untouched, which after the reset in ReadConfiguration
    // means 0 × 0. A side of 16384 is still accepted.
    if (width <= 0 || height <= 0 || width > kLargest || height > kLargest) return;
    config.windowWidth = width;
    config.windowHeight = height;
}

}  // namespace

void ReadConfiguration(const lib::IniFile& ini, Configuration& config) {
    const SectionReader section(ini);
    const Configuration defaults;
    // The reset must come before the reads, since ReadBaseColor and ReadWindowSize leave their
    // fields alone when the text is absent or unusable; values from an earlier read would
    // otherwise stay.
    config = defaults;
    ReadRecord(section, config.settings);
    config.skipFrame = section.NotNegative("SkipFrame", defaults.skipFrame);
    config.refreshRate = section.NotNegative("RefreshRate", defaults.refreshRate);
    config.soundFreq = section.NotNegative("SoundFreq", defaults.soundFreq);
    config.soundPriority = section.NotNegative("SoundPriority", defaults.soundPriority);
    const int streamSize = section.NotNegative("StreamSize", defaults.streamSize);
    // NotNegative lets 0 through, so a zero length is replaced by the default here.
    config.streamSize = streamSize > 0 ? streamSize : defaults.streamSize;
    // The number is handed on as it stands, even when negative or too large, because the setter
    // brings it into the table's range.
    config.SetMessageWait(section.Number("MessageWait").value_or(defaults.messageWait));
    config.SetMessageSkip(section.Number("MessageSkip").value_or(defaults.messageSkip));
    config.options = section.Text("Options").value_or("");
    ReadWindowSize(section, config);
}

void WriteConfiguration(const Configuration& config, bool endedFullScreen, lib::IniFile& ini) {
    const Settings& s = config.settings;
    auto put = [&ini](std::string_view key, const std::string& value) { ini.Set(kIniSection, key, value); };
    // Any byte other than 0 is written as "1", so a "DisplaySpeed" read as 5 goes back to the file
    // as 1.
    auto flag = [](uint8_t value) { return std::string(value != 0 ? "1" : "0"); };
    // The state comes from the argument; the record's own fullScreen is not consulted.
    put("FullScreen", endedFullScreen ? "1" : "0");
    put("DisplaySpeed", flag(s.displaySpeed));
    put("TextSkip1", flag(s.textSkip1));
    put("TextSkip2", flag(s.textSkip2));
    char color[48];
    // The bytes are promoted to int, which matches %d; the longest text, "255,255,255,255", has 15
    // characters and fits the buffer.
    std::snprintf(color, sizeof color, "%d,%d,%d,%d", s.baseColor[0], s.baseColor[1], s.baseColor[2], s.baseColor[3]);
    put("BaseColor", color);
    put("FontName", lib::Utf16ToUtf8(FontName(s)));
    put("EnableVoice", Decimal(s.voiceOn));
    put("EnableBgm", Decimal(s.musicOn));
    put("EnableSe", Decimal(s.effectsOn));
    put("MainVolume", Decimal(s.mainVolume));
    put("BgmVolume", Decimal(s.musicVolume));
    put("VoiceVolume", Decimal(s.voiceVolume));
    put("SeVolume", Decimal(s.effectVolume));
    put("SkipFrame", Decimal(config.skipFrame));
    put("RefreshRate", Decimal(config.refreshRate));
    put("SoundFreq", Decimal(config.soundFreq));
    put("SoundPriority", Decimal(config.soundPriority));
    put("StreamSize", Decimal(config.streamSize));
    put("MessageWait", Decimal(config.messageWait));
    put("MessageSkip", Decimal(config.messageSkip));
    // Without a kept size the key is not set, so a "WindowSize" already in `ini` stays as it was.
    if (config.windowWidth > 0 && config.windowHeight > 0)
        put("WindowSize", Decimal(config.windowWidth) + "," + Decimal(config.windowHeight));
}

void LoadConfigurationFile(const std::filesystem::path& path, Configuration& config) {
    // The temporary IniFile lives until the call returns, which covers the reader's reference to
    // it.
    ReadConfiguration(lib::IniFile::Load(path), config);
}

bool SaveConfigurationFile(const std::filesystem::path& path, const Configuration& config, bool endedFullScreen) {
    lib::IniFile ini = lib::IniFile::Load(path);
    WriteConfiguration(config, endedFullScreen, ini);
    return ini.Save(path);
}

}  // namespace game
