/*
 * Turns the parser's callbacks into a tree of nodes and answers lookups on it. ParseXml runs the
 * parse with a TreeBuilder as the callback context; the builder hangs each new node under the
 * innermost open element. Parents own their children, while the parent links and the pointers the
 * queries return are borrowed and end with the tree.
 */
#include "lib/xml_tree.h"

namespace {

// Builds the tree from the parser's callbacks.
struct TreeBuilder {
    std::unique_ptr<XmlNode> root;
    // Borrowed pointers into the tree under root. Root is replaced only while this is empty, so no
    // entry outlives its node.
    std::vector<XmlNode*> open;   // the open elements, innermost last

    static bool Continue(void*) { return true; }
    static bool ContinueMarkup(void*, const std::u16string&) { return true; }

    static bool Text(void* context, const std::u16string& text) {
        auto* self = static_cast<TreeBuilder*>(context);
        if (self->open.empty()) return true;  // text outside any element is dropped
        auto node = std::make_unique<XmlNode>();
        node->parent = self->open.back();
        node->kind = kXmlText;
        node->text = text;
        self->open.back()->children.push_back(std::move(node));
        return true;
    }

    static bool StartElement(void* context, const std::u16string& name, const XML::XmlAttributeList& attributes) {
        auto* self = static_cast<TreeBuilder*>(context);
        auto node = std::make_unique<XmlNode>();
        node->name = name;
        node->attributes = attributes;
        // Taken before the move below empties node, because the open stack still needs the
        // address.
        XmlNode* raw = node.get();
        if (self->open.empty()) {
            self->root = std::move(node);  // a later top-level element replaces (and frees) the earlier
        } else {
            node->parent = self->open.back();
            self->open.back()->children.push_back(std::move(node));
        }
        self->open.push_back(raw);
        return true;
    }

    static bool EndElement(void* context, const std::u16string&) {
        auto* self = static_cast<TreeBuilder*>(context);
        // The name is not compared: for <a><b></a> the end tag closes b and leaves a open. A
        // surplus end tag finds the stack empty and does nothing.
        if (!self->open.empty()) self->open.pop_back();
        return true;
    }
};

}  // namespace

XmlNode::~XmlNode() {
    std::vector<std::unique_ptr<XmlNode>> doomed = std::move(children);
    while (!doomed.empty()) {
        std::unique_ptr<XmlNode> node = std::move(doomed.back());
        doomed.pop_back();
        // Descendants move to the heap list before their parent dies, so each node is destroyed
        // childless and its own destructor has nothing left to descend into.
        for (auto& child : node->children) doomed.push_back(std::move(child));
        node->children.clear();
    }
}

XmlNode* ParseXml(const void* bytes, size_t length, unsigned options, int* errorLine) {
    TreeBuilder builder;
    XML::XmlHandler handler;
    handler.context = &builder;
    handler.startDocument = &TreeBuilder::Continue;
    handler.text = &TreeBuilder::Text;
    handler.startElement = &TreeBuilder::StartElement;
    handler.endElement = &TreeBuilder::EndElement;
    handler.markup = &TreeBuilder::ContinueMarkup;
    XML::CMemoryReaderSJIS reader(bytes, length);
    // On failure the builder still owns the partial tree and frees it on return.
    if (XML::Parse(reader, handler, options, errorLine) == XML::XmlParseResult::kFailed) return nullptr;
    return builder.root.release();
}

void FreeXml(XmlNode* root) { delete root; }

XmlNode* GetChild(const XmlNode* node, std::u16string_view name) {
    if (!node) return nullptr;
    for (const auto& child : node->children)
        if (child->kind == kXmlElement && child->name == name) return child.get();
    return nullptr;
}

std::vector<XmlNode*> GetChildren(const XmlNode* node, std::u16string_view name) {
    std::vector<XmlNode*> found;
    if (!node) return found;
    for (const auto& child : node->children)
        if (child->kind == kXmlElement && child->name == name) found.push_back(child.get());
    return found;
}

// The pointer lasts as long as the node and its attributes are unchanged. An attribute present but
// empty gives an empty string, not null.
const char16_t* GetAttribute(const XmlNode* node, std::u16string_view name) {
    if (!node) return nullptr;
    for (const XmlAttribute& attribute : node->attributes)
        if (attribute.name == name) return attribute.value.c_str();
    return nullptr;
}

std::u16string GetText(const XmlNode* node) {
    std::u16string text;
    if (!node) return text;
    // Text inside child elements is left out: for <a>x<b>y</b>z</a>, node a gives "xz".
    for (const auto& child : node->children)
        if (child->kind == kXmlText) text += child->text;
    return text;
}
