/*
 * Keeps the page number and replay flag as plain unlocked globals, while random draws share one
 * seed under a mutex.
 */
#include "script/interpreter_state.h"

#include <mutex>

namespace TextScript {

int32_t CurrentPage = 0;
int32_t ReplayMode = 0;

namespace {

uint32_t g_nRandomSeed = 1;

}  // namespace

int32_t ScriptRandom() {
    static std::mutex lock;  // made on first use
    std::lock_guard guard(lock);
    // From seed 1 the first step gives 2745024, so the first value returned is 41.
    g_nRandomSeed = g_nRandomSeed * 214013u + 2531011u;
    return static_cast<int32_t>((g_nRandomSeed >> 16) & 0x7FFF);
}

lib::FILEHISTGROUP& ScriptHistory() {
    static lib::FILEHISTGROUP history;
    return history;
}

}  // namespace TextScript
