#include "host/HostMemory.h"

#include <atomic>
#include <cstdlib>

namespace platform {

namespace {
std::atomic<size_t> gFailFrom{0};
}  // namespace

void* HostAlloc(size_t bytes, size_t alignment) noexcept {
    const size_t failFrom = gFailFrom.load(std::memory_order_relaxed);
    if (failFrom != 0 && bytes >= failFrom) return nullptr;
    if (bytes == 0) bytes = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(bytes);
    void* p = nullptr;
    return posix_memalign(&p, alignment, bytes) == 0 ? p : nullptr;
}

void HostFree(void* p) noexcept { std::free(p); }

void HostMemoryFailFrom(size_t bytes) { gFailFrom.store(bytes, std::memory_order_relaxed); }

}  // namespace platform
