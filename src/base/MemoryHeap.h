#pragma once
// One heap of the memory manager: best fit over a size-sorted free list,
// 32-byte descriptors in front of every block, a small-block pool in front of
// the free list and byte and block counts per memory id.
#include <cstddef>
#include <cstdint>

#include "base/AsanPoison.h"
#include "base/BlockAllocator.h"

// In front of every block; the data starts 32 bytes after it.
struct HeapBlockDesc {
    uint32_t m_nSize;        // bytes of data, a multiple of 32
    int16_t m_nMemId;        // 0 free, -1 not counted per id
    int16_t m_nPtrSlot;      // -1; carried along when the block moves
    uint32_t m_nReserved;    // 0 whenever the block is (re)filled
    uint32_t m_nPad;
    HeapBlockDesc* m_pPrevious;   // the block physically before, null for the first
    uint8_t m_aPad[8];

    MEM_NO_ASAN uint8_t* Data() { return reinterpret_cast<uint8_t*>(this) + sizeof(HeapBlockDesc); }
    MEM_NO_ASAN HeapBlockDesc* Next() { return reinterpret_cast<HeapBlockDesc*>(Data() + m_nSize); }
    MEM_NO_ASAN static HeapBlockDesc* FromData(void* data) {
        return reinterpret_cast<HeapBlockDesc*>(static_cast<uint8_t*>(data) - sizeof(HeapBlockDesc));
    }
};
static_assert(sizeof(HeapBlockDesc) == 32, "a block descriptor is 32 bytes");

// A free block: its list links lie in the first 16 bytes of its data.
struct HeapFreeBlockDesc : HeapBlockDesc {
    HeapFreeBlockDesc* m_pNextFree;
    HeapFreeBlockDesc* m_pPrevFree;

    // Links block into the list after this one.
    void InsertHeapFreeBlock(HeapFreeBlockDesc* block);
    void RemoveHeapFreeBlock();
    // From this block on, the first free block of at least size bytes.
    HeapFreeBlockDesc* FindSmallestFreeBlock(uint32_t size);
};

// The small-block pool in front of a heap.
class CommonSize {
public:
    constexpr CommonSize() = default;
    ~CommonSize();
    CommonSize(const CommonSize&) = delete;
    CommonSize& operator=(const CommonSize&) = delete;

    void Init(const char* name, const BlockAllocInfo& info);
    bool IsInited() const { return m_pAllocator != nullptr; }
    // Null when there is no pool or it has no room; never falls back.
    void* Malloc(size_t size) { return m_pAllocator ? m_pAllocator->Malloc(size, false) : nullptr; }
    void Free(void* pointer) {
        if (m_pAllocator) m_pAllocator->Free(pointer, false);
    }
    bool IsCommonMemory(const void* pointer) const {
        return m_pAllocator && m_pAllocator->InBlockMemory(pointer);
    }
    BlockAllocator* GetAllocator() const { return m_pAllocator; }

private:
    BlockAllocator* m_pAllocator = nullptr;
};

class CMemoryHeap {
public:
    static constexpr int kNumMemIds = 49;
    static constexpr int kIdStackDepth = 16;
    // A heap with a make-room function retries a failed allocation this many
    // times at most, then gives null.
    static constexpr int kMaxMallocAttempts = 16;
    static constexpr uint32_t kMaxRequest = 0x7FFFFFE0;

    // Called when no free block fits: attempt counts from 1 within one
    // allocation (nested allocations made by the function continue the count).
    using MakeRoomFunc = void (*)(CMemoryHeap& heap, uint32_t roundedSize, int attempt);

    constexpr CMemoryHeap() = default;
    ~CMemoryHeap();
    CMemoryHeap(const CMemoryHeap&) = delete;
    CMemoryHeap& operator=(const CMemoryHeap&) = delete;

    void Init(void* memory, uint32_t size);
    void InitDebugging(int count);
    void InitCommonBlock(const char* name, int largest, const BlockAllocInfo& info);

    void* Malloc(size_t size) {
        if (void* item = PoolMalloc(size)) return item;
        return HeapMalloc(size);
    }
    // Malloc with id current for the call only (the pool keeps no counts
    // per id, so only the heap needs it).
    void* MallocAs(int id, size_t size) {
        if (void* item = PoolMalloc(size)) return item;
        int saved = m_nMemId;
        m_nMemId = id;
        void* block = HeapMalloc(size);
        m_nMemId = saved;
        return block;
    }
    void Free(void* pointer) {
        if (m_common.IsCommonMemory(pointer))
            m_common.GetAllocator()->Free(pointer, false);
        else
            HeapFree(pointer);
    }
    void* Realloc(void* pointer, size_t size);
    void* MoveMemory(void* pointer);

    // Makes id current, saving the previous one. Callers never nest deeper
    // than the stack; a deeper push keeps the stack as it is rather than
    // overrun it.
    void PushMemId(int id) {
        if (m_nIdDepth < kIdStackDepth) m_aIdStack[m_nIdDepth++] = m_nMemId;
        m_nMemId = id;
    }
    // Restores the saved id and returns the one that was current.
    int PopMemId() {
        int current = m_nMemId;
        if (m_nIdDepth > 0) m_nMemId = m_aIdStack[--m_nIdDepth];
        return current;
    }
    int GetMemId() const { return m_nMemId; }

    // Bytes (data plus 32 per block) and blocks held under id.
    int GetMemoryUsed(int id) const;
    int GetBlocksUsed(int id) const;
    uint32_t GetMemoryInUse() const { return m_nMemoryUsed; }
    uint32_t GetNumBlocksUsed() const { return m_nBlocksUsed; }
    uint32_t GetLargestFreeBlock() const;
    // The data size of a heap block, 0 for anything else.
    uint32_t GetBlockSize(void* pointer) const;

    // Walks the free list and the blocks both ways; true when all agree.
    bool IntegrityCheck() const;
    void RegisterMemPointer(void*) {}

    bool IsInitialised() const { return m_pStart != nullptr; }
    // Inside the managed area.
    bool IsHeapMemory(const void* pointer) const {
        auto* p = static_cast<const uint8_t*>(pointer);
        return p >= reinterpret_cast<const uint8_t*>(m_pStart) && p < reinterpret_cast<const uint8_t*>(m_pEnd);
    }
    // The heap or its small-block pool owns the pointer.
    bool Contains(const void* pointer) const {
        return IsHeapMemory(pointer) || m_common.IsCommonMemory(pointer);
    }
    bool IsCommonMemory(const void* pointer) const { return m_common.IsCommonMemory(pointer); }
    int GetCommonSizeLimit() const { return m_nCommonSizeLimit; }
    const CommonSize& GetCommonSize() const { return m_common; }

    bool GetCloseFit() const { return m_bCloseFit; }
    void SetCloseFit(bool closeFit) { m_bCloseFit = closeFit; }
    void SetMakeRoomFunc(MakeRoomFunc func) { m_pMakeRoom = func; }

    // Counts of blocks the heap does not hold itself (the global operators of
    // the sanitizer build hand blocks to the system allocator but keep the
    // heap's figures as if it had served them).
    void RegisterExternalMalloc(int id, uint32_t bytes);
    void RegisterExternalFree(int id, uint32_t bytes);

private:
    // Small requests try the pool first, with the size as asked.
    void* PoolMalloc(size_t size) {
        if (size && m_nCommonSizeLimit >= 0 && size <= size_t(m_nCommonSizeLimit)) return m_common.Malloc(size);
        return nullptr;
    }
    void* HeapMalloc(size_t size);
    void HeapFree(void* pointer);
    void* TryMalloc(uint32_t rounded);
    void FillInBlockData(HeapBlockDesc* block, HeapBlockDesc* next, uint32_t size);
    HeapFreeBlockDesc* AppendFreeBlocks(HeapFreeBlockDesc* block);
    void InsertFree(HeapFreeBlockDesc* block);
    void RegisterMalloc(HeapBlockDesc* block);
    void RegisterFree(HeapBlockDesc* block);
    HeapFreeBlockDesc* WhereShouldMemoryMove(HeapBlockDesc* block);
    void* MoveHeapBlock(HeapFreeBlockDesc* target, HeapBlockDesc* block);
    HeapBlockDesc* UsedBlockOf(void* pointer) const;
    bool Counted(int id) const { return id > 0 && id < m_nNumIds; }

    int32_t m_nCommonSizeLimit = -1;
    HeapBlockDesc* m_pStart = nullptr;
    HeapBlockDesc* m_pEnd = nullptr;
    HeapFreeBlockDesc m_freeHead{};
    HeapFreeBlockDesc m_freeTail{};
    CommonSize m_common;
    uint32_t m_nMemoryUsed = 0;
    bool m_bCloseFit = false;
    int m_aIdStack[kIdStackDepth] = {};
    int m_nIdDepth = 0;
    int m_nMemId = 1;
    int32_t* m_pMemUsedPerId = nullptr;
    uint32_t m_nBlocksUsed = 0;
    int32_t* m_pBlocksUsedPerId = nullptr;
    int m_nNumIds = 0;
    MakeRoomFunc m_pMakeRoom = nullptr;
    int m_nMallocDepth = 0;
    int m_nFailedAttempts = 0;
    uint32_t m_nAreaSize = 0;
};
