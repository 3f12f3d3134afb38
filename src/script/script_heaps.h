// script/script_heaps.h — the program-wide fixed heaps of the script's small records.
//
// Each heap is made on first use and lives until the program ends.  On a 64-bit machine
// an argument value and its list link share one 24-byte record (a link of two pointers no
// longer fits 12 bytes), and a variable record is 16 bytes with its kind implied.
#pragma once

#include "lib/fixed_heap.h"

namespace TextScript {

// 24-byte blocks: the argument values of script nodes (with their links).
lib::FixedHeap& ArgValueHeap();
// 16-byte blocks: the variable records.
lib::FixedHeap& VariableHeap();

}  // namespace TextScript
