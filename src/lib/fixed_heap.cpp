/*
 * Hands out equal-sized blocks from pages whose bitmaps record which blocks are in use. The heap
 * tries the page that served last, then the others in creation order, and adds a page only when
 * all are full. Freeing offers the block to each page in turn until one accepts it. Page methods
 * take their own lock while the heap's is held, so page code must not call back into the heap.
 */
#include "lib/fixed_heap.h"

#include <cstdlib>
#include <cstring>

#include "lib/assert.h"

namespace lib {

namespace {

constexpr uint32_t RoundUp(size_t value, size_t multiple) {
    return static_cast<uint32_t>((value + multiple - 1) / multiple * multiple);
}

}  // namespace

uint32_t FixedHeapPage::BlockCountFor(size_t pageBytes, uint32_t blockSize, size_t alignment) {
    // Keeps the unsigned subtraction below from wrapping round to a huge count.
    if (8 * pageBytes <= kBlockCountBias) return 0;
    // Each block costs its own bits plus one bitmap bit. For 16384 bytes and 4-byte blocks:
    // (131072 - 415) / 33 = 3959 blocks; the first starts at 548, and 548 + 3959 * 4 ends exactly
    // at 16384.
    uint32_t count = static_cast<uint32_t>((8 * pageBytes - kBlockCountBias) / (8 * size_t{blockSize} + 1));
    if (count > 0 && FirstBlockOffset(count, alignment) + size_t{count} * blockSize > pageBytes) --count;
    return count;
}

std::unique_ptr<FixedHeapPage> FixedHeapPage::Create(size_t pageBytes, uint32_t blockSize, size_t alignment) {
    if (BlockCountFor(pageBytes, blockSize, alignment) == 0) return nullptr;
    void* memory = std::malloc(pageBytes);
    if (!memory) return nullptr;
    std::unique_ptr<FixedHeapPage> page(new FixedHeapPage);
    // SetUp stores the memory pointer first, so on failure the page's destructor frees it.
    if (!page->SetUp(memory, pageBytes, blockSize, alignment)) return nullptr;
    return page;
}

bool FixedHeapPage::SetUp(void* mem_top, size_t mem_size, uint32_t blockSize, size_t alignment) {
    m_pMem = static_cast<std::byte*>(mem_top);
    m_nMemSize = static_cast<uint32_t>(mem_size);
    m_nBlockSize = blockSize;
    m_nBlocks = BlockCountFor(mem_size, blockSize, alignment);
    m_pBitmap = reinterpret_cast<uint8_t*>(m_pMem + kBitmapOffset);
    m_pFirst = m_pMem + FirstBlockOffset(m_nBlocks, alignment);
    // The report prints the checked expression, so it is written as the report words it.
    char* end = reinterpret_cast<char*>(m_pFirst) + size_t{m_nBlocks} * m_nBlockSize;
    TAMSEL_ASSERT(end <= static_cast<char*>(mem_top) + mem_size, "fixheap", 70);
    // Reached with a true condition only when an installed assert handler returns.
    if (end > static_cast<char*>(mem_top) + mem_size) return false;
    m_pEnd = reinterpret_cast<std::byte*>(end);
    std::memset(m_pBitmap, 0, BitmapBytes(m_nBlocks));
    m_nFree = m_nBlocks;
    return true;
}

FixedHeapPage::~FixedHeapPage() { std::free(m_pMem); }

uint32_t FixedHeapPage::FreeCount() const {
    std::lock_guard lock(m_lock);
    return m_nFree;
}

void* FixedHeapPage::Allocate(size_t size) {
    std::lock_guard lock(m_lock);
    if (size > m_nBlockSize || m_nFree == 0) return nullptr;
    // The scan finds the first clear bit from the start; it begins at the first byte that
    // can hold one, since every byte before it is known to be full.
    size_t bitmapBytes = BitmapBytes(m_nBlocks);
    for (size_t i = m_nFirstOpenByte; i < bitmapBytes; ++i) {
        uint8_t bits = m_pBitmap[i];
        if (bits == 0xFF) continue;
        for (int bit = 0; bit < 8; ++bit) {
            // Block 10, for example, is byte 1, bit 2, mask 0x20.
            uint8_t mask = static_cast<uint8_t>(0x80 >> bit);
            if (bits & mask) continue;
            size_t index = i * 8 + bit;
            if (index >= m_nBlocks) break;  // padding bits of the last byte
            m_pBitmap[i] = bits | mask;
            // This byte may now be full, but the rule holds: no earlier byte has a clear bit.
            m_nFirstOpenByte = i;
            --m_nFree;
            return m_pFirst + index * m_nBlockSize;
        }
    }
    // The free count promised a block, so coming here means that count and the bitmap disagree.
    TAMSEL_ASSERT(0, "fixheap", 109);
    return nullptr;
}

bool FixedHeapPage::Free(void* block) {
    if (!block) return true;
    std::byte* address = static_cast<std::byte*>(block);
    if (address < m_pFirst || address >= m_pEnd) return false;
    std::lock_guard lock(m_lock);
    size_t index = static_cast<size_t>(address - m_pFirst) / m_nBlockSize;
    uint8_t mask = static_cast<uint8_t>(0x80 >> (index % 8));
    // A clear bit means the block is already free; refusing it keeps m_nFree from counting it
    // twice.
    if (!(m_pBitmap[index / 8] & mask)) return false;
    m_pBitmap[index / 8] &= static_cast<uint8_t>(~mask);
    // Without this, later scans would start past the freed block and never find it.
    if (index / 8 < m_nFirstOpenByte) m_nFirstOpenByte = index / 8;
    ++m_nFree;
    return true;
}

// The page size covers header and bitmap too, so a page holds fewer than blocksPerPage blocks.
// m_nPageBytes reads m_nBlockSize, which must therefore stay declared before it.
FixedHeap::FixedHeap(size_t requestedBlockSize, size_t blocksPerPage, size_t alignment)
    : m_nBlockSize(RoundUp(requestedBlockSize ? requestedBlockSize : 1, alignment < 4 ? 4 : alignment)),
      m_nAlignment(alignment < 4 ? 4 : alignment),
      m_nPageBytes(blocksPerPage * m_nBlockSize) {
    m_pages.reserve(kReservedPages);
    std::lock_guard lock(m_lock);
    AddPage();
}

FixedHeapPage* FixedHeap::AddPage() {
    std::unique_ptr<FixedHeapPage> page = FixedHeapPage::Create(m_nPageBytes, m_nBlockSize, m_nAlignment);
    if (!page) return nullptr;
    m_pages.push_back(std::move(page));
    // Growing the vector moves only the owning pointers, so page addresses such as m_pCurrent stay
    // valid.
    return m_pages.back().get();
}

void* FixedHeap::Allocate(size_t size) {
    std::lock_guard lock(m_lock);
    if (size > m_nBlockSize) return nullptr;
    if (m_pCurrent) {
        if (void* block = m_pCurrent->Allocate(size)) return block;
    }
    m_pCurrent = nullptr;
    for (auto& page : m_pages) {
        if (void* block = page->Allocate(size)) {
            m_pCurrent = page.get();
            return block;
        }
    }
    FixedHeapPage* page = AddPage();
    if (!page) return nullptr;
    m_pCurrent = page;
    return page->Allocate(size);
}

bool FixedHeap::Free(void* block) {
    std::lock_guard lock(m_lock);
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
        FixedHeapPage* page = it->get();
        if (!page->Free(block)) continue;
        // Must come before the erase, which would leave m_pCurrent dangling; it also makes the
        // next allocation search from the oldest page.
        if (page == m_pCurrent) m_pCurrent = nullptr;
        // Erasing destroys the page and invalidates the iterator, hence the immediate return.
        if (m_pages.size() > 1 && page->IsEntirelyFree()) m_pages.erase(it);
        return true;
    }
    return false;
}

size_t FixedHeap::PageCount() const {
    std::lock_guard lock(m_lock);
    return m_pages.size();
}

}  // namespace lib
