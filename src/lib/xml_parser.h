// lib/xml_parser.h — the event-driven parser of the XML reader (namespace XML).
//
// It accepts the practical subset the game's layout files use: elements with attributes
// in single or double quotes, text, the five predefined entities and those declared in an
// internal DOCTYPE subset, comments, processing instructions and CDATA sections.  It is
// lenient where that costs nothing: end tags are not matched against their start tags,
// elements left open at the end are accepted, and an unknown entity reads as '?'.  It
// fails (returns kFailed) on an end of input inside markup, bad attribute syntax, bad
// DOCTYPE content, or a '<' that starts no markup.
#pragma once

#include <string>
#include <vector>

#include "lib/xml_reader.h"

namespace XML {

struct XmlAttribute {
    std::u16string name;
    std::u16string value;
};
using XmlAttributeList = std::vector<XmlAttribute>;

// The callbacks of a parse; each answers true to go on or false to stop the parse.
struct XmlHandler {
    void* context = nullptr;
    bool (*startDocument)(void* context) = nullptr;
    bool (*text)(void* context, const std::u16string& text) = nullptr;
    bool (*startElement)(void* context, const std::u16string& name, const XmlAttributeList& attributes) = nullptr;
    bool (*endElement)(void* context, const std::u16string& name) = nullptr;
    // A comment or processing instruction, with its delimiters.
    bool (*markup)(void* context, const std::u16string& markup) = nullptr;
};

// Parse options.
inline constexpr unsigned kXmlTrimText = 1;   // trim each text line of tabs, LFs and spaces

enum class XmlParseResult { kComplete, kStopped, kFailed };

// Parses the characters of `reader`, calling `handler` (every callback must be set).
// On kFailed, *errorLine (when given) is the line where the failing markup began.
XmlParseResult Parse(IReader& reader, const XmlHandler& handler, unsigned options, int* errorLine = nullptr);

}  // namespace XML
