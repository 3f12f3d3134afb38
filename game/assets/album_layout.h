// game/assets/album_layout.h — the album and replay page layouts of config.xml ("cgalbum"
// and "sceneplay"), read with the game's own XML reader so the generated pages match the
// places the screens use.
#pragma once

#include <string>
#include <vector>

struct XmlNode;

namespace orvessa {

struct PageButton {
    int x, y, width, height, normalX, normalY, litX, litY;
};

struct AlbumEntry {
    int x = 0, y = 0;
    std::string flag;                  // album: the picture base; replay: the scene label
    std::vector<std::string> names;    // the text, split at commas
    std::string title;                 // replay entries: the caption of the thumbnail
};

struct AlbumLayout {
    int width = 140, height = 105;     // a thumbnail
    int litX = 0, rowStep = 0;         // "thumbsize": the lit look's x and the row distance
    PageButton exit{}, previous{}, next{};
    std::vector<std::vector<AlbumEntry>> pages;

    int EntryCount() const;
};

// Reads element `name` of the root; throws std::runtime_error naming what is missing.
AlbumLayout ReadAlbumLayout(const XmlNode* root, const char16_t* name);

}  // namespace orvessa
