// tamsel-script dump SCRIPT [--iv IVFILE]: one JSON line per compiled node in list order,
// then (with --iv) the twenty jump entries and the judge blocks.  Errors as check.
#include <string>

#include "command.h"
#include "script_tool.h"

namespace tamsel_script {

namespace {

// The result is a complete JSON string literal, quotes included; a zero operator gives the empty
// literal. The cast through unsigned char keeps a byte above 0x7F from being sign-extended where
// char is signed: 0x81 becomes U+0081, not U+FF81.
std::string OperatorString(char op) {
    return op ? JsonString(std::u16string(1, static_cast<unsigned char>(op))) : "\"\"";
}

void DumpNode(const TextScript::ScriptStateNode& node) {
    std::string line = "{\"line\":";
    line += std::to_string(node.m_nLine);
    line += ",\"kind\":";
    line += std::to_string(node.m_nKind);
    line += ",\"op\":";
    line += OperatorString(node.m_cOperator);
    line += ",\"page\":";
    line += std::to_string(node.m_nPage);
    line += ",\"args\":[";
    for (const TextScript::ArgValue* arg = node.FirstArg(); arg; arg = arg->m_pNext) {
        // The comma goes before each argument but the first, so two arguments give ["a","b"] and
        // none gives [].
        if (arg != node.FirstArg()) line += ',';
        line += JsonString(arg->Text());
    }
    line += "]}";
    PrintLine(line);
}

void DumpTables(TextScript::ScriptStateGroup& group) {
    // The jump number is the entry's place in the list, counted from 0; the id is a separate
    // string held by the entry.
    int index = 0;
    for (const auto* entry = group.JumpTable().First(); entry; entry = entry->Next(), ++index) {
        std::string line = "{\"jump\":";
        line += std::to_string(index);
        line += ",\"id\":";
        line += JsonString(entry->m_strId);
        line += ",\"caption\":";
        line += JsonString(entry->m_strCaption);
        line += "}";
        PrintLine(line);
    }
    for (const auto* block = group.JudgeTable().First(); block; block = block->Next()) {
        std::string line = "{\"judge\":";
        line += std::to_string(block->m_nNumber);
        line += ",\"label\":";
        line += JsonString(block->m_strLabel);
        line += ",\"conds\":[";
        // Each condition becomes an array of left side, operator and right side, such as
        // ["a","<","b"]; the flag keeps a comma from coming before the first one.
        bool first = true;
        for (const TextScript::JudgeCondition& condition : block->m_conditions) {
            if (!first) line += ',';
            first = false;
            line += '[';
            line += JsonString(condition.left);
            line += ',';
            line += OperatorString(condition.op);
            line += ',';
            line += JsonString(condition.right);
            line += ']';
        }
        line += "]}";
        PrintLine(line);
    }
}

int RunDump(const std::vector<std::string>& args) {
    std::optional<ScriptCommandLine> line = ParseScriptCommandLine("dump", args, false);
    if (!line) return 2;
    return RunReportingErrors(line->verbose, [&] {
        TextScript::ScriptStateGroup group;
        // Nodes are printed only once the whole script has loaded, so an unreadable file or a
        // script error thrown while compiling leaves no partial dump.
        if (int code = LoadScript(group, *line)) return code;
        for (const TextScript::ScriptStateNode* node = group.First(); node; node = node->Next()) DumpNode(*node);
        if (!line->iv.empty()) DumpTables(group);
        return 0;
    });
}

CommandRegistration reg("dump", "SCRIPT [--iv IVFILE] [-v]", RunDump);

}  // namespace

}  // namespace tamsel_script
