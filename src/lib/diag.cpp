/*
 * Formats diagnostic text and passes it to the installed sink, or to standard error when there is
 * none. Every path ends in the UTF-8 DebugOutput, whose mutex keeps texts from different threads
 * whole.
 */
#include "lib/diag.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "lib/text.h"

namespace lib {
namespace {

std::mutex g_sinkMutex;  // the sound thread writes diagnostics too
DiagSink g_sink;

}  // namespace

DiagSink SetDiagSink(DiagSink sink) {
    std::lock_guard lock(g_sinkMutex);
    DiagSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

void DebugOutput(std::string_view utf8) {
    std::lock_guard lock(g_sinkMutex);
    if (g_sink) {
        // The sink runs with the mutex held, so it must not write diagnostics or change the sink
        // itself.
        g_sink(utf8);
        return;
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}

void DebugOutput(std::u16string_view text) {
    DebugOutput(std::string_view(Utf16ToUtf8(text)));
}

void DebugPrintf(const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(copy, args);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(copy);
        return;
    }
    // The length excludes the terminator: 511 characters fit, 512 take the second pass.
    if (static_cast<size_t>(length) < sizeof small) {
        va_end(copy);
        DebugOutput(std::string_view(small, length));
        return;
    }
    std::string large(length + 1, '\0');
    std::vsnprintf(large.data(), large.size(), format, copy);
    va_end(copy);
    large.resize(length);
    DebugOutput(std::string_view(large));
}

}  // namespace lib
