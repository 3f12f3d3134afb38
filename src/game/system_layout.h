// game/system_layout.h — the element "system" of "config.xml": the hero's default name,
// the title menu's place, the length of the ending roll, the title and album music, and
// the position tables of the character pictures.
//
// Read once at start, before the first scenario run.  What the game cannot do without is
// required and its absence is a fatal report naming the element (config_file.h):
// "system" itself, "name" with "first" and "last", "title" with "menu" ("%d,%d"),
// "ending" with "credit" ("%d"), and "mode" and "name" on each "bgm".  The "bgm"
// elements, "chr" and "chl" may be left out (no music named; every character at x 0).
// A "pos" entry without "name", or whose "x" is missing or not a number, is skipped with a
// diagnostic line: the other characters keep their places.
#pragma once

#include <string>

#include "game/position_table.h"

struct IArchive;
struct XmlNode;

namespace game {

// Each part of the hero's name holds at most this many characters.
inline constexpr size_t kHeroNamePartLength = 63;

struct SystemLayout {
    std::u16string heroFamilyName;      // "name" "first", the default first part of HeroName
    std::u16string heroGivenName;       // "name" "last"
    int titleMenuX = 0;                 // TitleMenuPos
    int titleMenuY = 0;
    int endingCount = 0;                // EndingCount: pictures ed01 … of the ending roll
    std::u16string titleMusic;          // "bgm" of mode "title" (empty: none named)
    std::u16string albumMusic;          // "bgm" of mode "cgmode"
    PositionTable characterPositions;   // "chr": CHR's body and face
    PositionTable overlayPositions;     // "chl": CHL's body and face
};

// The layout of the file's root element (the parent of "system").
SystemLayout ParseSystemLayout(const XmlNode* root);

// Reads "config.xml" of the script archive and makes its layout the current one.
void ReadSystemLayout(IArchive* scriptArchive);
// The layout read last (empty before the first read).
const SystemLayout& CurrentSystemLayout();

}  // namespace game
