#include "lib/assert.h"

#include <atomic>
#include <cstdlib>

#include "lib/diag.h"

namespace lib {
namespace {

void AbortHandler(const char*, const char*, int) { std::abort(); }

std::atomic<AssertHandler> g_handler{AbortHandler};

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    return g_handler.exchange(handler ? handler : AbortHandler);
}

void AssertFailed(const char* expression, const char* file, int line) {
    DebugPrintf("Assertion failed: %s, file %s, line %d\n", expression, file, line);
    g_handler.load()(expression, file, line);
}

}  // namespace lib
