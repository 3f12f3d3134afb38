// tamsel-script trace SCRIPT [--iv IVFILE] [--choose N,N,…] [--page P] [--replay]
// [--max-steps N] [-v]: runs the script through the interpreter's Run with the core node
// kinds and prints each executed node, then the variables in store order and Run's
// result.  A script may loop for ever (".LAB X" / ".JMP X"), so the run stops after
// --max-steps executed nodes (kDefaultMaxSteps without it) with a message and exit 3.
//
// The game's kinds do nothing here, except what steers the run: a page break sets the
// current page and takes the variable snapshot; a run of SEL nodes takes the next --choose
// number (1-based item, default 1) and goes to that item's label; SSL takes the next
// number as the route for Judge; END, END1 and END2 end the run as control code 0 does;
// SED does so in replay mode.
#include <charconv>
#include <deque>
#include <string>

#include "command.h"
#include "lib/errors.h"
#include "lib/text.h"
#include "script/interpreter_state.h"
#include "script/script_errors.h"
#include "script/variables.h"
#include "script_tool.h"

namespace tamsel_script {

namespace {

using TextScript::NodeKind;
using TextScript::ScriptStateNode;

// The numbers of --choose, taken one at a time (1 once they run out).
class Choices {
public:
    explicit Choices(std::deque<int> numbers) : m_numbers(std::move(numbers)) {}
    int Next() {
        if (m_numbers.empty()) return 1;
        int number = m_numbers.front();
        m_numbers.pop_front();
        return number;
    }

private:
    std::deque<int> m_numbers;
};

Choices* g_pChoices = nullptr;

// Several million nodes: far more than any scenario executes between two endings, and a
// few seconds of output at most.
constexpr uint64_t kDefaultMaxSteps = 5'000'000;
constexpr int kExitStepLimit = 3;

// Raised by a node once the step budget is spent; passes through Run, which stops only
// the script's own errors and control codes.
struct StepLimitReached {};

uint64_t g_nStepsLeft = 0;

class TraceNode : public ScriptStateNode {
public:
    using ScriptStateNode::ScriptStateNode;

    ScriptStateNode* Execute() override {
        if (g_nStepsLeft == 0) throw StepLimitReached{};
        --g_nStepsLeft;
        std::string line = "{\"line\":";
        line += std::to_string(m_nLine);
        line += ",\"kind\":";
        line += std::to_string(m_nKind);
        line += '}';
        PrintLine(line);
        switch (Kind()) {
        case NodeKind::PageBreak:
            TextScript::CurrentPage = m_nPage;
            TextScript::TakeVariableSnapshot();
            return Next();
        case NodeKind::SEL: return Choose();
        case NodeKind::SSL: return ChooseRoute();
        case NodeKind::END:
        case NodeKind::END1:
        case NodeKind::END2: throw ScriptException{kScriptBackToTitle};
        case NodeKind::SED:
            if (TextScript::ReplayMode) throw ScriptException{kScriptBackToTitle};
            return Next();
        case NodeKind::Message:
        case NodeKind::GRP:
        case NodeKind::CHR:
        case NodeKind::CHL:
        case NodeKind::WAV:
        case NodeKind::VOI:
        case NodeKind::SFS:
        case NodeKind::TOF:
        case NodeKind::FLS:
        case NodeKind::S1A:
        case NodeKind::S1B:
        case NodeKind::S1M:
        case NodeKind::S2A:
        case NodeKind::S2B:
        case NodeKind::S2M: return Next();
        default: return ScriptStateNode::Execute();
        }
    }

private:
    // The label the judge table gives for the next --choose number; its errors are
    // reported with this node's line, as a game command's are.
    ScriptStateNode* ChooseRoute() {
        try {
            return Owner()->Judge(g_pChoices->Next());
        } catch (ScriptError2& error) {
            error.line = m_nLine;
            throw;
        }
    }

    // The chosen item of the SEL run that starts here; its missing label is reported with
    // that item's line.
    ScriptStateNode* Choose() {
        int items = 0;
        for (ScriptStateNode* node = this; node && node->Kind() == NodeKind::SEL; node = node->Next()) ++items;
        int choice = g_pChoices->Next();
        if (choice < 1 || choice > items) {
            std::string text = "--choose ";
            text += std::to_string(choice);
            text += ": the choice has ";
            text += std::to_string(items);
            text += " items";
            throw TextScript::MakeScriptError2(m_nLine, lib::Utf8ToUtf16(text));
        }
        ScriptStateNode* chosen = this;
        for (int i = 1; i < choice; ++i) chosen = chosen->Next();
        try {
            if (ScriptStateNode* target = Owner()->FindLabel(chosen->Arg(0))) return target;
        } catch (ScriptError2& error) {
            error.line = chosen->m_nLine;
            throw;
        }
        throw TextScript::LabelNotFound(chosen->m_nLine, chosen->Arg(0));
    }
};

class TraceGroup : public TextScript::ScriptStateGroup {
public:
    ScriptStateNode* CreateNode() override { return new TraceNode(static_cast<uint16_t>(Reader().Line())); }
};

template <typename Number = int>
std::optional<Number> ParseNumber(const std::string& text) {
    Number value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void PrintVariables() {
    std::string line = "{\"vars\":[";
    bool first = true;
    for (const auto& [key, record] : TextScript::VariableStore()) {
        if (!first) line += ',';
        first = false;
        line += '[';
        line += JsonString(record->Name());
        line += ',';
        line += std::to_string(record->m_nValue);
        line += ']';
    }
    line += "]}";
    PrintLine(line);
}

int RunTrace(const std::vector<std::string>& args) {
    std::optional<ScriptCommandLine> line = ParseScriptCommandLine("trace", args, true);
    if (!line) return 2;
    std::deque<int> numbers;
    for (const std::string& text : line->choices) {
        std::optional<int> number = ParseNumber(text);
        if (!number) {
            std::fprintf(stderr, "tamsel-script trace: --choose takes numbers, not '%s'\n", text.c_str());
            return 2;
        }
        numbers.push_back(*number);
    }
    int page = -1;
    if (line->page) {
        std::optional<int> number = ParseNumber(*line->page);
        if (!number) {
            std::fprintf(stderr, "tamsel-script trace: --page takes a number, not '%s'\n", line->page->c_str());
            return 2;
        }
        page = *number;
    }
    uint64_t maxSteps = kDefaultMaxSteps;
    if (line->maxSteps) {
        std::optional<uint64_t> number = ParseNumber<uint64_t>(*line->maxSteps);
        if (!number || *number == 0) {
            std::fprintf(stderr, "tamsel-script trace: --max-steps takes a count above 0, not '%s'\n",
                         line->maxSteps->c_str());
            return 2;
        }
        maxSteps = *number;
    }
    g_nStepsLeft = maxSteps;
    Choices choices(std::move(numbers));
    g_pChoices = &choices;
    TextScript::ReplayMode = line->replay ? 1 : 0;
    return RunReportingErrors(line->verbose, [&] {
        TraceGroup group;
        if (int code = LoadScript(group, *line)) return code;
        int result = 0;
        try {
            result = group.Run(page);
        } catch (const StepLimitReached&) {
            std::printf("%s: stopped after %llu steps; the script may loop for ever (--max-steps N changes the limit)\n",
                        line->script.c_str(), static_cast<unsigned long long>(maxSteps));
            return kExitStepLimit;
        }
        PrintVariables();
        std::string resultLine = "{\"result\":";
        resultLine += std::to_string(result);
        resultLine += '}';
        PrintLine(resultLine);
        return 0;
    });
}

CommandRegistration reg("trace", "SCRIPT [--iv IVFILE] [--choose N,N,...] [--page P] [--replay] [--max-steps N] [-v]", RunTrace);

}  // namespace

}  // namespace tamsel_script
