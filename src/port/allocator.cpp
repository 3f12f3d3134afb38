// port/allocator.cpp — how the C library's allocator places the large blocks: the screen
// surfaces, decoded pictures and text views (an 800×600 surface is 1.8 MiB).
//
// glibc gives a block above its mmap threshold a mapping of its own, returned to the
// system when the block is freed, and keeps smaller ones in its heap.  By default that
// threshold moves: freeing a mapped block raises it to that block's size, so after the
// first large picture is freed every surface comes from the heap, where a freed one stays
// resident until the heap's top is free again.  Which holes a new surface then fits in
// depends on the heap's exact layout, and that differs from run to run even for the same
// input: the XML parser that reads the font configuration at start-up salts its hash
// tables at random, which shifts the heap by a few bytes.  Runs of the same game then
// ended some multiples of a full-screen surface apart in resident memory.  Setting the
// threshold stops the moving: kept at glibc's starting 128 KiB, every block from there up
// has a mapping of its own, so the resident memory follows what the game holds, within
// a fraction of a megabyte in every run, and the memory of a freed surface goes back at
// once.  The price is a fresh mapping, zeroed by the kernel, for each large block, which
// the game makes a few of per screen change, not per frame.
#include "port/port_internal.h"

#include <cstdlib>   // defines __GLIBC__ on glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace port::internal {

void SetLargeBlockPolicy() {
#ifdef __GLIBC__
    constexpr int kOwnMappingFrom = 128 << 10;   // glibc's own starting threshold
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
#endif
}

}  // namespace port::internal
