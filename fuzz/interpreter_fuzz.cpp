// Fuzz target: the interpreter.  The input gives iv.txt, a script, a few variable values,
// the replay mode, a start page, and the numbers and labels to look up; the script is
// compiled, Run from that page, then asked Judge and FindLabel directly.  A script may
// loop for ever (".LAB X" / ".JMP X"), so every executed node is counted and the run is
// ended in order once a budget is spent.  Every input must end in a result or a reported
// error; nothing may crash, leak or read outside the tables.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/diag.h"
#include "lib/errors.h"
#include "lib/text.h"
#include "script/interpreter_state.h"
#include "script/script_group.h"
#include "script/variables.h"

namespace {

constexpr int kStepBudget = 20000;
int g_steps = 0;

class CountedNode : public TextScript::ScriptStateNode {
public:
    using ScriptStateNode::ScriptStateNode;
    ScriptStateNode* Execute() override {
        if (++g_steps > kStepBudget) throw ExceptionHandleT{kExceptionOrderlyEnd, "fuzz", 0, nullptr, u""};
        return ScriptStateNode::Execute();
    }
};

class CountedGroup : public TextScript::ScriptStateGroup {
public:
    TextScript::ScriptStateNode* CreateNode() override {
        return new CountedNode(static_cast<uint16_t>(Reader().Line()));
    }
};

// Runs `body`, taking every error the interpreter may raise as an expected end.
template <typename Body>
void Guarded(Body&& body) {
    try {
        body();
    } catch (const ExceptionHandleT&) {
    } catch (const ScriptError&) {
    } catch (const ScriptError2&) {
    } catch (const ScriptException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (lib::SetDiagSink([](std::string_view) {}), true);
    (void)quiet;
    FuzzedDataProvider input(data, size);
    std::string tables = input.ConsumeRandomLengthString(4096);
    std::string script = input.ConsumeRandomLengthString(16384);
    TextScript::VariableStore().Clear();
    for (int i = input.ConsumeIntegralInRange(0, 4); i > 0; --i) {
        std::u16string name = lib::Cp932ToUtf16(input.ConsumeRandomLengthString(16));
        if (!name.empty()) TextScript::VariableStore().Insert(name, input.ConsumeIntegral<int32_t>());
    }
    TextScript::ReplayMode = input.ConsumeBool() ? 1 : 0;
    int page = input.ConsumeIntegralInRange(-2, 40);

    CountedGroup group;
    bool compiled = false;
    Guarded([&] {
        if (!tables.empty()) group.LoadTables(tables.c_str(), "iv.txt");
        group.Compile(script.c_str(), "fuzz.txt");
        compiled = true;
    });
    if (compiled) {
        g_steps = 0;
        Guarded([&] { group.Run(page); });
        for (int i = input.ConsumeIntegralInRange(0, 4); i > 0; --i)
            Guarded([&] { group.Judge(input.ConsumeIntegral<int32_t>()); });
        while (input.remaining_bytes() > 0) {
            std::u16string label = lib::Cp932ToUtf16(input.ConsumeRandomLengthString(32));
            Guarded([&] { group.FindLabel(label); });
        }
    }
    TextScript::VariableStore().Clear();
    TextScript::ReplayMode = 0;
    return 0;
}
