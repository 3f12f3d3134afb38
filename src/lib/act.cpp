// lib/act.cpp — the pool of timed actions, its roots and the step and release orders.
//
// A step walks an action's children while their callbacks run, and a callback may
// release any action (itself, a sibling, its parent) or make and attach new ones.  So
// the walk never keeps a pointer that a release could invalidate: each step level keeps
// a cursor (the sibling to step next) on a small stack, and the release of an action
// moves every cursor that points at it on to the action's successor before the action
// leaves its list.  Records are freed and reused at once, as without a walk.
#include "lib/act.h"

#include <cstddef>
#include <cstring>
#include <functional>

#include "lib/assert.h"
#include "lib/errors.h"

namespace {

// Set on the records of the free list only: a release or an attachment of one of them is
// a caller's error (a double release, a use after release).
constexpr uint32_t kActFree = 0x80000000u;

// Step levels in progress: the tree is at most a pool deep, and a callback may step a
// wait action of its own (game/act_wait.h) on top.
constexpr int kMaxStepDepth = 2 * kActPoolSize;

struct StepCursor {
    ACT* parent;       // the action whose children are being stepped
    ACT* next;         // the child to step after the current one; null at the end
    bool parentGone;   // the parent was released during its own step
};

ACT g_pool[kActPoolSize];
ACT* g_freeList = nullptr;    // linked through `next`
int g_freeCount = 0;
StepCursor g_cursors[kMaxStepDepth];
int g_nCursors = 0;

int Notify(ACT* act, int event, ACT* other = nullptr) {
    return act->callback ? act->callback(act, event, other, nullptr) : 0;
}

bool InPool(const ACT* act) {
    std::less<const ACT*> before;
    return !before(act, g_pool) && before(act, g_pool + kActPoolSize);
}

bool IsRoot(const ACT* act) {
    std::less<const ACT*> before;
    return !before(act, g_pool) && before(act, g_pool + kActRoots);
}

bool IsFree(const ACT* act) { return (act->flags & kActFree) != 0; }

void PushFree(ACT* act) {
    std::memset(act, 0, sizeof *act);
    act->flags = kActFree;
    act->next = g_freeList;
    g_freeList = act;
    ++g_freeCount;
}

// The child after `child` in the walk of its parent: null after the last one.
ACT* SuccessorOf(const ACT* child) {
    return child == child->parent->lastChild ? nullptr : child->next;
}

// `act` is about to leave its parent's list: the walks that would step it next step
// its successor instead.
void MoveCursorsPast(const ACT* act) {
    for (int i = 0; i < g_nCursors; ++i) {
        if (g_cursors[i].next == act) g_cursors[i].next = SuccessorOf(act);
    }
}

// `act` is released: a walk of its children ends, and its parent's end event is not sent
// to the record (which may already serve a new action).
void MarkWalksOfGone(const ACT* act) {
    for (int i = 0; i < g_nCursors; ++i) {
        if (g_cursors[i].parent == act) {
            g_cursors[i].parentGone = true;
            g_cursors[i].next = nullptr;
        }
    }
}

// Removes `act` from its parent's circular list of children.
void Unlink(ACT* act) {
    ACT* parent = act->parent;
    if (!parent) return;
    MoveCursorsPast(act);
    if (act->next == act) {
        parent->lastChild = nullptr;
    } else {
        ACT* before = act;
        while (before->next != act) before = before->next;
        before->next = act->next;
        if (parent->lastChild == act) parent->lastChild = before;
    }
    act->parent = nullptr;
    act->next = nullptr;
}

// Appends `child` as the last child of `parent`.
void Append(ACT* parent, ACT* child) {
    child->parent = parent;
    if (parent->lastChild) {
        child->next = parent->lastChild->next;
        parent->lastChild->next = child;
    } else {
        child->next = child;
    }
    parent->lastChild = child;
}

// True when `ancestor` is `act` or one of the actions `act` hangs under.
bool IsSelfOrAncestor(const ACT* ancestor, const ACT* act) {
    for (const ACT* at = act; at; at = at->parent) {
        if (at == ancestor) return true;
    }
    return false;
}

// Pops the step level also when a callback throws.
struct CursorScope {
    explicit CursorScope(ACT* parent) {
        g_cursors[g_nCursors++] = StepCursor{parent, nullptr, false};
    }
    ~CursorScope() { --g_nCursors; }
    StepCursor& Cursor() const { return g_cursors[g_nCursors - 1]; }
};

}  // namespace

void InitACTs() {
    TAMSEL_ASSERT(g_nCursors == 0, "act", __LINE__);   // not from inside a step
    std::memset(g_pool, 0, sizeof g_pool);
    g_freeList = nullptr;
    g_freeCount = 0;
    for (int i = kActPoolSize - 1; i >= kActRoots; --i) PushFree(&g_pool[i]);
    for (int i = 0; i < kActRoots; ++i) g_pool[i].flags = ACT_ACTIVE;
}

ACT* MakeACT(ACTPROC callback, void* data) {
    if (!g_freeList)
        throw ExceptionHandleT{0, "act", 224, nullptr, u"MakeACT: Empty Memory!!"};
    ACT* act = g_freeList;
    g_freeList = act->next;
    --g_freeCount;
    std::memset(act, 0, sizeof *act);
    act->callback = callback;
    act->data = data;
    act->flags = ACT_ACTIVE;
    Notify(act, ACT_CREATE);
    return act;
}

void AddACT(int priority, ACT* act) {
    TAMSEL_ASSERT(priority >= 0 && priority < kActRoots, "act", __LINE__);
    if (priority < 0 || priority >= kActRoots) return;
    AddChildACT(&g_pool[priority], act);
}

// An action hangs in one place: attaching one that is attached already (or free, or
// under itself) would corrupt the lists, so it is refused after the assertion report.
void AddChildACT(ACT* parent, ACT* child) {
    const bool attachable = InPool(child) && !IsRoot(child) && !IsFree(child) && child->parent == nullptr;
    TAMSEL_ASSERT(attachable, "act", __LINE__);
    if (!attachable) return;
    const bool placeable = InPool(parent) && !IsFree(parent) && !IsSelfOrAncestor(child, parent);
    TAMSEL_ASSERT(placeable, "act", __LINE__);
    if (!placeable) return;
    Append(parent, child);
    Notify(child, ACT_ATTACHED);
}

int StepACT(ACT* act) {
    TAMSEL_ASSERT(g_nCursors < kMaxStepDepth, "act", __LINE__);
    if (g_nCursors >= kMaxStepDepth) return 0;
    // Nothing to tell and nothing under it (most of the levels, most frames): the step
    // would answer 0.
    if (!act->callback && !act->lastChild) return 0;
    CursorScope scope(act);
    Notify(act, ACT_BEGIN);
    StepCursor& cursor = scope.Cursor();
    ACT* child = cursor.parentGone || !act->lastChild ? nullptr : act->lastChild->next;
    while (child) {
        cursor.next = SuccessorOf(child);
        if (child->flags & ACT_ACTIVE) StepACT(child);
        child = cursor.next;
    }
    return cursor.parentGone ? 0 : Notify(act, ACT_END);
}

int RunACTs(int first, int last) {
    if (last == -1) last = kActRoots - 1;
    int result = 0;
    for (int i = first < 0 ? 0 : first; i <= last && i < kActRoots; ++i) {
        // Most roots hold nothing most frames; their step would answer 0 (checks and all),
        // so it is not even called.
        const ACT& root = g_pool[i];
        const bool idle = !root.callback && !root.lastChild && g_nCursors < kMaxStepDepth;
        result = idle ? 0 : StepACT(&g_pool[i]);
    }
    return result;
}

void ReleaseACT(ACT* act) {
    const bool releasable = InPool(act) && !IsRoot(act) && !IsFree(act);
    TAMSEL_ASSERT(releasable, "act", __LINE__);
    if (!releasable) return;
    MarkWalksOfGone(act);
    while (act->lastChild) ReleaseACT(act->lastChild);
    if (ACT* parent = act->parent) {
        Unlink(act);
        Notify(parent, ACT_CHILDGONE, act);
    }
    Notify(act, ACT_DESTROY);
    PushFree(act);
}

void FreeAllACTs() {
    for (int i = 0; i < kActRoots; ++i)
        while (g_pool[i].lastChild) ReleaseACT(g_pool[i].lastChild);
}

ACT* RootACT(int priority) { return &g_pool[priority]; }

int FreeACTCount() { return g_freeCount; }

int ActPoolIndex(const ACT* act) {
    return InPool(act) && !IsRoot(act) ? static_cast<int>(act - g_pool) : -1;
}
