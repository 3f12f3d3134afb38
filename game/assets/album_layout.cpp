// game/assets/album_layout.cpp — reading "cgalbum" and "sceneplay" (see album_layout.h).
#include "album_layout.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "lib/text.h"
#include "lib/xml_tree.h"

namespace orvessa {

namespace {

// `required` tests presence only: an attribute written as "" passes and comes back empty, just as
// a missing optional one does. The error names both the element and the attribute.
std::string Attribute(const XmlNode* node, const char16_t* name, bool required) {
    const char16_t* value = GetAttribute(node, name);
    if (value == nullptr) {
        if (!required) return {};
        throw std::runtime_error("config.xml: <" + lib::Utf16ToUtf8(node->name) + "> has no \"" +
                                 lib::Utf16ToUtf8(name) + "\"");
    }
    return lib::Utf16ToUtf8(value);
}

PageButton ReadButton(const XmlNode* node, const char16_t* name) {
    PageButton b{};
    const std::string text = Attribute(node, name, true);
    // sscanf stops at the first field that doesn't match, so "600,10,80" yields 3 and throws. Text
    // after the eighth number is ignored.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d,%d,%d", &b.x, &b.y, &b.width, &b.height, &b.normalX, &b.normalY,
                    &b.litX, &b.litY) != 8)
        throw std::runtime_error("config.xml: \"" + lib::Utf16ToUtf8(name) + "\" needs eight numbers");
    return b;
}

// Empty pieces are dropped but spaces stay: "a,, b," gives "a" and " b". Splitting bytes works on
// UTF-8 because a comma byte never occurs inside a multi-byte character.
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> names;
    std::stringstream in(text);
    for (std::string name; std::getline(in, name, ',');)
        if (!name.empty()) names.push_back(name);
    return names;
}

}  // namespace

int AlbumLayout::EntryCount() const {
    int count = 0;
    for (const auto& page : pages) count += int(page.size());
    return count;
}

AlbumLayout ReadAlbumLayout(const XmlNode* root, const char16_t* name) {
    const XmlNode* album = GetChild(root, name);
    if (album == nullptr) throw std::runtime_error("config.xml has no <" + lib::Utf16ToUtf8(name) + ">");
    AlbumLayout layout;
    std::sscanf(Attribute(album, u"width", true).c_str(), "%d", &layout.width);
    std::sscanf(Attribute(album, u"height", true).c_str(), "%d", &layout.height);
    // Despite its name, "thumbsize" holds no size here: "140,110" sets litX to 140 and rowStep to
    // 110, while the size comes from "width" and "height".
    if (std::sscanf(Attribute(album, u"thumbsize", true).c_str(), "%d,%d", &layout.litX, &layout.rowStep) != 2)
        throw std::runtime_error("config.xml: \"thumbsize\" needs two numbers");
    layout.exit = ReadButton(album, u"exit");
    layout.previous = ReadButton(album, u"prev");
    layout.next = ReadButton(album, u"next");
    // A page without <cg> children is still pushed as an empty list, so the indices of the pages
    // after it don't shift.
    for (const XmlNode* page : GetChildren(album, u"page")) {
        std::vector<AlbumEntry> entries;
        for (const XmlNode* cg : GetChildren(page, u"cg")) {
            AlbumEntry entry;
            if (std::sscanf(Attribute(cg, u"pos", true).c_str(), "%d,%d", &entry.x, &entry.y) != 2)
                throw std::runtime_error("config.xml: \"pos\" needs two numbers");
            entry.flag = Attribute(cg, u"flag", true);
            entry.names = SplitNames(lib::Utf16ToUtf8(GetText(cg)));
            // The title is the one optional attribute of an entry; without it the title is empty
            // and reading goes on.
            entry.title = Attribute(cg, u"title", false);
            entries.push_back(std::move(entry));
        }
        layout.pages.push_back(std::move(entries));
    }
    return layout;
}

}  // namespace orvessa
