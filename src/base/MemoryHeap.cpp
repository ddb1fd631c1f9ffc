/*
 * Serves allocations out of one memory area given by the caller, cut into blocks that lie back to
 * back, each behind a 32-byte descriptor. Free blocks are also linked in a list ordered by size
 * between two sentinel nodes, so a search from the small end yields the best fit. An allocation
 * unlinks such a block, splits off what it does not need and counts what it keeps; freeing
 * reverses the count, merges the block with free neighbours and relinks it. Realloc and MoveMemory
 * reuse these steps with the block's own memory id made current. Until Init has accepted an area,
 * HeapMalloc gives null.
 */
#include "base/MemoryHeap.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kDesc = sizeof(HeapBlockDesc);
// Larger than the biggest rounded request, 0x7FFFFFE0, so a size search stops at the tail sentinel
// at the latest.
constexpr uint32_t kTailSize = 0x7FFFFFFF;

// 1 becomes 32, 32 stays 32 and 33 becomes 64. Callers compare the size with kMaxRequest first,
// which keeps the 32-bit result from overflowing.
constexpr uint32_t Round32(size_t size) { return uint32_t((size + 31) & ~size_t(31)); }

MEM_NO_ASAN inline HeapFreeBlockDesc* AsFree(HeapBlockDesc* block) {
    return static_cast<HeapFreeBlockDesc*>(block);
}

MEM_NO_ASAN inline uint32_t Distance(const void* from, const void* to) {
    return uint32_t(static_cast<const uint8_t*>(to) - static_cast<const uint8_t*>(from));
}

}  // namespace

// ---- free list -------------------------------------------------------------

MEM_NO_ASAN void HeapFreeBlockDesc::InsertHeapFreeBlock(HeapFreeBlockDesc* block) {
    block->m_pPrevFree = this;
    block->m_pNextFree = m_pNextFree;
    m_pNextFree->m_pPrevFree = block;
    m_pNextFree = block;
}

// The sentinels guarantee a neighbour on both sides, so no null test is needed. The removed
// block's own links are left stale.
MEM_NO_ASAN void HeapFreeBlockDesc::RemoveHeapFreeBlock() {
    m_pPrevFree->m_pNextFree = m_pNextFree;
    m_pNextFree->m_pPrevFree = m_pPrevFree;
}

// Needs no end test because the tail's size satisfies every permitted request. Getting the tail
// back means that no free block is large enough.
MEM_NO_ASAN HeapFreeBlockDesc* HeapFreeBlockDesc::FindSmallestFreeBlock(uint32_t size) {
    HeapFreeBlockDesc* block = m_pNextFree;
    while (block->m_nSize < size) block = block->m_pNextFree;
    return block;
}

// ---- small-block pool -------------------------------------------------------

CommonSize::~CommonSize() { delete m_pAllocator; }

void CommonSize::Init(const char* name, const BlockAllocInfo& info) {
    if (m_pAllocator) return;
    auto* allocator = new (std::nothrow) BlockAllocator;
    if (!allocator) return;
    allocator->Init(name, nullptr, info);
    // A pool without a block area is dropped and m_pAllocator stays null, so CommonSize::Malloc
    // gives null and requests go on to the heap.
    if (!allocator->GetBlockArea()) {
        delete allocator;
        return;
    }
    m_pAllocator = allocator;
}


// ---- set-up ------------------------------------------------------------------

CMemoryHeap::~CMemoryHeap() {
    // The area is not released here; the poisoning is lifted so that its owner can use it again.
    if (m_pStart) MEM_UNPOISON(m_pStart, m_nAreaSize);
}

MEM_NO_ASAN void CMemoryHeap::Init(void* memory, uint32_t size) {
    // Descriptors and data keep 32-byte alignment within the area.
    auto address = reinterpret_cast<uintptr_t>(memory);
    uintptr_t aligned = (address + 31) & ~uintptr_t(31);
    // What alignment skips is taken off the size, and the rest is cut to a multiple of 32. An area
    // of 1000 bytes at 0x1008 starts at 0x1020 with 976 bytes left, cut to 960; the first free
    // block then holds 896 data bytes.
    size = size > aligned - address ? uint32_t((size - (aligned - address)) & ~31u) : 0;
    if (!memory || size < 3 * kDesc) return;

    m_pStart = reinterpret_cast<HeapBlockDesc*>(aligned);
    m_pEnd = reinterpret_cast<HeapBlockDesc*>(aligned + size - kDesc);
    m_nAreaSize = size;

    m_pStart->m_nSize = size - 2 * kDesc;
    m_pStart->m_nMemId = 0;
    m_pStart->m_nPtrSlot = -1;
    m_pStart->m_nReserved = 0;
    m_pStart->m_pPrevious = nullptr;
    // A descriptor without data closes the area, so Next() of the last block lands on a valid
    // descriptor. Its m_pPrevious is where a backward walk begins.
    m_pEnd->m_nSize = 0;
    m_pEnd->m_nMemId = 1;   // never merged
    m_pEnd->m_nPtrSlot = -1;
    m_pEnd->m_nReserved = 0;
    m_pEnd->m_pPrevious = m_pStart;

    m_freeHead.m_nSize = 0;
    m_freeHead.m_pPrevFree = nullptr;
    m_freeHead.m_pNextFree = &m_freeTail;
    m_freeTail.m_nSize = kTailSize;
    m_freeTail.m_pPrevFree = &m_freeHead;
    m_freeTail.m_pNextFree = nullptr;
    m_freeHead.InsertHeapFreeBlock(AsFree(m_pStart));

    m_nMemoryUsed = 0;
    m_nBlocksUsed = 0;
    m_nIdDepth = 0;
    m_pMemUsedPerId = nullptr;
    m_pBlocksUsedPerId = nullptr;
    m_nNumIds = 0;
    m_bCloseFit = true;
    MEM_POISON(m_pStart, size);
    InitDebugging(kNumMemIds);
}

// The count tables come from this heap itself. They are allocated under id -1, so they enter the
// overall totals but no per-id count. If either allocation fails, m_nNumIds stays as Init left it,
// 0, and Counted rejects every id.
void CMemoryHeap::InitDebugging(int count) {
    m_nMemId = -1;
    m_pMemUsedPerId = static_cast<int32_t*>(Malloc(size_t(count) * sizeof(int32_t)));
    m_pBlocksUsedPerId = static_cast<int32_t*>(Malloc(size_t(count) * sizeof(int32_t)));
    if (m_pMemUsedPerId && m_pBlocksUsedPerId) {
        std::memset(m_pMemUsedPerId, 0, size_t(count) * sizeof(int32_t));
        std::memset(m_pBlocksUsedPerId, 0, size_t(count) * sizeof(int32_t));
        m_nNumIds = count;
    }
    m_nMemId = 1;
}

void CMemoryHeap::InitCommonBlock(const char* name, int largest, const BlockAllocInfo& info) {
    m_nCommonSizeLimit = largest;
    m_common.Init(name, info);
}

// ---- memory ids --------------------------------------------------------------

int CMemoryHeap::GetMemoryUsed(int id) const { return Counted(id) ? m_pMemUsedPerId[id] : 0; }
int CMemoryHeap::GetBlocksUsed(int id) const { return Counted(id) ? m_pBlocksUsedPerId[id] : 0; }

MEM_NO_ASAN uint32_t CMemoryHeap::GetLargestFreeBlock() const {
    // The list ascends in size, so the largest free block is the one just before the tail.
    if (!m_pStart || m_freeTail.m_pPrevFree == &m_freeHead) return 0;
    return m_freeTail.m_pPrevFree->m_nSize;
}

// ---- counting ----------------------------------------------------------------

MEM_NO_ASAN void CMemoryHeap::RegisterMalloc(HeapBlockDesc* block) {
    // Id 0 marks free blocks and ids beyond the table are not counted: such
    // blocks are kept as uncounted (-1) so that they can never pass for free.
    int id = Counted(m_nMemId) ? m_nMemId : -1;
    block->m_nMemId = int16_t(id);
    // The block's size must be final by now, because RegisterFree later subtracts the same m_nSize
    // plus descriptor.
    m_nMemoryUsed += block->m_nSize + kDesc;
    ++m_nBlocksUsed;
    if (id != -1) {
        m_pMemUsedPerId[id] += int32_t(block->m_nSize + kDesc);
        ++m_pBlocksUsedPerId[id];
    }
}

MEM_NO_ASAN void CMemoryHeap::RegisterFree(HeapBlockDesc* block) {
    m_nMemoryUsed -= block->m_nSize + kDesc;
    --m_nBlocksUsed;
    int id = block->m_nMemId;
    if (Counted(id)) {
        m_pMemUsedPerId[id] -= int32_t(block->m_nSize + kDesc);
        --m_pBlocksUsedPerId[id];
    }
}

// Changes the figures only, with bytes taken as given and no descriptor added. The matching
// RegisterExternalFree needs the same id and bytes for the counts to balance.
void CMemoryHeap::RegisterExternalMalloc(int id, uint32_t bytes) {
    m_nMemoryUsed += bytes;
    ++m_nBlocksUsed;
    if (Counted(id)) {
        m_pMemUsedPerId[id] += int32_t(bytes);
        ++m_pBlocksUsedPerId[id];
    }
}

void CMemoryHeap::RegisterExternalFree(int id, uint32_t bytes) {
    m_nMemoryUsed -= bytes;
    --m_nBlocksUsed;
    if (Counted(id)) {
        m_pMemUsedPerId[id] -= int32_t(bytes);
        --m_pBlocksUsedPerId[id];
    }
}

// ---- blocks ------------------------------------------------------------------

MEM_NO_ASAN void CMemoryHeap::InsertFree(HeapFreeBlockDesc* block) {
    // In front of the first free block of equal or larger size.
    m_freeHead.FindSmallestFreeBlock(block->m_nSize)->m_pPrevFree->InsertHeapFreeBlock(block);
    MEM_POISON(block, kDesc + block->m_nSize);
}

// Block must have id 0 and not be listed yet. One step each way is enough, since two free blocks
// never stay adjacent. Neighbours are unlinked before the size changes, as the list is sorted by
// it. Free neighbours of 64 and 128 bytes around a block of 32 give 64 + 32 + 32 + 32 + 128 = 288.
// The result may start at the previous block.
MEM_NO_ASAN HeapFreeBlockDesc* CMemoryHeap::AppendFreeBlocks(HeapFreeBlockDesc* block) {
    HeapBlockDesc* next = block->Next();
    if (next->m_nMemId == 0) {
        AsFree(next)->RemoveHeapFreeBlock();
        next = next->Next();
    }
    HeapBlockDesc* previous = block->m_pPrevious;
    if (previous && previous->m_nMemId == 0) {
        AsFree(previous)->RemoveHeapFreeBlock();
        block = AsFree(previous);
    }
    block->m_nSize = Distance(block, next) - kDesc;
    next->m_pPrevious = block;
    return block;
}

MEM_NO_ASAN void CMemoryHeap::FillInBlockData(HeapBlockDesc* block, HeapBlockDesc* next, uint32_t size) {
    block->m_nSize = size;
    block->m_nPtrSlot = -1;
    block->m_nReserved = 0;
    auto* rest = reinterpret_cast<HeapFreeBlockDesc*>(block->Data() + size);
    // Splits only if the remainder holds a descriptor and at least 32 data bytes, room enough for
    // the list links. Taking 96 of 256 bytes leaves a free block of 128; taking 224 leaves just a
    // descriptor's worth, so the block keeps all 256.
    if (reinterpret_cast<uint8_t*>(rest) + kDesc < reinterpret_cast<uint8_t*>(next)) {
        // Must come before AppendFreeBlocks: it gives the block a nonzero id. With id 0 the block
        // would pass for a free neighbour of the remainder and be merged back into it.
        RegisterMalloc(block);
        rest->m_nSize = Distance(rest, next) - kDesc;
        rest->m_nMemId = 0;
        rest->m_nPtrSlot = -1;
        rest->m_nReserved = 0;
        rest->m_pPrevious = block;
        next->m_pPrevious = rest;
        InsertFree(AppendFreeBlocks(rest));
    } else {
        block->m_nSize = Distance(block, next) - kDesc;
        next->m_pPrevious = block;
        RegisterMalloc(block);
    }
    MEM_UNPOISON(block->Data(), block->m_nSize);
}

MEM_NO_ASAN void* CMemoryHeap::TryMalloc(uint32_t rounded) {
    HeapFreeBlockDesc* block = m_freeHead.FindSmallestFreeBlock(rounded);
    if (block == &m_freeTail) return nullptr;
    // Unlinked first, because FillInBlockData changes the size by which the list is ordered.
    block->RemoveHeapFreeBlock();
    FillInBlockData(block, block->Next(), rounded);
    return block->Data();
}

void* CMemoryHeap::HeapMalloc(size_t size) {
    if (!m_pStart || size == 0 || size > kMaxRequest) return nullptr;
    uint32_t rounded = Round32(size);
    if (void* data = TryMalloc(rounded)) return data;
    if (!m_pMakeRoom) return nullptr;

    // Make room and try again. The attempts are counted over the whole
    // allocation, nested allocations of the clean-up included, and bounded.
    ++m_nMallocDepth;
    void* data = nullptr;
    while (!data && m_nFailedAttempts < kMaxMallocAttempts) {
        m_pMakeRoom(*this, rounded, ++m_nFailedAttempts);
        data = TryMalloc(rounded);
    }
    // Only the outermost call resets the count. If attempt 3 makes a nested allocation that uses
    // up 4 and 5, the outer loop goes on with 6.
    if (--m_nMallocDepth == 0) m_nFailedAttempts = 0;
    return data;
}

MEM_NO_ASAN HeapBlockDesc* CMemoryHeap::UsedBlockOf(void* pointer) const {
    if (!IsHeapMemory(pointer)) return nullptr;
    if (Distance(m_pStart, pointer) % kDesc) return nullptr;
    HeapBlockDesc* block = HeapBlockDesc::FromData(pointer);
    // The comparison with m_pStart comes before the id is read: a pointer equal to m_pStart would
    // put its descriptor 32 bytes in front of the area.
    if (block < m_pStart || block->m_nMemId == 0 || block == m_pEnd) return nullptr;
    return block;
}

MEM_NO_ASAN uint32_t CMemoryHeap::GetBlockSize(void* pointer) const {
    HeapBlockDesc* block = UsedBlockOf(pointer);
    return block ? block->m_nSize : 0;
}

MEM_NO_ASAN void CMemoryHeap::HeapFree(void* pointer) {
    if (!pointer) return;
    // Pointers the heap never gave out, and blocks already free, are ignored
    // rather than let them corrupt the lists.
    HeapBlockDesc* block = UsedBlockOf(pointer);
    if (!block) return;
    // Has to precede clearing the id, which tells it whose count to reduce.
    RegisterFree(block);
    block->m_nMemId = 0;
    InsertFree(AppendFreeBlocks(AsFree(block)));
}

MEM_NO_ASAN void* CMemoryHeap::Realloc(void* pointer, size_t size) {
    if (!pointer) return Malloc(size);
    // The old block stays allocated when null is returned here.
    if (size == 0 || size > kMaxRequest) return nullptr;

    if (m_common.IsCommonMemory(pointer)) {
        uint32_t itemSize = m_common.GetAllocator()->GetItemSize(pointer);
        if (!itemSize) return nullptr;
        void* moved = nullptr;
        if (m_nCommonSizeLimit >= 0 && size <= size_t(m_nCommonSizeLimit)) moved = m_common.Malloc(size);
        if (!moved) moved = Malloc(size);
        if (!moved) return nullptr;
        std::memcpy(moved, pointer, itemSize < size ? itemSize : size);
        m_common.Free(pointer);
        return moved;
    }

    HeapBlockDesc* block = UsedBlockOf(pointer);
    if (!block) return nullptr;
    uint32_t rounded = Round32(size);
    int savedId = m_nMemId;
    // The resized block is registered under the id it already had, not the caller's current one.
    m_nMemId = block->m_nMemId;
    void* result = pointer;
    if (rounded <= block->m_nSize) {
        // Shrink in place: the tail becomes free and merges with what follows.
        HeapBlockDesc* next = block->Next();
        // Uncounted at the old size, then counted again by FillInBlockData. Shrinking 256 to 96
        // subtracts 288 and adds 128.
        RegisterFree(block);
        FillInBlockData(block, next, rounded);
    } else {
        // Never grows in place.
        result = Malloc(size);
        if (result) {
            // The whole old block fits: its size is a multiple of 32 below rounded, hence also
            // below size. If Malloc failed, the old block is kept.
            std::memcpy(result, pointer, block->m_nSize);
            Free(pointer);
        }
    }
    m_nMemId = savedId;
    return result;
}

// ---- compaction --------------------------------------------------------------

MEM_NO_ASAN HeapFreeBlockDesc* CMemoryHeap::WhereShouldMemoryMove(HeapBlockDesc* block) {
    uint32_t size = block->m_nSize;
    HeapBlockDesc* next = block->Next();
    if (next == m_pEnd) return nullptr;
    // Room is the free block that would arise if this one left, merged with its free neighbours.
    // For 64 bytes beside a free 96 it is 64 + 32 + 96 = 192.
    uint32_t room = size;
    if (next->m_nMemId == 0) room += kDesc + next->m_nSize;
    HeapBlockDesc* previous = block->m_pPrevious;
    if (previous && previous->m_nMemId == 0) room += kDesc + previous->m_nSize;
    if (room == size) return nullptr;
    HeapFreeBlockDesc* target = m_freeHead.FindSmallestFreeBlock(size);
    // A move must open a larger gap than it fills: with room 192 the target has to be smaller than
    // 160.
    if (target == &m_freeTail || target->m_nSize >= room - kDesc) return nullptr;
    // Close fit also limits the surplus. For 64 bytes the target must be below 32 + 80 = 112, so
    // 64 or 96 will do.
    if (m_bCloseFit && !(float(target->m_nSize) < float(kDesc) + 1.25f * float(size))) return nullptr;
    return target;
}

MEM_NO_ASAN void* CMemoryHeap::MoveHeapBlock(HeapFreeBlockDesc* target, HeapBlockDesc* block) {
    uint32_t size = block->m_nSize;
    int savedId = m_nMemId;
    m_nMemId = block->m_nMemId;
    target->RemoveHeapFreeBlock();
    FillInBlockData(target, target->Next(), size);
    std::memmove(target->Data(), block->Data(), size);
    // Copied after FillInBlockData, which resets the slot to -1.
    target->m_nPtrSlot = block->m_nPtrSlot;
    block->m_nPtrSlot = -1;
    Free(block->Data());
    m_nMemId = savedId;
    return target->Data();
}

// Pool items, pointers outside the heap and blocks not worth moving come back unchanged. After a
// move the old address is free, so callers must go on with the result.
void* CMemoryHeap::MoveMemory(void* pointer) {
    if (!IsHeapMemory(pointer) || m_common.IsCommonMemory(pointer)) return pointer;
    HeapBlockDesc* block = UsedBlockOf(pointer);
    if (!block) return pointer;
    HeapFreeBlockDesc* target = WhereShouldMemoryMove(block);
    return target ? MoveHeapBlock(target, block) : pointer;
}

// ---- checking ----------------------------------------------------------------

MEM_NO_ASAN bool CMemoryHeap::IntegrityCheck() const {
    if (!m_pStart) return true;
    // Free list: sorted by size, every member free.
    uint32_t freeInList = 0;
    uint32_t lastSize = 0;
    const HeapFreeBlockDesc* previousFree = &m_freeHead;
    for (const HeapFreeBlockDesc* f = m_freeHead.m_pNextFree; f != &m_freeTail; f = f->m_pNextFree) {
        if (!f || f->m_pPrevFree != previousFree || f->m_nMemId != 0 || f->m_nSize < lastSize) return false;
        // Each block takes at least a descriptor, so a longer list must contain a loop.
        if (++freeInList > m_nAreaSize / kDesc) return false;
        lastSize = f->m_nSize;
        previousFree = f;
    }
    if (m_freeTail.m_pPrevFree != previousFree) return false;

    // Blocks forwards by size: back to back up to the end, no two free in a
    // row, previous links matching, the used figures adding up.
    uint32_t freeBlocks = 0, usedBlocks = 0, usedBytes = 0;
    HeapBlockDesc* previous = nullptr;
    HeapBlockDesc* block = m_pStart;
    while (block != m_pEnd) {
        // The range is tested before the descriptor is read, so a corrupt size that leads past the
        // end is caught here.
        if (block < m_pStart || block > m_pEnd || block->m_pPrevious != previous) return false;
        if (block->m_nMemId == 0) {
            if (previous && previous->m_nMemId == 0) return false;
            ++freeBlocks;
        } else {
            ++usedBlocks;
            usedBytes += block->m_nSize + kDesc;
        }
        previous = block;
        block = block->Next();
    }
    if (m_pEnd->m_pPrevious != previous || freeBlocks != freeInList) return false;
    // Not an equality, because externally registered blocks raise the totals without lying in the
    // area.
    if (usedBlocks > m_nBlocksUsed || usedBytes > m_nMemoryUsed) return false;

    // Backwards by the previous links.
    uint32_t count = 0;
    for (HeapBlockDesc* b = m_pEnd->m_pPrevious; b; b = b->m_pPrevious) {
        if (b < m_pStart || b >= m_pEnd || b->Next()->m_pPrevious != b) return false;
        if (++count > freeBlocks + usedBlocks) return false;
        // The backward chain may end only at the first block.
        if (!b->m_pPrevious && b != m_pStart) return false;
    }
    return count == freeBlocks + usedBlocks;
}
