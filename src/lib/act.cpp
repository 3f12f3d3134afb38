// lib/act.cpp — the pool of timed actions, its roots and the step and release orders.
#include "lib/act.h"

#include <cstddef>
#include <cstring>
#include <functional>

#include "lib/assert.h"
#include "lib/errors.h"

namespace {

ACT g_pool[kActPoolSize];
ACT* g_freeList = nullptr;    // linked through `next`
int g_freeCount = 0;

int Notify(ACT* act, int event, ACT* other = nullptr) {
    return act->callback ? act->callback(act, event, other, nullptr) : 0;
}

void PushFree(ACT* act) {
    std::memset(act, 0, sizeof *act);
    act->next = g_freeList;
    g_freeList = act;
    ++g_freeCount;
}

// Removes `act` from its parent's circular list of children.
void Unlink(ACT* act) {
    ACT* parent = act->parent;
    if (!parent) return;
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

}  // namespace

void InitACTs() {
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

void AddChildACT(ACT* parent, ACT* child) {
    Append(parent, child);
    Notify(child, ACT_ATTACHED);
}

int StepACT(ACT* act) {
    Notify(act, ACT_BEGIN);
    ACT* child = act->lastChild ? act->lastChild->next : nullptr;
    while (child) {
        // Taken before the child runs: the child may release itself.
        ACT* next = child == act->lastChild ? nullptr : child->next;
        if (child->flags & ACT_ACTIVE) StepACT(child);
        child = next;
    }
    return Notify(act, ACT_END);
}

int RunACTs(int first, int last) {
    if (last == -1) last = kActRoots - 1;
    int result = 0;
    for (int i = first < 0 ? 0 : first; i <= last && i < kActRoots; ++i) result = StepACT(&g_pool[i]);
    return result;
}

void ReleaseACT(ACT* act) {
    const bool isRoot = act >= g_pool && act < g_pool + kActRoots;
    TAMSEL_ASSERT(!isRoot, "act", __LINE__);
    if (isRoot) return;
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
    // std::less orders any two pointers, also one from outside the pool.
    std::less<const ACT*> before;
    if (before(act, g_pool + kActRoots) || !before(act, g_pool + kActPoolSize)) return -1;
    return static_cast<int>(act - g_pool);
}
