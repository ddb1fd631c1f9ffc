#include "base/MemoryMgr.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/single_threaded.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "host/OSThread.h"
#include "host/Panic.h"

namespace {

MemoryMgrHooks sHooks;

// Storage whose object is never destroyed: frees from static destructors
// that run late must still find their heap intact.
template <class T>
union NeverDestroyed {
    T value;
    constexpr NeverDestroyed() : value() {}
    constexpr ~NeverDestroyed() {}
};

constinit NeverDestroyed<CMemoryHeap> sMem1Heap;
constinit NeverDestroyed<CMemoryHeap> sMainHeap;
constinit NeverDestroyed<CMemoryHeap> sSimpleHeap;
constinit NeverDestroyed<CMemoryHeap> sLuaHeap;
constinit NeverDestroyed<CMemoryHeap> sActionTreeHeap;

// One recursive lock for every manager call, on a single owner word: taking
// it uncontended is one compare-and-swap and letting go one store. Holds are
// short, so a waiter spins, then yields its time slice until the word is free.
class CMemoryMutex {
public:
    void Lock() {
        uintptr_t self = Self();
        // Only this thread ever writes its own token, so a relaxed load that
        // sees it means the thread holds the lock already.
        if (m_owner.load(std::memory_order_relaxed) == self) {
            ++m_nCount;
            return;
        }
        uintptr_t expected = 0;
        if (!m_owner.compare_exchange_strong(expected, self, std::memory_order_acquire, std::memory_order_relaxed))
            Wait(self);
        m_nCount = 1;
    }
    void Unlock() {
        if (--m_nCount) return;
        m_owner.store(0, std::memory_order_release);
    }
    // Takes the lock when it is free, for a hold that calls nothing that
    // could take it again; false when it is held, by this thread too.
    bool TryLockShort() {
        uintptr_t expected = 0;
        return m_owner.compare_exchange_strong(expected, Self(), std::memory_order_acquire, std::memory_order_relaxed);
    }
    void UnlockShort() { m_owner.store(0, std::memory_order_release); }

private:
    static void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }
    void Wait(uintptr_t self) {
        for (unsigned attempt = 0;; ++attempt) {
            uintptr_t expected = 0;
            if (m_owner.load(std::memory_order_relaxed) == 0 &&
                m_owner.compare_exchange_weak(expected, self, std::memory_order_acquire, std::memory_order_relaxed))
                return;
            if (attempt < 64)
                CpuRelax();
            else
                sched_yield();
        }
    }
    // A live thread's token: the address of its own thread-local byte.
    static uintptr_t Self() {
        thread_local char tTag;
        return reinterpret_cast<uintptr_t>(&tTag);
    }
    std::atomic<uintptr_t> m_owner{0};   // the holder's token, 0 when free
    int m_nCount = 0;                    // the holder's nesting depth
};

constinit CMemoryMutex g_oMemoryMutex;

// The ordinary hold, taken whatever the number of threads: a call that
// finds no room runs the game's clean-up, which may start a thread, and
// libraries start threads the game never hears of. (Uncontended it costs a
// compare-and-swap and a store, little beside a walk of a heap's free list.)
class CMemoryLock {
public:
    CMemoryLock() { g_oMemoryMutex.Lock(); }
    ~CMemoryLock() { g_oMemoryMutex.Unlock(); }
    CMemoryLock(const CMemoryLock&) = delete;
    CMemoryLock& operator=(const CMemoryLock&) = delete;
};

// A short hold of the lock for the small-block pools' common cases: nothing
// at all while the process has one thread (the pools start none, and the C
// library's flag turns false at any thread's creation, a library's too);
// false when the lock is held (the caller then takes the ordinary path,
// which waits or re-enters).
class CShortLock {
public:
    CShortLock() : m_bSingle(__libc_single_threaded), m_bHeld(m_bSingle || g_oMemoryMutex.TryLockShort()) {}
    ~CShortLock() {
        if (m_bHeld && !m_bSingle) g_oMemoryMutex.UnlockShort();
    }
    CShortLock(const CShortLock&) = delete;
    CShortLock& operator=(const CShortLock&) = delete;
    bool Held() const { return m_bHeld; }

private:
    bool m_bSingle;
    bool m_bHeld;
};

struct Bank {
    uint8_t* base = nullptr;
    size_t size = 0;
    bool Holds(const void* pointer) const {
        auto* p = static_cast<const uint8_t*>(pointer);
        return p >= base && p < base + size;
    }
};

Bank sMem1Bank;
Bank sMem2Bank;
// Set, with release, once everything is set up: frees from any thread then
// read the banks and pools. While the heaps are being set up, the thread
// doing it alone is served by them (its pools come from operator new[]).
std::atomic<bool> sReady{false};
constinit thread_local bool tSettingUp = false;

// The game's threads: the one that set the manager up and those the OS layer
// started. Their operator new is served by the heaps and counted under the
// current memory id. Any other thread (a driver's or a library's, which the
// game never hears of, and the host's own service threads) gets system
// blocks: its memory is no part of the game's budget, it must not be counted
// under the game's ids, and it must never run the game's make-room clean-up.
constinit thread_local bool tGameThread = false;

bool IsGameThread() {
    if (tGameThread) return true;
    return tGameThread = platform::IsOSCreatedThread();
}

// Whether the heaps serve this thread's operator new now.
bool HeapsServeThisThread() { return IsGameThread() && (sReady.load(std::memory_order_acquire) || tSettingUp); }

// The small-block pools of the main and simple heaps, where most frees go;
// an empty pool stands in until they exist.
constinit NeverDestroyed<BlockAllocator> sNoPool;
BlockAllocator* sMainPool = &sNoPool.value;
BlockAllocator* sSimplePool = &sNoPool.value;
// The largest request each of them serves, 0 until it exists.
size_t sMainPoolLimit = 0;
size_t sSimplePoolLimit = 0;

constexpr size_t kMaxSize = 0x80000000u;

constexpr size_t RoundUp(size_t value, size_t multiple) { return (value + multiple - 1) & ~(multiple - 1); }

bool IsMainHeapId(int id) { return id >= 8 && id <= 17; }
// Ids 33, 35 and 48 try a heap of their own first.
bool HasOwnHeap(int id) {
    unsigned fromAT = unsigned(id - 33);
    return fromAT < 16 && ((0x8005u >> fromAT) & 1);
}

// Small blocks (16 to 128 bytes, multiples of 16) are cleared by eight
// 16-byte stores whose offsets are clamped to the block's end: no branch on
// the size, which varies from call to call.
inline void Zero(void* block, size_t size) {
    auto* p = static_cast<uint8_t*>(block);
    if (size > 128) {
        std::memset(p, 0, size);
        return;
    }
    size_t last = size - 16;
#pragma GCC unroll 8
    for (size_t offset = 0; offset < 128; offset += 16) __builtin_memset(p + (offset < last ? offset : last), 0, 16);
}

Bank TakeBank(size_t size) {
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) return {};
    return {static_cast<uint8_t*>(memory), size};
}

// The simple heap serves under the program's id, made current for the call.
void* SimpleHeapMalloc(int id, size_t size) { return gSimpleHeap.MallocAs(id, size); }

// Whether a block is the heaps': in a bank, or in a small-block pool (the
// pools take their memory with operator new[], which lies outside the banks
// in the build whose operators use the system allocator). Only once the
// manager is set up, or on the thread setting it up.
bool HeapsOwn(const void* pointer) {
    return sMem1Bank.Holds(pointer) || sMem2Bank.Holds(pointer) || sMainPool->InBlockMemory(pointer) ||
           sSimplePool->InBlockMemory(pointer) || gActionTreeHeap.IsCommonMemory(pointer);
}

// The heap that owns a pointer, tested in the manager's order: the two heaps
// inside the first bank before the first bank itself.
CMemoryHeap* OwnerOf(const void* pointer) {
    // The second bank holds only the main and simple heaps.
    if (sMem2Bank.Holds(pointer)) {
        if (gMainHeap.IsHeapMemory(pointer)) return &gMainHeap;
        if (gSimpleHeap.IsHeapMemory(pointer)) return &gSimpleHeap;
    }
    if (gLuaHeap.Contains(pointer)) return &gLuaHeap;
    if (gActionTreeHeap.Contains(pointer)) return &gActionTreeHeap;
    if (g_Mem1Heap.Contains(pointer)) return &g_Mem1Heap;
    if (gMainHeap.Contains(pointer)) return &gMainHeap;
    if (gSimpleHeap.Contains(pointer)) return &gSimpleHeap;
    return nullptr;
}

}  // namespace

CMemoryHeap& g_Mem1Heap = sMem1Heap.value;
CMemoryHeap& gMainHeap = sMainHeap.value;
CMemoryHeap& gSimpleHeap = sSimpleHeap.value;
CMemoryHeap& gLuaHeap = sLuaHeap.value;
CMemoryHeap& gActionTreeHeap = sActionTreeHeap.value;

bool IsMemoryMgrReady() { return sReady.load(std::memory_order_acquire); }

void MemoryMgrSetHooks(const MemoryMgrHooks& hooks) {
    sHooks = hooks;
    if (IsMemoryMgrReady()) gMainHeap.SetMakeRoomFunc(hooks.makeRoom);
}

void InitMemoryMgr() {
    tGameThread = true;
    if (sReady.load(std::memory_order_acquire)) return;
    // Other threads may run already (the window's, the driver's): the whole
    // set-up is one hold of the lock, and the manager is ready only once it
    // is complete; until then every other thread gets system blocks.
    g_oMemoryMutex.Lock();
    if (sReady.load(std::memory_order_relaxed)) {
        g_oMemoryMutex.Unlock();
        return;
    }

    // The program owns the whole first bank.
    sMem1Bank = TakeBank(kMem1BankSize);
    if (!sMem1Bank.base || sMem1Bank.size < 32) OS_PANIC("MEM1 heap allocation error.\n");
    g_Mem1Heap.Init(sMem1Bank.base, uint32_t(sMem1Bank.size));

    sMem2Bank = TakeBank(kMem2BankSize);
    if (!sMem2Bank.base) OS_PANIC("MEM2 heap allocation error.\n");
    uint32_t remaining = uint32_t(sMem2Bank.size < kMem2Budget ? sMem2Bank.size : kMem2Budget);

    gMainHeap.Init(sMem2Bank.base, kMainHeapSize);
    gMainHeap.SetMakeRoomFunc(sHooks.makeRoom);
    remaining -= kMainHeapSize;
    // From here on this thread's operator new is served by the heaps.
    tSettingUp = true;
    {
        CMemIdScope id(8);
        gMainHeap.InitCommonBlock("MainHeapCommonBlock", 4512, {4544, 7130317, 32, 4512, 32, nullptr});
    }
    if (BlockAllocator* pool = gMainHeap.GetCommonSize().GetAllocator()) {
        sMainPool = pool;
        sMainPoolLimit = size_t(gMainHeap.GetCommonSizeLimit());
    }

    gSimpleHeap.Init(sMem2Bank.base + kMainHeapSize, remaining - 128);
    gSimpleHeap.InitCommonBlock("SimpleHeapCommonBlock", 80, {2048, 614400, 4, 80, 4, nullptr});
    if (BlockAllocator* pool = gSimpleHeap.GetCommonSize().GetAllocator()) {
        sSimplePool = pool;
        sSimplePoolLimit = size_t(gSimpleHeap.GetCommonSizeLimit());
    }

    if (sHooks.beforeScriptHeap) sHooks.beforeScriptHeap();

    {
        CMemIdScope id(35);
        void* memory = g_Mem1Heap.Malloc(kLuaHeapSize);
        if (!memory) OS_PANIC("MEM1 heap allocation error.\n");
        gLuaHeap.Init(memory, kLuaHeapSize);
        gLuaHeap.PushMemId(35);
    }
    {
        CMemIdScope id(33);
        void* memory = g_Mem1Heap.Malloc(kActionTreeHeapSize);
        if (!memory) OS_PANIC("MEM1 heap allocation error.\n");
        gActionTreeHeap.Init(memory, kActionTreeHeapSize);
        gActionTreeHeap.PushMemId(33);
        gActionTreeHeap.InitCommonBlock("ActionTreeHeapCommonBlock", 80, {1024, 122880, 4, 80, 4, nullptr});
    }
    tSettingUp = false;
    sReady.store(true, std::memory_order_release);
    g_oMemoryMutex.Unlock();
}

namespace {

// Everything but the pools' common cases, under the ordinary lock.
__attribute__((noinline)) void* MallocLocked(size_t size) {
    CMemoryLock lock;
    int id = gMainHeap.GetMemId();
    void* block = nullptr;
    if (HasOwnHeap(id)) {
        CMemoryHeap& heap = id == 35 ? gLuaHeap : id == 33 ? gActionTreeHeap : g_Mem1Heap;
        block = heap.Malloc(size);
        if (!block) block = SimpleHeapMalloc(id, size);
    } else {
        block = IsMainHeapId(id) ? gMainHeap.Malloc(size) : SimpleHeapMalloc(id, size);
    }
    if (block) Zero(block, size);
    return block;
}

// pool: the small-block pool the pointer lies in, null for none.
__attribute__((noinline)) void FreeLocked(void* pointer, BlockAllocator* pool) {
    CMemoryLock lock;
    if (pool)
        pool->Free(pointer, false);
    else if (CMemoryHeap* heap = OwnerOf(pointer))   // anything no heap owns is left alone
        heap->Free(pointer);
}

}  // namespace

// Most requests are small and go to the main or simple heap's pool, which
// calls nothing that could take the lock again: it is tried first, under a
// short hold of the lock, and everything else (a full pool included) takes
// the ordinary path. Requests the pool serves are the ones the heap would
// have handed to it.
void* MemoryMgrMalloc(size_t size) {
    if (size - 1 >= kMaxSize - 1) return nullptr;   // 0 and 2^31 on
    size = RoundUp(size, kHostMinAlign);
    int id = gMainHeap.GetMemId();
    if (!HasOwnHeap(id)) {
        bool main = IsMainHeapId(id);
        if (size <= (main ? sMainPoolLimit : sSimplePoolLimit)) {
            void* item = nullptr;
            {
                CShortLock lock;
                if (lock.Held()) item = (main ? sMainPool : sSimplePool)->Malloc(size, false);
            }
            if (item) {
                Zero(item, size);
                return item;
            }
        }
    }
    return MallocLocked(size);
}

void MemoryMgrFree(void* pointer) {
    if (!pointer) return;
    // The pools lie inside their heaps, so testing them first routes each
    // pointer as the owner search would.
    BlockAllocator* pool = sSimplePool->InBlockMemory(pointer) ? sSimplePool
                           : sMainPool->InBlockMemory(pointer) ? sMainPool
                                                               : nullptr;
    if (pool) {
        CShortLock lock;
        if (lock.Held() && pool->FreeQuick(pointer)) return;
    }
    FreeLocked(pointer, pool);
}

void* MemoryMgrRealloc(void* pointer, size_t size) {
    if (size == 0 || size >= kMaxSize) return nullptr;
    size = RoundUp(size, kHostMinAlign);
    CMemoryLock lock;
    CMemoryHeap* heap = pointer ? OwnerOf(pointer) : &gSimpleHeap;
    if (!heap) return nullptr;
    if (heap != &gSimpleHeap) return heap->Realloc(pointer, size);
    gSimpleHeap.PushMemId(gMainHeap.GetMemId());
    void* block = gSimpleHeap.Realloc(pointer, size);
    gSimpleHeap.PopMemId();
    return block;
}

void* QvlMemoryMgrMalloc(size_t size, int) { return MemoryMgrMalloc(size); }
void QvlMemoryMgrFree(void* pointer) { MemoryMgrFree(pointer); }

void* QvlMallocAlign(size_t size, size_t alignment) {
    // The raw address needs 8 bytes below the result, and the heaps give
    // 16-byte aligned blocks: smaller alignments are served as 16.
    if (alignment < kHostMinAlign) alignment = kHostMinAlign;
    if (size == 0 || (alignment & (alignment - 1)) || size >= kMaxSize || alignment >= kMaxSize - size)
        return nullptr;
    size_t total = RoundUp(size + alignment, kHostMinAlign);
    CMemoryLock lock;
    int id = gMainHeap.GetMemId();
    auto* raw = static_cast<uint8_t*>(IsMainHeapId(id) ? gMainHeap.Malloc(total) : SimpleHeapMalloc(id, total));
    if (!raw) return nullptr;
    auto* aligned = reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(raw) + 8, alignment));
    std::memcpy(aligned - 8, &raw, sizeof raw);
    return aligned;
}

void QvlFreeAlign(void* pointer) {
    if (!pointer) return;
    void* raw;
    std::memcpy(&raw, static_cast<uint8_t*>(pointer) - 8, sizeof raw);
    MemoryMgrFree(raw);
}

void* MemOneMalloc(size_t size) {
    if (size == 0 || size >= kMaxSize) return nullptr;
    CMemoryLock lock;
    if (g_Mem1Heap.GetLargestFreeBlock() <= size) return nullptr;
    return g_Mem1Heap.Malloc(size);
}

bool MemOneFree(void* pointer) {
    CMemoryLock lock;
    // The Lua and action-tree heaps lie inside the first bank but are not its
    // blocks: their pointers belong to them.
    if (!g_Mem1Heap.Contains(pointer) || gLuaHeap.Contains(pointer) || gActionTreeHeap.Contains(pointer))
        return false;
    g_Mem1Heap.Free(pointer);
    return true;
}

void* MemOneTwoMalloc(size_t size) {
    // The first-bank heap counts under its own id whatever the program's id
    // is, so id 48 is not pushed: the disc-streaming thread calls this, and a
    // push from there would race with the main thread's id stack.
    void* block = MemOneMalloc(size);
    return block ? block : MemoryMgrMalloc(size);
}

void MemOneTwoFree(void* pointer) {
    if (!MemOneFree(pointer)) MemoryMgrFree(pointer);
}

// ---- the global operators' entry points ---------------------------------------

#if defined(MARROWFEN_SANITIZE)

// The sanitizers must see every object, so blocks come from the system
// allocator; a header in front of each keeps what is needed to count it in
// the heap that would have served it.
namespace {

struct SystemBlockHeader {
    void* raw;
    uint32_t countedBytes;
    int16_t id;
    int8_t heap;   // index into Heaps(), -1 when not counted
    int8_t pad;
};
static_assert(sizeof(SystemBlockHeader) == 16);

CMemoryHeap* const* Heaps() {
    static CMemoryHeap* const heaps[] = {&g_Mem1Heap, &gMainHeap, &gSimpleHeap, &gLuaHeap, &gActionTreeHeap};
    return heaps;
}

// The heap index and counted id under which the heaps would hold a block of
// size bytes, or -1 when it would come from a small-block pool.
int CountingHeap(size_t size, int& countId) {
    int id = gMainHeap.GetMemId();
    int index;
    if (id == 35)
        index = 3;
    else if (id == 33)
        index = 4;
    else if (id == 48)
        index = 0;
    else
        index = IsMainHeapId(id) ? 1 : 2;
    CMemoryHeap* heap = Heaps()[index];
    countId = index == 1 || index == 2 ? id : heap->GetMemId();
    int limit = heap->GetCommonSizeLimit();
    if (limit >= 0 && size <= size_t(limit) && heap->GetCommonSize().IsInited()) return -1;
    return index;
}

}  // namespace

void* MemoryMgrNew(size_t size, size_t alignment, bool nothrow) {
    if (alignment < kHostMinAlign) alignment = kHostMinAlign;
    size_t bytes = size ? size : 1;
    void* raw = nullptr;
    if (bytes < kMaxSize) {
        raw = alignment == kHostMinAlign ? std::malloc(bytes + alignment)
                                         : std::aligned_alloc(alignment, RoundUp(bytes + alignment, alignment));
    }
    if (!raw) {
        if (nothrow) return nullptr;
        OS_PANIC("Out of memory: %zu bytes under memory id %d", size, gMainHeap.GetMemId());
    }
    auto* data = static_cast<uint8_t*>(raw) + alignment;
    std::memset(data, 0, bytes);
    auto* header = reinterpret_cast<SystemBlockHeader*>(data - sizeof(SystemBlockHeader));
    *header = {raw, 0, 0, -1, 0};
    if (HeapsServeThisThread()) {
        CMemoryLock lock;
        size_t routed = RoundUp(bytes, kHostMinAlign);
        int countId = 0;
        int index = CountingHeap(routed, countId);
        if (index >= 0) {
            header->heap = int8_t(index);
            header->id = int16_t(countId);
            header->countedBytes = uint32_t(RoundUp(routed, 32) + sizeof(HeapBlockDesc));
            Heaps()[index]->RegisterExternalMalloc(countId, header->countedBytes);
        }
    }
    return data;
}

void MemoryMgrDelete(void* pointer, size_t) {
    if (!pointer) return;
    auto* header = reinterpret_cast<SystemBlockHeader*>(static_cast<uint8_t*>(pointer) - sizeof(SystemBlockHeader));
    if (header->heap >= 0) {
        CMemoryLock lock;
        Heaps()[header->heap]->RegisterExternalFree(header->id, header->countedBytes);
    }
    std::free(header->raw);
}

#else

void* MemoryMgrNew(size_t size, size_t alignment, bool nothrow) {
    return MemoryMgrHeapNew(size, alignment, nothrow);
}
void MemoryMgrDelete(void* pointer, size_t alignment) { MemoryMgrHeapDelete(pointer, alignment); }

#endif

void* MemoryMgrHeapNew(size_t size, size_t alignment, bool nothrow) {
    size_t bytes = size ? size : 1;   // every new gives a distinct object
    void* block = nullptr;
    if (bytes < kMaxSize) {
        if (!HeapsServeThisThread()) {
            // Threads other than the game's, and every thread before the
            // manager is up (static constructors), get system blocks.
            if (alignment <= kHostMinAlign) {
                block = std::calloc(1, bytes);
            } else {
                block = std::aligned_alloc(alignment, RoundUp(bytes, alignment));
                if (block) std::memset(block, 0, bytes);
            }
        } else if (alignment <= kHostMinAlign) {
            block = MemoryMgrMalloc(bytes);
        } else if (alignment < kMaxSize - bytes) {
            // Over-allocate and keep the raw block's address just below.
            auto* raw = static_cast<uint8_t*>(MemoryMgrMalloc(bytes + alignment));
            if (raw) {
                auto* aligned = reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(raw) + 8, alignment));
                std::memcpy(aligned - 8, &raw, sizeof raw);
                block = aligned;
            }
        }
    }
    if (!block && !nothrow) OS_PANIC("Out of memory: %zu bytes under memory id %d", size, gMainHeap.GetMemId());
    return block;
}

void MemoryMgrHeapDelete(void* pointer, size_t alignment) {
    if (!pointer) return;
    // Every free goes back to the allocator that owns the block.
    if (!(sReady.load(std::memory_order_acquire) || tSettingUp) || !HeapsOwn(pointer)) {
        std::free(pointer);
        return;
    }
    if (alignment > kHostMinAlign) std::memcpy(&pointer, static_cast<uint8_t*>(pointer) - 8, sizeof pointer);
    MemoryMgrFree(pointer);
}
