/*
 * Loads and parses the layout file and looks up elements and attributes in it, turning each
 * failure into a thrown report that starts with the file's name. ReadConfigXml hands the tree to
 * its caller, who keeps it alive while using the nodes. The Require functions return only when the
 * item exists, so callers need no null test.
 */
#include "game/config_file.h"


#include "archive/archive.h"
#include "lib/errors.h"
#include "lib/text.h"

namespace game {
namespace {

[[noreturn]] void ThrowConfigError(std::u16string message) {
    throw ExceptionHandleT{0, "script/scr_gui", 0, nullptr, std::u16string(kConfigFileName) + message};
}

std::u16string Quoted(std::u16string_view text) { return u"\"" + std::u16string(text) + u"\""; }

}  // namespace

XmlTree ReadConfigXml(IArchive* scriptArchive) {
    uint64_t length = 0;
    ArchiveBuffer<char> text(ReadArchiveText(scriptArchive, kConfigFileName, nullptr, &length));
    if (!text) ThrowConfigError(u": file not found");
    int errorLine = 0;
    XmlTree root(ParseXml(text.get(), size_t(length), XML::kXmlTrimText, &errorLine));
    // A null tree has two causes: a positive error line means bad markup, otherwise the text held
    // no element at all.
    if (!root && errorLine > 0)
        ThrowConfigError(u"(" + lib::Utf8ToUtf16(std::to_string(errorLine)) + u"): the text is not readable XML");
    if (!root) ThrowConfigError(u": the text holds no element");
    return root;
}

std::u16string ElementPath(const XmlNode* element) {
    std::u16string path;
    // Climbs to the root, putting each name in front: "title", then "system/title", then
    // "config/system/title".
    for (const XmlNode* node = element; node != nullptr; node = node->parent)
        path.insert(0, node == element ? node->name : node->name + u"/");
    return path;
}

const XmlNode* RequireChild(const XmlNode* parent, std::u16string_view name) {
    const XmlNode* child = GetChild(parent, name);
    if (child == nullptr) ThrowConfigError(u": the element " + Quoted(ElementPath(parent)) + u" has no child " + Quoted(name));
    return child;
}

std::u16string_view RequireAttribute(const XmlNode* element, std::u16string_view name) {
    const char16_t* value = GetAttribute(element, name);
    // Only a missing attribute is refused; one with an empty value comes back as an empty view.
    if (value == nullptr)
        ThrowConfigError(u": the element " + Quoted(ElementPath(element)) + u" has no attribute " + Quoted(name));
    return value;
}

void ThrowBadAttribute(const XmlNode* element, std::u16string_view name, std::u16string_view format) {
    ThrowConfigError(u": the attribute " + Quoted(name) + u" of " + Quoted(ElementPath(element)) + u" is not of the form " +
                     Quoted(format));
}

}  // namespace game
