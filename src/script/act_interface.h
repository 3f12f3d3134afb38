// script/act_interface.h — the four operations of a timed action that the interpreter's
// Run uses while it waits on a node's action.  The program's timed actions implement it.
#pragma once

namespace TextScript {

// The state by which an action reports that it has finished.
inline constexpr int kActStateFinished = -1;
// The event that asks an action to skip to its end.
inline constexpr int kActEventSkip = 0x8000;

class IWaitAct {
public:
    // One step: the update message to the action, its active children, then the
    // after-update message.
    virtual void Update() = 0;
    // The action's state; kActStateFinished once it is done.
    virtual int State() const = 0;
    // Sends `event` (kActEventSkip) to the action.
    virtual void SendEvent(int event) = 0;
    // Hands the action back to the pool; it is not used afterwards.
    virtual void ReturnToPool() = 0;

protected:
    ~IWaitAct() = default;
};

}  // namespace TextScript
