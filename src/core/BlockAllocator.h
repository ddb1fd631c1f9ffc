#pragma once
// Small-object pool: fixed-size blocks, each cut into equal items of one size
// class. Items carry no header; an empty block goes back to the spare chain
// at once so that any class can reuse it.
#include <cstddef>
#include <cstdint>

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
    // ceil(2^32 / item size): item numbers by multiplication (blocks of up
    // to 64 KiB).
    uint32_t m_nItemReciprocal;
    uint8_t m_aPad[4];

    // Cuts the block into items of itemSize, all free and chained in address order.
    void Init(uint16_t sizeClass, uint32_t itemSize, uint32_t blockSize);
    void* Malloc();
    // Returns true when the block holds no used item any more.
    bool Free(void* item);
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
    // operator new[] of size with fallback set, null otherwise.
    void* Malloc(size_t size, bool fallback);
    // A pointer outside the block area goes to operator delete[] with
    // fallback set and is ignored otherwise.
    void Free(void* pointer, bool fallback);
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

    uint8_t* m_pBlockArea = nullptr;
    // One 32-bit link per class: the number of the chain's first block plus
    // one, 0 for an empty chain. It is also the start of the allocator's memory.
    uint32_t* m_pClassChains = nullptr;
    BlockHeader* m_pSpareBlocks = nullptr;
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
