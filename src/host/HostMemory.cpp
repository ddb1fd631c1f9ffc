/*
 * Serves buffers from the system allocator, with malloc and posix_memalign blocks both going back
 * through std::free, and returns whole zero pages of live buffers to the system.
 */
#include "host/HostMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {
std::atomic<size_t> gFailFrom{0};
}  // namespace

void* HostAlloc(size_t bytes, size_t alignment) noexcept {
    const size_t failFrom = gFailFrom.load(std::memory_order_relaxed);
    if (failFrom != 0 && bytes >= failFrom) return nullptr;
    // malloc(0) may return null, which callers would take for memory running out.
    if (bytes == 0) bytes = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(bytes);
    void* p = nullptr;
    return posix_memalign(&p, alignment, bytes) == 0 ? p : nullptr;
}

void HostFree(void* p) noexcept { std::free(p); }

void ReleaseZeroPages(void* p, size_t bytes) noexcept {
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096);
    // Rounds start up and end down: with 4096-byte pages, 0x3000 bytes at 0x1100 release 0x2000 to
    // 0x4000.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
    // Advice only: where it is not taken the pages stay, zero as they are.
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

void HostMemoryFailFrom(size_t bytes) { gFailFrom.store(bytes, std::memory_order_relaxed); }

}  // namespace platform
