/*
 * Holds the one Configuration object and the lookups that tie a command or a stored number to a
 * row of the speed tables. The message speed setters bring a number into range before storing it,
 * because the header's getters index the tables without a check.
 */
#include "game/settings.h"

#include <algorithm>
#include <iterator>

#include "lib/text.h"

namespace game {
namespace {

Configuration g_config;

template <typename Table>
int IndexOfCommand(const Table& table, int command) {
    for (size_t i = 0; i < std::size(table); ++i) {
        if (table[i].command == command) return static_cast<int>(i);
    }
    return -1;
}

// A negative value is read as missing; a value beyond the table is the slowest speed.
int SpeedIndexFromSetting(int index, int slowest, int fallback) {
    return index < 0 ? fallback : std::min(index, slowest);
}

}  // namespace

std::u16string_view FontName(const Settings& settings) {
    const char16_t* end = std::find(std::begin(settings.fontName), std::end(settings.fontName), u'\0');
    return {settings.fontName, static_cast<size_t>(end - settings.fontName)};
}

void SetFontName(Settings& settings, std::u16string_view name) {
    const std::u16string_view kept = lib::CutUtf16(name, std::size(settings.fontName) - 1);
    // Clearing the whole array first leaves a NUL after the name and nothing of a longer old one.
    // `name` must therefore not be a view of this same record's font name, which would be erased
    // before the copy.
    std::fill(std::begin(settings.fontName), std::end(settings.fontName), u'\0');
    std::copy(kept.begin(), kept.end(), settings.fontName);
}

int TextSpeedIndex(int command) { return IndexOfCommand(kTextSpeeds, command); }
int AutoSpeedIndex(int command) { return IndexOfCommand(kAutoSpeeds, command); }

const DrawSpeed* DrawSpeedOfCommand(int command) {
    int index = IndexOfCommand(kDrawSpeeds, command);
    return index < 0 ? nullptr : &kDrawSpeeds[index];
}

// The result refers to a row of the constant table, so it stays valid; 3, for example, matches no
// row and gives the first.
const DrawSpeed& DrawSpeedOf(int skipFrame) {
    for (const DrawSpeed& speed : kDrawSpeeds) {
        if (speed.skipFrame == skipFrame) return speed;
    }
    return kDrawSpeeds[0];
}

// The slowest text speed is the last entry; the slowest auto speed too (0 is "off").
void Configuration::SetMessageWait(int index) {
    messageWait = SpeedIndexFromSetting(index, int(std::size(kTextSpeeds)) - 1, Configuration().messageWait);
}

void Configuration::SetMessageSkip(int index) {
    // The table has five rows, so 9 is stored as 4 and -1 as the default 3.
    messageSkip = SpeedIndexFromSetting(index, int(std::size(kAutoSpeeds)) - 1, Configuration().messageSkip);
}

Configuration& Config() { return g_config; }

}  // namespace game
