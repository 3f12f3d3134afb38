/*
 * Function-local statics ensure each heap is constructed before its first allocation.
 */
#include "script/script_heaps.h"

namespace TextScript {

lib::FixedHeap& ArgValueHeap() {
    static lib::FixedHeap heap(24);
    return heap;
}

lib::FixedHeap& VariableHeap() {
    static lib::FixedHeap heap(16);
    return heap;
}

}  // namespace TextScript
