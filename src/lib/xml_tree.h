// lib/xml_tree.h — the XML tree the screens read their layout from (config.xml).
//
// ParseXml builds the tree from code page 932 bytes; the caller owns it and frees it with
// FreeXml.  The queries never allocate nodes and answer null for a missing name or a null
// node, so a chain of GetChild calls on a file that lacks an element ends in null rather
// than a crash.  Names compare exactly (case matters).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/xml_parser.h"

using XmlAttribute = XML::XmlAttribute;

enum XmlNodeKind : int { kXmlElement = 0, kXmlText = 1 };

struct XmlNode {
    XmlNode* parent = nullptr;                        // null for the root
    int kind = kXmlElement;
    std::u16string name;                              // empty for text
    std::vector<XmlAttribute> attributes;             // in document order
    std::vector<std::unique_ptr<XmlNode>> children;   // in document order
    std::u16string text;                              // text nodes

    XmlNode() = default;
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;
    // Frees the subtree without recursion, so any depth is fine.
    ~XmlNode();
};

// Parses `length` bytes (options: XML::kXmlTrimText, which the game always passes) and
// returns the root element, or null when the parse failed or found no element.  On a
// failure *errorLine (when given) is the line where the bad markup began.  When the text
// has several top-level elements the last one started is the root.
XmlNode* ParseXml(const void* bytes, size_t length, unsigned options, int* errorLine = nullptr);
void FreeXml(XmlNode* root);

// The first child element named `name`, or null.
XmlNode* GetChild(const XmlNode* node, std::u16string_view name);
// Every child element named `name`, in document order.
std::vector<XmlNode*> GetChildren(const XmlNode* node, std::u16string_view name);
// The value of the first attribute named `name`, or null.
const char16_t* GetAttribute(const XmlNode* node, std::u16string_view name);
// The node's direct text children, concatenated.
std::u16string GetText(const XmlNode* node);
