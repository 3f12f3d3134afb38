// The input-script parser on arbitrary bytes: it must accept or refuse every text with a
// line number inside the text, and never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<app::InputScriptError> error;
    std::vector<app::InputCommand> commands = app::ParseInputScript(text, error);
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (error && (error->line < 1 || static_cast<size_t>(error->line) > lines || !commands.empty())) std::abort();
    for (const app::InputCommand& command : commands) {
        if (command.line < 1 || static_cast<size_t>(command.line) > lines) std::abort();
    }
    return 0;
}
