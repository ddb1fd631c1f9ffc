#include "base/BlockAllocator.h"

#include <cstring>
#include <new>

#include "base/AsanPoison.h"
#include "host/HostMemory.h"

namespace {

constexpr uint32_t RoundUp(uint32_t value, uint32_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

MEM_NO_ASAN inline uint32_t& ItemLink(void* item) { return *static_cast<uint32_t*>(item); }

}  // namespace

MEM_NO_ASAN void BlockHeader::Init(uint16_t sizeClass, uint32_t itemSize, uint32_t blockSize) {
    m_nClass = sizeClass;
    m_nUsedItems = 0;
    m_nItemSize = itemSize;
    m_nItemReciprocal = itemSize > 1 && blockSize <= 0x10000 ? uint32_t(0xFFFFFFFFu / itemSize + 1) : 0;
    uint32_t count = (blockSize - BlockAllocator::kHeaderSize) / itemSize;
    auto* base = reinterpret_cast<uint8_t*>(this);
    uint32_t offset = BlockAllocator::kHeaderSize;
    m_nFreeItems = count ? offset : 0;
    for (uint32_t i = 0; i < count; ++i, offset += itemSize)
        ItemLink(base + offset) = i + 1 < count ? offset + itemSize : 0;
}

MEM_NO_ASAN void BlockHeader::SwapList(BlockHeader* previous, BlockHeader* next) {
    if (m_pPrevious) m_pPrevious->m_pNext = m_pNext;
    if (m_pNext) m_pNext->m_pPrevious = m_pPrevious;
    m_pPrevious = previous;
    m_pNext = next;
    if (previous) previous->m_pNext = this;
    if (next) next->m_pPrevious = this;
}

BlockAllocator::~BlockAllocator() {
    if (m_pBlockArea) MEM_UNPOISON(m_pBlockArea, m_nUsableBytes);
    // Only memory the allocator took itself is given back; memory handed to
    // Init stays the caller's.
    if (m_pOwnedMemory) operator delete[](m_pOwnedMemory);
}

MEM_NO_ASAN void BlockAllocator::Init(const char* name, void* memory, const BlockAllocInfo& info) {
    // Classes and item counts must fit the header's 16-bit fields.
    if (m_pBlockArea || info.m_nBlockSize <= kHeaderSize || info.m_nStep == 0 ||
        (info.m_nStep & (info.m_nStep - 1)) || info.m_nSmallestSize == 0 ||
        info.m_nLargestSize < info.m_nSmallestSize ||
        (info.m_nLargestSize - info.m_nSmallestSize) / info.m_nStep + 2 >= BlockHeader::kSpare ||
        (info.m_nBlockSize - kHeaderSize) / info.m_nSmallestSize > 0xFFFF)
        return;
    m_pName = name;
    m_nBlockSize = info.m_nBlockSize;
    m_nSmallestSize = info.m_nSmallestSize;
    m_nLargestSize = info.m_nLargestSize;
    m_nStep = info.m_nStep;
    m_nStepShift = uint32_t(__builtin_ctz(m_nStep));
    m_nBlockReciprocal = ~uint64_t(0) / m_nBlockSize + 1;
    m_nNumClasses = (m_nLargestSize - m_nSmallestSize) / m_nStep + 1;
    if ((m_nLargestSize - m_nSmallestSize) % m_nStep) ++m_nNumClasses;   // the largest size must have a class

    // The chain table rounded to 32 bytes, then the caps; the caps area is
    // rounded as well so that blocks keep the 32-byte alignment of the memory.
    uint32_t chainBytes = RoundUp(m_nNumClasses * 4, 32);
    uint32_t capBytes = info.m_pClassCaps ? RoundUp(m_nNumClasses * 4, 32) : 0;
    auto* base = static_cast<uint8_t*>(memory);
    if (!base) {
        // The caps need room of their own, or they would overlap the first block.
        m_nOwnedBytes = size_t(info.m_nTotalBytes) + chainBytes + capBytes;
        m_pOwnedMemory = static_cast<uint8_t*>(operator new[](m_nOwnedBytes, std::nothrow));
        if (!m_pOwnedMemory) return;
        base = m_pOwnedMemory;
        m_nUsableBytes = info.m_nTotalBytes;
    } else {
        uint32_t overhead = chainBytes + capBytes;
        m_nUsableBytes = info.m_nTotalBytes > overhead ? info.m_nTotalBytes - overhead : 0;
    }
    m_pClassChains = reinterpret_cast<uint32_t*>(base);
    std::memset(m_pClassChains, 0, chainBytes);
    if (info.m_pClassCaps) {
        m_pClassCaps = reinterpret_cast<int16_t*>(base + chainBytes);
        for (uint32_t c = 0; c < m_nNumClasses; ++c) {
            int32_t cap = info.m_pClassCaps[c];
            m_pClassCaps[c * 2] = int16_t(cap < 0 ? 0 : cap > 0x7FFF ? 0x7FFF : cap);
            m_pClassCaps[c * 2 + 1] = 0;
        }
    }
    m_pBlockArea = base + chainBytes + capBytes;
    // The memory taken here comes zero-filled, and so touched: the blocks
    // are laid out as they are first taken, so until then their pages can
    // go back to the system (a pool is sized for the worst case and mostly
    // stays far from full).
    if (m_pOwnedMemory) platform::ReleaseZeroPages(m_pBlockArea, m_nUsableBytes);
    // Every block starts spare, none taken yet (see m_pSpareBlocks).
    m_nSpareBlockCount = m_nUsableBytes / m_nBlockSize;
    m_pSpareBlocks = nullptr;
    m_nTakenBlocks = 0;
    MEM_POISON(m_pBlockArea, m_nUsableBytes);
}

MEM_NO_ASAN BlockHeader* BlockAllocator::NewBlock(uint32_t sizeClass, uint32_t itemSize) {
    if (m_pClassCaps && m_pClassCaps[sizeClass * 2 + 1] >= m_pClassCaps[sizeClass * 2]) return nullptr;
    const bool fresh = !m_pSpareBlocks;
    BlockHeader* block = fresh ? (m_nTakenBlocks < GetNumBlocks() ? BlockAt(m_nTakenBlocks) : nullptr) : m_pSpareBlocks;
    if (!block || itemSize > m_nBlockSize - kHeaderSize) return nullptr;
    if (fresh) {
        // Taken for the first time: cleared, as a block that was never used.
        MEM_UNPOISON(block, m_nBlockSize);
        std::memset(block, 0, m_nBlockSize);
        MEM_POISON(block, m_nBlockSize);
        ++m_nTakenBlocks;
    } else {
        m_pSpareBlocks = block->m_pNext;
        if (m_pSpareBlocks) m_pSpareBlocks->m_pPrevious = nullptr;
    }
    if (m_pClassCaps) ++m_pClassCaps[sizeClass * 2 + 1];
    block->Init(uint16_t(sizeClass), itemSize, m_nBlockSize);
    BlockHeader* first = ChainHead(sizeClass);
    block->m_pPrevious = nullptr;
    block->m_pNext = first;
    if (first) first->m_pPrevious = block;
    SetChainHead(sizeClass, block);
    --m_nSpareBlockCount;
    return block;
}

void* BlockAllocator::Refuse(size_t size, bool fallback) { return fallback ? operator new[](size, std::nothrow) : nullptr; }

MEM_NO_ASAN void* BlockAllocator::MallocWalk(uint32_t sizeClass, BlockHeader* first, size_t size, bool fallback) {
    void* item = nullptr;
    if (first && first->m_pNext) {
        // The blocks behind the one behind the first, then the first itself.
        for (BlockHeader* block = first->m_pNext->m_pNext; block && !item; block = block->m_pNext)
            item = block->Malloc();
        if (!item) item = first->Malloc();
    }
    uint32_t itemSize = ItemSizeOf(sizeClass);
    if (!item) {
        if (BlockHeader* block = NewBlock(sizeClass, itemSize)) item = block->Malloc();
    }
    if (!item) return Refuse(size, fallback);
    MEM_UNPOISON(item, itemSize);
    return item;
}

void BlockAllocator::FreeOutside(void* pointer) { operator delete[](pointer); }

MEM_NO_ASAN uint32_t BlockAllocator::GetItemSize(const void* pointer) const {
    if (!InBlockMemory(pointer)) return 0;
    uint32_t itemSize;
    BlockOf(pointer, itemSize);
    return itemSize;
}

MEM_NO_ASAN void BlockAllocator::Emptied(BlockHeader* block) {
    uint32_t sizeClass = block->m_nClass;
    if (ChainHead(sizeClass) == block) SetChainHead(sizeClass, block->m_pNext);
    block->SwapList(nullptr, m_pSpareBlocks);
    m_pSpareBlocks = block;
    if (m_pClassCaps) --m_pClassCaps[sizeClass * 2 + 1];
    ++m_nSpareBlockCount;
    block->MakeSpare();
}
