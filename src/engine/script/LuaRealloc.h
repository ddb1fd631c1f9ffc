#pragma once
// The script runtime's allocator: small blocks from the "LuaCommonBlock" pool,
// the rest from the Lua heap (memory id 35, which falls back to the simple
// heap when full).
#include <cstddef>

// Sets up the small-block pool; called by InitMemoryMgr after the simple heap
// exists and before the Lua heap is carved.
void LuaReallocInit();

// A block of newSize bytes holding the first min(oldSize, newSize) bytes of
// block (null or oldSize 0: a new block). A block is never grown in place; a
// shrink whose new block cannot be had keeps the old one, so it never fails.
void* LuaRealloc(void* block, size_t oldSize, size_t newSize);
void LuaFree(void* block, size_t size);
// Whether a block lies in the small-block pool.
bool LuaIsCommonBlock(const void* block);
