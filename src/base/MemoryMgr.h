#pragma once
// The memory manager: every allocation of the program goes through five heaps
// chosen by the current memory id, the small integer that callers push on
// gMainHeap around a group of allocations. Blocks from MemoryMgrMalloc (and
// so from the global operator new) are zero-filled.
//
//   id 35       the Lua heap (then the simple heap)
//   id 33       the action-tree heap (then the simple heap)
//   id 48       the first-bank heap (then the simple heap)
//   ids 8-17    the main heap, no fallback
//   any other   the simple heap
#include <cstddef>
#include <cstdint>

#include "base/MemoryHeap.h"

// Multiplies the two banks and every heap size. 1 keeps the console's
// figures; raise it if 64-bit objects outgrow them.
constexpr uint32_t kMemoryScale = 1;

constexpr uint32_t kMem1BankSize = 24u * 1024 * 1024 * kMemoryScale;
constexpr uint32_t kMem2BankSize = 64u * 1024 * 1024 * kMemoryScale;
constexpr uint32_t kMem2Budget = 0x3380000u * kMemoryScale;
constexpr uint32_t kMainHeapSize = 0x2300000u * kMemoryScale;
// Twice the console's 580,000 bytes: the script state's objects hold 64-bit
// pointers and are about twice their 32-bit size. A full Lua heap still
// falls back to the simple heap.
constexpr uint32_t kLuaHeapSize = 2u * 580000u * kMemoryScale;
constexpr uint32_t kActionTreeHeapSize = 390000u * kMemoryScale;
// Every request is rounded to this before it is routed, so that pool items
// keep the alignment the host's operator new promises.
constexpr size_t kHostMinAlign = 16;

// The heaps outlive every static object: they are never destroyed.
extern CMemoryHeap& g_Mem1Heap;
extern CMemoryHeap& gMainHeap;   // its id stack holds the program's current memory id
extern CMemoryHeap& gSimpleHeap;
extern CMemoryHeap& gLuaHeap;
extern CMemoryHeap& gActionTreeHeap;

// What the higher tiers add to the manager, installed before InitMemoryMgr:
// the escalating clean-up a full main heap asks for (streaming, the game,
// cutscenes), and the script runtime's pool set-up, which must run once the
// simple heap exists and before the script heap is carved.
struct MemoryMgrHooks {
    CMemoryHeap::MakeRoomFunc makeRoom = nullptr;
    void (*beforeScriptHeap)() = nullptr;
};
void MemoryMgrSetHooks(const MemoryMgrHooks& hooks);

// Sets up the heaps; called first of all at start-up. The calling thread is
// one of the game's from then on; later calls only mark theirs.
void InitMemoryMgr();
bool IsMemoryMgrReady();

// Zero-filled; null for size 0, sizes of 2^31 and more, or no room.
void* MemoryMgrMalloc(size_t size);
// Null does nothing; the pointer's address decides the heap.
void MemoryMgrFree(void* pointer);
// Routed by the old pointer; the new bytes are not zeroed. Null (the old
// block staying) when no room can be had.
void* MemoryMgrRealloc(void* pointer, size_t size);

void* QvlMemoryMgrMalloc(size_t size, int hint);
void QvlMemoryMgrFree(void* pointer);
// Not zeroed; the raw block's address is kept in the 8 bytes below the
// result. QvlFreeAlign gives the block back.
void* QvlMallocAlign(size_t size, size_t alignment);
void QvlFreeAlign(void* pointer);

// First-bank blocks for the drivers; not zeroed.
void* MemOneMalloc(size_t size);
bool MemOneFree(void* pointer);
void* MemOneTwoMalloc(size_t size);
void MemOneTwoFree(void* pointer);

// The global operators' entry points (zero-filled; alignment 0 for the
// default). A failed allocation stops the program unless nothrow is set.
// The heaps serve only the game's threads: the one that called
// InitMemoryMgr and those started by OSCreateThread. Every other thread (a
// driver's or library's, or the host's own) gets blocks from the system, as
// everything does before the manager is up; each block goes back to the
// allocator that made it, whichever thread frees it.
void* MemoryMgrNew(size_t size, size_t alignment, bool nothrow);
void MemoryMgrDelete(void* pointer, size_t alignment);
// What they do in a build without the sanitizers, whose operators give the
// sanitizers system blocks instead; here in every build, for the tests.
void* MemoryMgrHeapNew(size_t size, size_t alignment, bool nothrow);
void MemoryMgrHeapDelete(void* pointer, size_t alignment);

// Pushes an id on the main heap for the lifetime of the object.
class CMemIdScope {
public:
    explicit CMemIdScope(int id) { gMainHeap.PushMemId(id); }
    ~CMemIdScope() { gMainHeap.PopMemId(); }
    CMemIdScope(const CMemIdScope&) = delete;
    CMemIdScope& operator=(const CMemIdScope&) = delete;
};
