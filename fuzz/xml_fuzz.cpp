// Fuzzes the XML reader: any bytes parse or fail without a crash, and the tree they give
// can be queried and freed.
#include <cstdint>

#include "lib/xml_tree.h"

namespace {

void Walk(const XmlNode* node) {
    // Breadth over the children of each level keeps the walk iterative.
    std::vector<const XmlNode*> pending{node};
    while (!pending.empty()) {
        const XmlNode* current = pending.back();
        pending.pop_back();
        GetChild(current, u"a");
        GetChildren(current, u"b");
        GetAttribute(current, u"x");
        GetText(current);
        for (const auto& child : current->children) pending.push_back(child.get());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    int line = 0;
    XmlNode* root = ParseXml(data + 1, size - 1, data[0] & 1, &line);
    if (root) Walk(root);
    FreeXml(root);
    return 0;
}
