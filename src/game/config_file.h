// game/config_file.h — the layout file "config.xml" of the script archive, and lookups
// that turn a missing element or attribute into a report naming it.
//
// The screens read their own elements of the file (the system layout, the album, the
// scene replay, the back log's faces).  A file that lacks something a screen needs is a
// writer's mistake: it ends the game with a fatal report such as
//   config.xml: the element "config/system" has no child "title"
// instead of reading through a null node.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "lib/xml_tree.h"

struct IArchive;

namespace game {

inline constexpr std::u16string_view kConfigFileName = u"config.xml";

struct XmlTreeDeleter {
    void operator()(XmlNode* root) const { FreeXml(root); }
};
using XmlTree = std::unique_ptr<XmlNode, XmlTreeDeleter>;

// The parsed file.  A missing member, or text that does not parse (reported with the line
// where the bad markup began), is a fatal report.
XmlTree ReadConfigXml(IArchive* scriptArchive);

// The element's path from the root, "config/system/title".
std::u16string ElementPath(const XmlNode* element);

// The first child element `name` of `parent`; a fatal report when there is none.
const XmlNode* RequireChild(const XmlNode* parent, std::u16string_view name);
// The attribute's value; a fatal report when the element lacks it.
std::u16string_view RequireAttribute(const XmlNode* element, std::u16string_view name);
// A fatal report that `element`'s attribute `name` holds a value not of the form `format`.
[[noreturn]] void ThrowBadAttribute(const XmlNode* element, std::u16string_view name, std::u16string_view format);

}  // namespace game
