#include "engine/script/LuaRealloc.h"

#include <cstdlib>
#include <cstring>

#include "base/MemoryMgr.h"

namespace {

constexpr size_t kCommonLimit = 96;
constinit CommonSize gLuaCommonBlock;

// Before the memory manager runs (tools, engine tests) the system allocator
// serves. A block taken then and freed later goes to the manager, which leaves
// what no heap owns alone: a leak at worst, never a wrong free.
void* HeapAlloc(size_t size) {
    if (!IsMemoryMgrReady()) return std::malloc(size);
    CMemIdScope id(35);
    return MemoryMgrMalloc(size);
}

void HeapFree(void* block) {
    if (!IsMemoryMgrReady()) {
        std::free(block);
        return;
    }
    CMemIdScope id(35);
    MemoryMgrFree(block);
}

void* Alloc(size_t size) {
    if (size <= kCommonLimit && gLuaCommonBlock.IsInited()) {
        if (void* block = gLuaCommonBlock.Malloc(size)) return block;
    }
    return HeapAlloc(size);
}

}  // namespace

void LuaReallocInit() {
    if (!gLuaCommonBlock.IsInited()) gLuaCommonBlock.Init("LuaCommonBlock", {1024, 307200, 4, 96, 4, nullptr});
}

bool LuaIsCommonBlock(const void* block) { return gLuaCommonBlock.IsCommonMemory(block); }

void LuaFree(void* block, size_t) {
    if (block == nullptr) return;
    if (gLuaCommonBlock.IsCommonMemory(block)) {
        gLuaCommonBlock.Free(block);
        return;
    }
    HeapFree(block);
}

void* LuaRealloc(void* block, size_t oldSize, size_t newSize) {
    if (block == nullptr || oldSize == 0) return newSize != 0 ? Alloc(newSize) : nullptr;
    if (newSize == 0) {
        LuaFree(block, oldSize);
        return nullptr;
    }
    if (oldSize == newSize) return block;
    void* moved = Alloc(newSize);
    if (moved == nullptr) return newSize < oldSize ? block : nullptr;
    std::memcpy(moved, block, oldSize < newSize ? oldSize : newSize);
    LuaFree(block, oldSize);
    return moved;
}
