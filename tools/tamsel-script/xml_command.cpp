// tamsel-script xml FILE: parses a layout file as the game does (ParseXml with trimmed
// text) and prints its tree as one JSON value on one line:
//   element  {"name":"…","attrs":[["n","v"],…],"children":[…]}
//   text     {"text":"…"}
// A file that cannot be read or parsed gives a message naming it (and the line) and exit 1.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "command.h"
#include "lib/text.h"
#include "lib/xml_tree.h"
#include "script_tool.h"

namespace tamsel_script {
namespace {

void AppendOpening(std::string& out, const XmlNode& node) {
    if (node.kind == kXmlText) {
        out += "{\"text\":";
        out += JsonString(node.text);
        out += '}';
        return;
    }
    out += "{\"name\":";
    out += JsonString(node.name);
    out += ",\"attrs\":[";
    for (size_t i = 0; i < node.attributes.size(); ++i) {
        if (i) out += ',';
        out += '[';
        out += JsonString(node.attributes[i].name);
        out += ',';
        out += JsonString(node.attributes[i].value);
        out += ']';
    }
    out += "],\"children\":[";
}

// Writes the tree with an explicit stack, so a deeply nested file cannot exhaust ours.
std::string ToJson(const XmlNode& root) {
    struct Frame {
        const XmlNode* node;
        size_t next;
    };
    std::string out;
    AppendOpening(out, root);
    std::vector<Frame> stack{{&root, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.node->children.size()) {
            out += "]}";
            stack.pop_back();
            continue;
        }
        const XmlNode& child = *frame.node->children[frame.next];
        if (frame.next++) out += ',';
        AppendOpening(out, child);
        if (child.kind == kXmlElement) stack.push_back({&child, 0});
    }
    return out;
}

int RunXml(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: tamsel-script xml FILE\n");
        return 2;
    }
    const std::string& path = args[0];
    std::string problem;
    std::optional<std::string> bytes = ReadWholeFile(path, problem);
    if (!bytes) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    int line = 0;
    XmlNode* root = ParseXml(bytes->data(), bytes->size(), XML::kXmlTrimText, &line);
    if (!root) {
        if (line > 0)
            std::fprintf(stderr, "%s(%d): XML parse error\n", path.c_str(), line);
        else
            std::fprintf(stderr, "%s: no element found\n", path.c_str());
        return 1;
    }
    std::string json = ToJson(*root);
    FreeXml(root);
    std::printf("%s\n", json.c_str());
    return 0;
}

CommandRegistration registration("xml", "FILE", RunXml);

}  // namespace
}  // namespace tamsel_script
