// lib/act.h — timed actions: small records with a callback, kept in one static pool of
// 128 and hung under sixteen priority roots that the frame step runs at fixed points.
//
// They live in lib, beside the frame-step hook and the input state, because every layer
// that waits (the interpreter's waits through game/act_wait.h, the game's screens, the
// frame itself) makes and steps them; they need nothing but the assertion report and
// the error type.
//
// Contract: nothing here allocates; records are recycled through a free list.  A callback
// may release any action (itself, a sibling, its parent), pause one by clearing
// ACT_ACTIVE, or make and attach new ones while a step runs: every action still attached
// when its turn comes is stepped once, a released one is not stepped again, and a
// released parent gets no ACT_END.  Releasing a free record (a double release) and
// attaching an attached one are refused after the assertion report.  Main thread only.
#pragma once

#include <cstdint>

struct ACT;

// (action, event, other action or null, int pointer or null) -> int.
using ACTPROC = int (*)(ACT* act, int event, ACT* other, int* value);

struct ACT {
    ACT* parent;        // the root or action it hangs under; null while unattached
    ACT* next;          // next sibling: the children of an action form a circular list
    ACT* lastChild;     // null without children; lastChild->next is the first child
    ACTPROC callback;   // null for the roots
    void* data;         // the owner's data
    void* data2;        // a second pointer for the owner
    uint32_t flags;     // ACT_ACTIVE
    int state;          // the callback's own; -1 by convention means finished
};

inline constexpr uint32_t ACT_ACTIVE = 1;      // stepped; clear it to pause the action
inline constexpr int ACT_FINISHED = -1;        // conventional end state

// Events given to the callbacks.
enum : int {
    ACT_CREATE = 1,      // by MakeACT
    ACT_DESTROY = 2,     // by ReleaseACT, after the sub-actions were released
    ACT_CHILDGONE = 3,   // to the parent when a child is released (other = the child)
    ACT_ATTACHED = 4,    // by AddACT
    ACT_BEGIN = 5,       // each step, before the sub-actions
    ACT_END = 6,         // each step, after the sub-actions; its result is the step's
    ACT_SKIP = 0x8000,   // the player asked to skip
};

inline constexpr int kActPoolSize = 128;
inline constexpr int kActRoots = 16;

// The roots by the point of the frame step that runs them (app/frame.cpp), in the order
// they run.  An action hangs under the root of the moment it must advance at.
enum ActPriority : int {
    kActFrameStart = 0,       // right after the input was read
    kActBeforeUpdate = 1,     // before the draw tree's Update
    kActAfterUpdate = 2,      // after Update, before the drawing
    kActAfterDraw = 3,        // after the drawing
    kActAfterDrawLate = 4,
    kActGeneralFirst = 5,     // 5..14: the game's own actions (windows, fades, timers),
    kActGeneralLast = 14,     //   run together
    kActFrameEnd = 15,        // last, before the frame pacing
};

// Builds the pool: the first 16 records become the roots 0-15, the others the free list.
// Any action still alive is dropped without callbacks.
void InitACTs();
// Takes a free record, sets callback and data (flags ACT_ACTIVE, state 0), sends
// ACT_CREATE and returns it.  Throws ExceptionHandleT "MakeACT: Empty Memory!!" when the
// pool is exhausted.
ACT* MakeACT(ACTPROC callback, void* data);
// Appends `act` as the last child of root `priority` (0-15) and sends it ACT_ATTACHED.
// Refused (after the assertion report) for an attached, free or root record.
void AddACT(int priority, ACT* act);
// Appends `child` as the last child of the action `parent` (a sub-action, stepped inside
// the parent's step and released with it) and sends it ACT_ATTACHED.  Refused as AddACT,
// and under a free parent or under the child itself.
void AddChildACT(ACT* parent, ACT* child);
// Steps the roots first..last in order (last -1 means 15); the result of the last root.
int RunACTs(int first, int last);
// Steps one action: ACT_BEGIN, its active children first to last, ACT_END (the result;
// 0 without callback).
int StepACT(ACT* act);
// Releases the sub-actions (last to first, depth first), unlinks the action (its parent
// gets ACT_CHILDGONE), sends ACT_DESTROY and returns the record to the free list.
// Refused (after the assertion report) for a free record or a root.
void ReleaseACT(ACT* act);
// Releases every child of every root; the roots stay.
void FreeAllACTs();
// The root of `priority` (0-15).
ACT* RootACT(int priority);
// Records on the free list (for diagnostics and tests).
int FreeACTCount();
// The position of a made (not a root) record in the pool, kActRoots..kActPoolSize-1;
// -1 for anything else.
int ActPoolIndex(const ACT* act);
