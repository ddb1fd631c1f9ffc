#pragma once
// Small-object pool: fixed-size blocks, each cut into equal items of one size
// class. Items carry no header; an empty block goes back to the spare chain
// at once so that any class can reuse it.
#include <cstddef>
#include <cstdint>

#include "base/AsanPoison.h"

struct BlockAllocInfo {
    uint32_t m_nBlockSize;         // bytes per block, its 32-byte header included
    uint32_t m_nTotalBytes;        // memory for the blocks
    uint32_t m_nSmallestSize;      // item size of class 0
    uint32_t m_nLargestSize;       // largest request served
    uint32_t m_nStep;              // a power of two: difference between classes
    const int32_t* m_pClassCaps;   // most blocks per class, or null for none
};

// The first 32 bytes of every block.
struct BlockHeader {
    static constexpr uint16_t kSpare = 0xFFFF;

    BlockHeader* m_pNext;       // links in the class chain or the spare chain
    BlockHeader* m_pPrevious;
    uint32_t m_nFreeItems;      // offset of the first free item from the header, 0 for none
    uint16_t m_nUsedItems;
    uint16_t m_nClass;
    // ceil(2^32 / item size): item numbers by multiplication; 0 for blocks
    // over 64 KiB, where that is not exact, and for items of one byte.
    uint32_t m_nItemReciprocal;
    uint32_t m_nItemSize;       // 0 for a spare block

    // Cuts the block into items of itemSize, all free and chained in address order.
    void Init(uint16_t sizeClass, uint32_t itemSize, uint32_t blockSize);
    // Free items are chained through their first four bytes by their offset
    // from the header, so that even 4-byte items can hold the link.
    MEM_NO_ASAN void* Malloc() {
        if (!m_nFreeItems) return nullptr;
        uint8_t* item = reinterpret_cast<uint8_t*>(this) + m_nFreeItems;
        m_nFreeItems = *reinterpret_cast<uint32_t*>(item);
        ++m_nUsedItems;
        return item;
    }
    // Returns true when the block holds no used item any more.
    MEM_NO_ASAN bool Free(void* item) {
        *static_cast<uint32_t*>(item) = m_nFreeItems;
        m_nFreeItems = uint32_t(static_cast<uint8_t*>(item) - reinterpret_cast<uint8_t*>(this));
        return --m_nUsedItems == 0;
    }
    // A spare block: no class, no items.
    MEM_NO_ASAN void MakeSpare() {
        m_nFreeItems = 0;
        m_nUsedItems = 0;
        m_nClass = kSpare;
        m_nItemReciprocal = 0;
        m_nItemSize = 0;
    }
    // Unlinks the block from its chain and gives it new links.
    void SwapList(BlockHeader* previous, BlockHeader* next);
};
static_assert(sizeof(BlockHeader) == 32, "a block header is 32 bytes");

class BlockAllocator {
public:
    static constexpr uint32_t kHeaderSize = 32;

    constexpr BlockAllocator() = default;
    ~BlockAllocator();
    BlockAllocator(const BlockAllocator&) = delete;
    BlockAllocator& operator=(const BlockAllocator&) = delete;

    // With memory null the allocator takes its own memory with operator new[];
    // otherwise it lays itself out in the info's total bytes at memory.
    void Init(const char* name, void* memory, const BlockAllocInfo& info);

    // An item of at least size bytes; when the pool cannot serve it,
    // operator new[] of size with fallback set, null otherwise. The common
    // case, the block after the class chain's first (or the first alone)
    // having a free item, is handled here; the rest of the walk is not.
    MEM_NO_ASAN void* Malloc(size_t size, bool fallback) {
        if (size > m_nLargestSize || !m_pBlockArea) return Refuse(size, fallback);
        uint32_t sizeClass = ClassOf(size);
        BlockHeader* first = ChainHead(sizeClass);
        if (first) {
            BlockHeader* block = first->m_pNext ? first->m_pNext : first;
            if (void* item = block->Malloc()) {
                MEM_UNPOISON(item, ItemSizeOf(sizeClass));
                return item;
            }
        }
        return MallocWalk(sizeClass, first, size, fallback);
    }
    // A pointer outside the block area goes to operator delete[] with
    // fallback set and is ignored otherwise, and so is one that is no item
    // of a used block (it would corrupt the free items).
    MEM_NO_ASAN void Free(void* pointer, bool fallback) {
        if (!InBlockMemory(pointer)) {
            if (fallback) FreeOutside(pointer);
            return;
        }
        uint32_t itemSize;
        BlockHeader* block = BlockOf(pointer, itemSize);
        if (!itemSize || block->m_nUsedItems == 0) return;
        MEM_POISON(pointer, itemSize);
        if (block->Free(pointer)) Emptied(block);
    }
    // The common case of Free alone for a pointer in the block area, an item
    // whose block keeps other items: false, with nothing done, otherwise.
    MEM_NO_ASAN bool FreeQuick(void* pointer) {
        uint32_t itemSize;
        BlockHeader* block = BlockOf(pointer, itemSize);
        if (!itemSize || block->m_nUsedItems <= 1) return false;
        MEM_POISON(pointer, itemSize);
        block->Free(pointer);
        return true;
    }
    bool InBlockMemory(const void* pointer) const {
        auto* p = static_cast<const uint8_t*>(pointer);
        return p >= m_pBlockArea && p < m_pBlockArea + m_nUsableBytes;
    }
    // Takes a spare block for a class; null when none may be had.
    BlockHeader* NewBlock(uint32_t sizeClass, uint32_t itemSize);

    // The item size of the class an item of the block area belongs to, 0 for
    // a pointer that is no item.
    uint32_t GetItemSize(const void* pointer) const;
    uint32_t GetSpareBlockCount() const { return m_nSpareBlockCount; }
    uint32_t GetNumBlocks() const { return m_nBlockSize ? m_nUsableBytes / m_nBlockSize : 0; }
    uint32_t GetNumClasses() const { return m_nNumClasses; }
    const char* GetName() const { return m_pName; }
    const uint8_t* GetBlockArea() const { return m_pBlockArea; }

private:
    // The block an offset into the block area falls in, by multiplying with
    // the block size's reciprocal (exact for every 32-bit offset).
    uint32_t BlockIndex(uint32_t offset) const {
        return uint32_t((static_cast<unsigned __int128>(offset) * m_nBlockReciprocal) >> 64);
    }
    BlockHeader* BlockAt(uint32_t index) const {
        return reinterpret_cast<BlockHeader*>(m_pBlockArea + size_t(index) * m_nBlockSize);
    }
    BlockHeader* ChainHead(uint32_t sizeClass) const {
        uint32_t link = m_pClassChains[sizeClass];
        return link ? BlockAt(link - 1) : nullptr;
    }
    void SetChainHead(uint32_t sizeClass, BlockHeader* block) {
        m_pClassChains[sizeClass] =
            block ? uint32_t((reinterpret_cast<uint8_t*>(block) - m_pBlockArea) / m_nBlockSize) + 1 : 0;
    }

    // Sizes above the smallest round up to the next class.
    uint32_t ClassOf(size_t size) const {
        uint32_t rounded = (uint32_t(size) + m_nStep - 1) & ~(m_nStep - 1);
        if (rounded < m_nSmallestSize) rounded = m_nSmallestSize;
        return (rounded - m_nSmallestSize + m_nStep - 1) >> m_nStepShift;
    }
    uint32_t ItemSizeOf(uint32_t sizeClass) const { return m_nSmallestSize + (sizeClass << m_nStepShift); }

    // The item size for an offset into a used block, 0 when it is no item.
    MEM_NO_ASAN uint32_t ItemSizeAt(const BlockHeader* block, uint32_t inBlock) const {
        if (inBlock < kHeaderSize) return 0;
        uint32_t itemSize = block->m_nItemSize;
        uint32_t offsetInItems = inBlock - kHeaderSize;
        uint32_t item = block->m_nItemReciprocal ? uint32_t((uint64_t(offsetInItems) * block->m_nItemReciprocal) >> 32)
                        : itemSize                ? offsetInItems / itemSize
                                                  : 1;
        if (offsetInItems != item * itemSize) return 0;   // the middle of an item
        if (inBlock + itemSize > m_nBlockSize) return 0;   // the slack at the block's end
        return itemSize;                                   // 0 for a spare block
    }

    // The block a pointer into the block area falls in, and in itemSize the
    // size of the item starting there (0 when none does).
    MEM_NO_ASAN BlockHeader* BlockOf(const void* pointer, uint32_t& itemSize) const {
        uint32_t offset = uint32_t(static_cast<const uint8_t*>(pointer) - m_pBlockArea);
        uint32_t index = BlockIndex(offset);
        BlockHeader* block = BlockAt(index);
        // A block never taken has no header yet: it holds no items.
        itemSize = index < m_nTakenBlocks ? ItemSizeAt(block, offset - index * m_nBlockSize) : 0;
        return block;
    }

    // The rest of Malloc: the walk beyond the block behind the first, then a
    // new block.
    void* MallocWalk(uint32_t sizeClass, BlockHeader* first, size_t size, bool fallback);
    static void* Refuse(size_t size, bool fallback);
    static void FreeOutside(void* pointer);
    // The last item of the block came back: it goes to the spare chain.
    void Emptied(BlockHeader* block);

    uint8_t* m_pBlockArea = nullptr;
    // One 32-bit link per class: the number of the chain's first block plus
    // one, 0 for an empty chain. It is also the start of the allocator's memory.
    uint32_t* m_pClassChains = nullptr;
    // The spare chain is the blocks given back, most recent first, followed
    // by the blocks never taken (from m_nTakenBlocks on, in address order),
    // which are laid out only when first taken: their memory is not touched
    // before the pool needs it.
    BlockHeader* m_pSpareBlocks = nullptr;
    uint32_t m_nTakenBlocks = 0;
    int16_t* m_pClassCaps = nullptr;   // (cap, blocks held) per class, or null
    const char* m_pName = nullptr;
    uint32_t m_nSpareBlockCount = 0;
    uint32_t m_nBlockSize = 0;
    uint32_t m_nUsableBytes = 0;
    uint32_t m_nSmallestSize = 0;
    uint32_t m_nLargestSize = 0;
    uint32_t m_nStep = 0;
    uint32_t m_nNumClasses = 0;
    uint32_t m_nStepShift = 0;
    uint64_t m_nBlockReciprocal = 0;   // ceil(2^64 / block size)
    uint8_t* m_pOwnedMemory = nullptr;   // what Init took with operator new[]
    size_t m_nOwnedBytes = 0;
};
