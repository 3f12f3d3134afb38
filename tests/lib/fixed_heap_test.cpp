// Fixed heaps: block counts and layout of a page, allocation order, page creation and
// release, double and foreign frees, and use from several threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "lib/assert.h"
#include "lib/fixed_heap.h"

namespace {

// Exercises a heap that hands out equal blocks from pages, where the first block lies behind an
// offset that depends on the number of blocks. The layout figures are checked first, then the
// order of allocation, the making and release of pages, refused frees and four threads on one
// heap. The block counts of the first table explain numbers in later tests, such as the 4,072
// allocations that fill a page of 24-byte blocks.
TEST(FixedHeapPage, BlockCountsOfTheProgramHeaps) {
    struct Case {
        uint32_t blockSize;
        size_t pageBytes;
        uint32_t blocks;
        size_t firstBlockOffset;
    } cases[] = {
        {24, 98304, 4072, 560},
        {12, 49152, 4049, 560},
        {16, 65536, 4061, 560},
        {32, 131072, 4078, 564},
    };
    for (const Case& c : cases) {
        lib::FixedHeap heap(c.blockSize);
        EXPECT_EQ(heap.PageBytes(), c.pageBytes);
        EXPECT_EQ(lib::FixedHeapPage::BlockCountFor(c.pageBytes, c.blockSize), c.blocks) << c.blockSize;
        EXPECT_EQ(lib::FixedHeapPage::FirstBlockOffset(c.blocks), c.firstBlockOffset) << c.blockSize;
        // For 24-byte blocks 560 + 4072 * 24 = 98288, which is 16 bytes short of 98304. The four
        // rows leave 16, 4, 0 and 12 bytes, too little for one more block in each case.
        EXPECT_LE(c.firstBlockOffset + c.blocks * c.blockSize, c.pageBytes);
    }
    // The count is reduced when the blocks would end past the page; no page without a block.
    EXPECT_EQ(lib::FixedHeapPage::BlockCountFor(89, 4), 8u) << "9 blocks would end at byte 92";
    EXPECT_EQ(lib::FixedHeapPage::Create(52, 4), nullptr);
}

TEST(FixedHeap, BlockSizeIsRoundedToTheAlignment) {
    EXPECT_EQ(lib::FixedHeap(10).BlockSize(), 12u);
    EXPECT_EQ(lib::FixedHeap(1).BlockSize(), 4u);
    // With an alignment of 8 the size 10 goes up to 16; the default above stops at 12.
    EXPECT_EQ(lib::FixedHeap(10, 4096, 8).BlockSize(), 16u);
}

TEST(FixedHeap, AllocatesBlocksInOrderAndRefusesLargerSizes) {
    lib::FixedHeap heap(24);
    auto* first = static_cast<char*>(heap.Allocate(24));
    // A request for 1 byte still takes a whole block, so the two addresses are 24 apart.
    auto* second = static_cast<char*>(heap.Allocate(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first + 24);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 8, 0u) << "records holding pointers need 8-byte blocks";
    EXPECT_EQ(heap.Allocate(25), nullptr);
    EXPECT_TRUE(heap.Free(first));
    EXPECT_EQ(heap.Allocate(24), first) << "the freed block is the first clear bit";
}

TEST(FixedHeap, SecondPageIsMadeWhenFullAndReleasedWhenEmpty) {
    lib::FixedHeap heap(24);
    std::vector<void*> firstPage;
    for (int i = 0; i < 4072; ++i) firstPage.push_back(heap.Allocate(24));
    EXPECT_EQ(heap.PageCount(), 1u);
    std::set<void*> distinct(firstPage.begin(), firstPage.end());
    EXPECT_EQ(distinct.size(), 4072u);
    EXPECT_EQ(distinct.count(nullptr), 0u);

    std::vector<void*> secondPage;
    for (int i = 0; i < 10; ++i) secondPage.push_back(heap.Allocate(24));
    EXPECT_EQ(heap.PageCount(), 2u) << "the 4,073rd block makes a second page";
    // The first page is still full, so the tenth free empties the second page and lets it go.
    for (void* block : secondPage) EXPECT_TRUE(heap.Free(block));
    EXPECT_EQ(heap.PageCount(), 1u) << "an entirely free page goes while another page holds blocks";

    for (void* block : firstPage) EXPECT_TRUE(heap.Free(block));
    EXPECT_EQ(heap.PageCount(), 1u) << "the last page stays";
}

TEST(FixedHeap, DoubleAndForeignFreesAreRefused) {
    lib::FixedHeap heap(16);
    void* block = heap.Allocate(16);
    void* kept = heap.Allocate(16);
    EXPECT_TRUE(heap.Free(block));
    EXPECT_FALSE(heap.Free(block));
    int outside = 0;
    EXPECT_FALSE(heap.Free(&outside));
    // The refused frees left the bitmap as it was: the block freed once is the next one handed
    // out.
    EXPECT_EQ(heap.Allocate(16), block);
    EXPECT_NE(kept, block);
}

TEST(FixedHeap, ThreadsShareAHeap) {
    lib::FixedHeap heap(16);
    std::vector<std::thread> threads;
    std::vector<std::vector<void*>> blocks(4);
    for (int t = 0; t < 4; ++t) {
        // Each thread appends to its own vector, and the outer vector keeps its size, so the heap
        // is what the threads compete for.
        threads.emplace_back([&heap, &mine = blocks[t]] {
            for (int i = 0; i < 3000; ++i) mine.push_back(heap.Allocate(16));
        });
    }
    for (auto& thread : threads) thread.join();
    std::set<void*> all;
    for (auto& mine : blocks) all.insert(mine.begin(), mine.end());
    // The set drops duplicates, so a block handed to two threads would make the total smaller than
    // 4 * 3000.
    EXPECT_EQ(all.size(), 12000u);
    EXPECT_EQ(all.count(nullptr), 0u);
    // A page of 16-byte blocks holds 4,061. Two pages hold 8,122 and three hold 12,183, so 12,000
    // blocks need three.
    EXPECT_EQ(heap.PageCount(), 3u);
    for (void* block : all) EXPECT_TRUE(heap.Free(block));
    EXPECT_EQ(heap.PageCount(), 1u);
}

}  // namespace

// Records holding pointers need 8-byte addresses: a heap made with that alignment starts
// its blocks at the next multiple of 8 even where the page layout puts the first block at
// 4 mod 8 (64-byte blocks, 4,096 to a page: offset 564), and every block stays aligned.
TEST(FixedHeap, BlocksKeepTheAlignmentTheHeapWasMadeWith) {
    const uint32_t blocks = lib::FixedHeapPage::BlockCountFor(64 * 4096, 64, 8);
    EXPECT_EQ(lib::FixedHeapPage::FirstBlockOffset(blocks), 564u);
    EXPECT_EQ(lib::FixedHeapPage::FirstBlockOffset(blocks, 8), 568u);
    lib::FixedHeap heap(64, 4096, 8);
    std::vector<void*> taken;
    // One page cannot hold 5,000 of these blocks, so the alignment of a second page is checked
    // too.
    for (int i = 0; i < 5000; ++i) {
        void* block = heap.Allocate(64);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u) << "block " << i;
        taken.push_back(block);
    }
    for (void* block : taken) EXPECT_TRUE(heap.Free(block));
}

