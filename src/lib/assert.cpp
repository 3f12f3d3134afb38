#include "lib/assert.h"

#include <atomic>
#include <cstdlib>

#include "lib/diag.h"

namespace lib {
namespace {

void AbortHandler(const char*, const char*, int) { std::abort(); }

std::atomic<AssertHandler> g_handler{AbortHandler};
thread_local const char* g_text = nullptr;   // the further text of the report in progress

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    return g_handler.exchange(handler ? handler : AbortHandler);
}

void AssertFailed(const char* expression, const char* file, int line) {
    AssertFailed(expression, file, line, nullptr);
}

void AssertFailed(const char* expression, const char* file, int line, const char* text) {
    // The text is the handler's to read while it runs, also when it throws.
    struct TextScope {
        const char* previous;
        explicit TextScope(const char* text) : previous(g_text) { g_text = text; }
        ~TextScope() { g_text = previous; }
    } scope(text);
    DebugPrintf("Assertion failed: %s, file %s, line %d\n", expression, file, line);
    g_handler.load()(expression, file, line);
}

const char* AssertText() { return g_text; }

}  // namespace lib
