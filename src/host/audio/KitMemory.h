#pragma once
// The kit's memory: sample data lives in the pool the game gives it
// (MemoryInitialize), first fit with neighbours merged on release; without a
// pool, in host memory. Counts what is in use for MemoryGetStats.
#include <cstddef>
#include <cstdint>

namespace audiokit {

class KitMemory {
public:
    // Uses the pool from now on (null: host memory). Only while nothing is
    // allocated.
    void SetPool(void* pool, size_t size);
    // 16-byte aligned bytes, or null when the pool has no room.
    void* Alloc(size_t bytes);
    void Free(void* p);
    size_t InUse() const { return m_inUse; }
    size_t Peak() const { return m_peak; }
    size_t Overhead() const { return m_overhead; }

private:
    struct Block;
    Block* m_free = nullptr;  // free blocks of the pool in address order
    uint8_t* m_pool = nullptr;
    size_t m_poolSize = 0;
    size_t m_inUse = 0;
    size_t m_peak = 0;
    size_t m_overhead = 0;
};

}  // namespace audiokit
