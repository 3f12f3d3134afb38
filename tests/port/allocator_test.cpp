// Large blocks keep a mapping of their own once the port has started, also after a large
// block was freed (glibc's moving threshold would put the next one in the heap, where a
// freed surface stays resident and the memory of a run depends on the heap's layout).
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

#include "port/port.h"

namespace {

// The bytes glibc's allocator holds in mappings of their own.
size_t MappedBytes() { return mallinfo2().hblkhd; }

TEST(LargeBlocks, AFullScreenSurfaceIsMappedAgainAfterOneWasFreed) {
    ASSERT_TRUE(port::Start({port::BackendKind::Headless, {}}));
    constexpr size_t kSurface = 800 * 600 * 4;
    const size_t before = MappedBytes();
    void* first = std::malloc(kSurface);
    ASSERT_NE(first, nullptr);
    if (MappedBytes() < before + kSurface) {
        std::free(first);
        GTEST_SKIP() << "not glibc's allocator (a sanitizer's): it keeps no such mappings";
    }
    std::free(first);
    EXPECT_EQ(MappedBytes(), before) << "a freed surface goes back to the system at once";
    for (size_t size : {kSurface, size_t(768 * 140 * 4), size_t(128 << 10)}) {
        void* again = std::malloc(size);
        ASSERT_NE(again, nullptr);
        EXPECT_GE(MappedBytes(), before + size) << size << " bytes came from the heap";
        std::free(again);
    }
    port::Stop();
}

}  // namespace
