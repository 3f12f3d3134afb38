// Fuzz target: arbitrary bytes as a script for Compile and as iv.txt for LoadTables.
// Every input must either compile or end in the fatal report; nothing may crash, leak or
// read past the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/diag.h"
#include "lib/errors.h"
#include "script/script_group.h"
#include "script/variables.h"

namespace {

void CompileAs(const std::string& text, bool tables) {
    TextScript::ScriptStateGroup group;
    try {
        if (tables)
            group.LoadTables(text.c_str(), "iv.txt");
        else
            group.Compile(text.c_str(), "fuzz.txt");
    } catch (const ExceptionHandleT&) {
        // a reported compile error: the expected end of most inputs
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (lib::SetDiagSink([](std::string_view) {}), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);  // NUL appended by c_str
    CompileAs(text, false);
    CompileAs(text, true);
    TextScript::VariableStore().Clear();  // the compiler makes variables; keep the store small
    return 0;
}
