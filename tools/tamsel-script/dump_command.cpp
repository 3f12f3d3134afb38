// tamsel-script dump SCRIPT [--iv IVFILE]: one JSON line per compiled node in list order,
// then (with --iv) the twenty jump entries and the judge blocks.  Errors as check.
#include <string>

#include "command.h"
#include "script_tool.h"

namespace tamsel_script {

namespace {

std::string OperatorString(char op) {
    return op ? JsonString(std::u16string(1, static_cast<unsigned char>(op))) : "\"\"";
}

void DumpNode(const TextScript::ScriptStateNode& node) {
    std::string line = "{\"line\":" + std::to_string(node.m_nLine) + ",\"kind\":" + std::to_string(node.m_nKind) +
                       ",\"op\":" + OperatorString(node.m_cOperator) + ",\"page\":" + std::to_string(node.m_nPage) +
                       ",\"args\":[";
    for (const TextScript::ArgValue* arg = node.FirstArg(); arg; arg = arg->m_pNext) {
        if (arg != node.FirstArg()) line += ',';
        line += JsonString(arg->Text());
    }
    PrintLine(line + "]}");
}

void DumpTables(TextScript::ScriptStateGroup& group) {
    int index = 0;
    for (const auto* entry = group.JumpTable().First(); entry; entry = entry->Next(), ++index)
        PrintLine("{\"jump\":" + std::to_string(index) + ",\"id\":" + JsonString(entry->m_strId) +
                  ",\"caption\":" + JsonString(entry->m_strCaption) + "}");
    for (const auto* block = group.JudgeTable().First(); block; block = block->Next()) {
        std::string line = "{\"judge\":" + std::to_string(block->m_nNumber) + ",\"label\":" +
                           JsonString(block->m_strLabel) + ",\"conds\":[";
        bool first = true;
        for (const TextScript::JudgeCondition& condition : block->m_conditions) {
            if (!first) line += ',';
            first = false;
            line += "[" + JsonString(condition.left) + "," + OperatorString(condition.op) + "," +
                    JsonString(condition.right) + "]";
        }
        PrintLine(line + "]}");
    }
}

int RunDump(const std::vector<std::string>& args) {
    std::optional<ScriptCommandLine> line = ParseScriptCommandLine("dump", args, false);
    if (!line) return 2;
    return RunReportingErrors([&] {
        TextScript::ScriptStateGroup group;
        if (int code = LoadScript(group, *line)) return code;
        for (const TextScript::ScriptStateNode* node = group.First(); node; node = node->Next()) DumpNode(*node);
        if (!line->iv.empty()) DumpTables(group);
        return 0;
    });
}

CommandRegistration reg("dump", "SCRIPT [--iv IVFILE]", RunDump);

}  // namespace

}  // namespace tamsel_script
