// lib/fixed_heap.h — heaps of fixed-size blocks for the small records of the script
// (argument values, variable records).
//
// A heap is a list of pages; a page is one memory block holding a 48-byte header area, an
// allocation bitmap (one bit per block, most significant bit of byte 0 for block 0) and
// the blocks themselves, at the offsets the block counts are derived from:
//   blocks N = (8 × page bytes − 415) / (8 × block size + 1), less one if they would end
//   past the page; the bitmap at offset 48; the first block at 4 × ⌊(bitmap bytes + 54) / 4⌋.
// The header's fields live in the FixedHeapPage object (on a 64-bit machine neither its
// addresses nor its lock fit the 32-bit words of the header area, which stays reserved).
//
// Thread safety: every heap operation holds the heap's lock and every page operation the
// page's lock, always heap before page.  A page that becomes entirely free is released
// unless it is the heap's only page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace lib {

class FixedHeapPage {
public:
    // Offsets of the page layout.
    static constexpr size_t kBitmapOffset = 48;
    static constexpr size_t kBlockCountBias = 415;

    // Makes a page of `pageBytes` bytes for blocks of `blockSize` (a multiple of 4) whose
    // addresses are multiples of `alignment` (4 or a larger power of two, which divides the
    // block size); null when the memory cannot be had or not one block would fit.
    static std::unique_ptr<FixedHeapPage> Create(size_t pageBytes, uint32_t blockSize, size_t alignment = 4);
    ~FixedHeapPage();
    FixedHeapPage(const FixedHeapPage&) = delete;
    FixedHeapPage& operator=(const FixedHeapPage&) = delete;

    // A free block, or null when `size` exceeds the block size or the page is full.
    void* Allocate(size_t size);
    // True when `block` is null or was an allocated block of this page (now freed); false
    // for a block outside the page or one already free.
    bool Free(void* block);

    // Number of blocks N a page of `pageBytes` holds for blocks of `blockSize`.
    static uint32_t BlockCountFor(size_t pageBytes, uint32_t blockSize, size_t alignment = 4);
    // Offset of the first block for a page of N blocks.  Blocks aligned beyond 4 bytes (a
    // record holding pointers on a 64-bit machine) start at the next multiple of the
    // alignment; the page memory itself is aligned for any type.
    static size_t FirstBlockOffset(uint32_t blockCount, size_t alignment = 4) {
        const size_t offset = 4 * ((BitmapBytes(blockCount) + 54) / 4);
        return (offset + alignment - 1) / alignment * alignment;
    }

    uint32_t BlockCount() const { return m_nBlocks; }
    uint32_t FreeCount() const;
    bool IsEntirelyFree() const { return FreeCount() == m_nBlocks; }
    const std::byte* FirstBlock() const { return m_pFirst; }

private:
    FixedHeapPage() = default;
    static size_t BitmapBytes(uint32_t blockCount) { return (blockCount + 7) / 8; }
    bool SetUp(void* mem_top, size_t mem_size, uint32_t blockSize, size_t alignment);

    std::byte* m_pMem = nullptr;    // the memory block
    uint32_t m_nMemSize = 0;        // its size in bytes
    mutable std::mutex m_lock;      // the page's lock
    std::byte* m_pFirst = nullptr;  // first block
    std::byte* m_pEnd = nullptr;    // just past the last block
    uint32_t m_nBlockSize = 0;
    uint32_t m_nBlocks = 0;
    uint32_t m_nFree = 0;
    uint8_t* m_pBitmap = nullptr;   // 1 = in use
    size_t m_nFirstOpenByte = 0;    // no bitmap byte before this one has a clear bit
};

class FixedHeap {
public:
    static constexpr size_t kReservedPages = 16;

    // Blocks of `requestedBlockSize` rounded up to `alignment` (at least 4), pages of
    // `blocksPerPage` × block size bytes.  The first page is made at once.
    explicit FixedHeap(size_t requestedBlockSize, size_t blocksPerPage = 4096, size_t alignment = 4);
    FixedHeap(const FixedHeap&) = delete;
    FixedHeap& operator=(const FixedHeap&) = delete;

    // A block, or null when `size` exceeds the block size or no memory can be had.
    void* Allocate(size_t size);
    // True when the block belonged to the heap (and is now free).
    bool Free(void* block);

    uint32_t BlockSize() const { return m_nBlockSize; }
    size_t PageBytes() const { return m_nPageBytes; }
    size_t PageCount() const;

private:
    FixedHeapPage* AddPage();

    mutable std::mutex m_lock;
    uint32_t m_nBlockSize;
    size_t m_nAlignment;
    size_t m_nPageBytes;
    std::vector<std::unique_ptr<FixedHeapPage>> m_pages;  // in creation order
    FixedHeapPage* m_pCurrent = nullptr;                   // served the last allocation
};

}  // namespace lib
