/*
 * Hands out 16-byte aligned blocks, each behind a header that records its size, from a caller's
 * pool or, with no pool set, from host memory. Alloc takes the first free block that fits and
 * splits it when enough is left over. Free reads the size back from the header, then returns the
 * block to the address-ordered list or to the host. Both keep the usage counters in step, and
 * nothing here takes a lock.
 */
#include "host/audio/KitMemory.h"

#include "host/HostMemory.h"

namespace audiokit {

namespace {
constexpr size_t kAlign = 16;
constexpr size_t kHeader = 16;
// Rounds up to a multiple of 16: 20 gives 32, and 32 stays 32.
size_t RoundUp(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }
}  // namespace

// A block's header, in front of its bytes: its whole size (header
// included) and, while free, the next free block.
struct KitMemory::Block {
    size_t size;
    Block* next;
};
static_assert(sizeof(void*) * 2 <= kHeader);

void KitMemory::SetPool(void* pool, size_t size) {
    m_free = nullptr;
    m_pool = nullptr;
    m_poolSize = 0;
    if (pool == nullptr || size < kHeader * 2) return;
    // The pool's first aligned byte on.
    uint8_t* start = reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(pool)));
    const size_t lost = static_cast<size_t>(start - static_cast<uint8_t*>(pool));
    m_pool = start;
    // Rounded down so that block sizes stay multiples of 16, which keeps each header split off
    // later aligned.
    m_poolSize = (size - lost) & ~(kAlign - 1);
    m_free = reinterpret_cast<Block*>(m_pool);
    m_free->size = m_poolSize;
    m_free->next = nullptr;
}

void* KitMemory::Alloc(size_t bytes) {
    // The upper limit keeps the rounding and the header from wrapping need round to a small size.
    if (bytes == 0 || bytes > (size_t(1) << 40)) return nullptr;
    const size_t need = RoundUp(bytes) + kHeader;
    uint8_t* user = nullptr;
    if (m_pool == nullptr) {
        auto* b = static_cast<Block*>(platform::HostAlloc(need, kAlign));
        if (b == nullptr) return nullptr;
        b->size = need;
        user = reinterpret_cast<uint8_t*>(b) + kHeader;
    } else {
        Block** link = &m_free;
        while (*link != nullptr && (*link)->size < need) link = &(*link)->next;
        if (*link == nullptr) return nullptr;
        Block* b = *link;
        // With 64 free, Alloc(20) needs 48; the 16 left could hold only a header, so the whole
        // block goes out and counts as 48 bytes in use.
        if (b->size - need >= kHeader * 2) {
            // The rest stays free, in the same place of the list.
            auto* rest = reinterpret_cast<Block*>(reinterpret_cast<uint8_t*>(b) + need);
            rest->size = b->size - need;
            rest->next = b->next;
            *link = rest;
            b->size = need;
        } else {
            *link = b->next;
        }
        user = reinterpret_cast<uint8_t*>(b) + kHeader;
    }
    const auto* b = reinterpret_cast<const Block*>(user - kHeader);
    m_inUse += b->size - kHeader;
    m_overhead += kHeader;
    if (m_inUse + m_overhead > m_peak) m_peak = m_inUse + m_overhead;
    return user;
}

void KitMemory::Free(void* p) {
    if (p == nullptr) return;
    auto* b = reinterpret_cast<Block*>(static_cast<uint8_t*>(p) - kHeader);
    // Read before the block is released or merged, while its size is still the one Alloc counted.
    m_inUse -= b->size - kHeader;
    m_overhead -= kHeader;
    const auto* at = reinterpret_cast<const uint8_t*>(b);
    if (m_pool == nullptr || at < m_pool || at >= m_pool + m_poolSize) {
        platform::HostFree(b);
        return;
    }
    // Into the address-ordered list, merged with the free neighbours.
    Block* prev = nullptr;
    Block* next = m_free;
    while (next != nullptr && next < b) {
        prev = next;
        next = next->next;
    }
    b->next = next;
    // The following neighbour goes first, so that a merge into prev below takes the combined size
    // and the right next link.
    if (next != nullptr && reinterpret_cast<uint8_t*>(b) + b->size == reinterpret_cast<uint8_t*>(next)) {
        b->size += next->size;
        b->next = next->next;
    }
    if (prev != nullptr && reinterpret_cast<uint8_t*>(prev) + prev->size == reinterpret_cast<uint8_t*>(b)) {
        prev->size += b->size;
        prev->next = b->next;
    } else if (prev != nullptr) {
        prev->next = b;
    } else {
        m_free = b;
    }
}

}  // namespace audiokit
