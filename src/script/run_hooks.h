// script/run_hooks.h — what the interpreter's Run needs from the program around it.
//
// While a node's wait action runs, Run keeps the program going one frame at a time and
// reads the held input bits (left Ctrl or keypad 7 held skips the action).  The
// application installs its frame step and input state here; until it does, a frame step
// does nothing and no key is held, so tools and tests run scripts without a window.
#pragma once

#include <cstdint>

namespace TextScript {

// Held bits that make Run send the skip event to the action it waits on.
inline constexpr uint32_t kSkipHeldMask = 0x50000;

class IRunHooks {
public:
    // One frame of the program; may throw ScriptException or ExceptionHandleT.
    virtual void FrameStep() = 0;
    // The `Held` bit word of the input state.
    virtual uint32_t HeldInput() = 0;

protected:
    ~IRunHooks() = default;
};

// Installs `hooks` (null restores the default: no frame, no key held); returns the
// previous hooks.  The hooks must outlive every run.
IRunHooks* SetRunHooks(IRunHooks* hooks);
// The installed hooks (never null).
IRunHooks& RunHooks();

}  // namespace TextScript
