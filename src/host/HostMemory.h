#pragma once
// Host-side buffers that live outside the game's memory manager: pictures
// the host keeps for screenshots and the window, and the software GPU's
// working memory (frame buffer, vertex and triangle buffers, decoded
// textures). None of it may take room from the console's heap budgets, nor
// fail when the game has filled them.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace platform {

// bytes from the system allocator, aligned to alignment (a power of two),
// or null when the system has no memory left. Released with HostFree.
void* HostAlloc(size_t bytes, size_t alignment = alignof(std::max_align_t)) noexcept;
void HostFree(void* p) noexcept;

// Gives the whole pages inside [p, p + bytes) back to the system; p must be
// memory the program allocated (private, anonymous) and already all zero,
// as it reads after: the pages take no room until they are written again.
void ReleaseZeroPages(void* p, size_t bytes) noexcept;

// Tests: every host allocation of at least bytes fails from now on (0: none
// does), so that callers' out-of-memory paths can be exercised.
void HostMemoryFailFrom(size_t bytes);

template <typename T>
struct HostAllocator {
    using value_type = T;
    HostAllocator() = default;
    template <typename U>
    HostAllocator(const HostAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        constexpr size_t kAlign = alignof(T) > alignof(std::max_align_t) ? alignof(T) : alignof(std::max_align_t);
        void* p = HostAlloc(n * sizeof(T), kAlign);
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { HostFree(p); }
    template <typename U>
    bool operator==(const HostAllocator<U>&) const {
        return true;
    }
};

template <typename T>
using HostVector = std::vector<T, HostAllocator<T>>;

struct HostDeleter {
    void operator()(void* p) const noexcept { HostFree(p); }
};

// An array of trivial T from host memory (left uninitialized), or null.
template <typename T>
using HostArray = std::unique_ptr<T[], HostDeleter>;

template <typename T>
HostArray<T> MakeHostArray(size_t n, size_t alignment = alignof(T)) noexcept {
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
    if (n > static_cast<size_t>(-1) / sizeof(T)) return nullptr;
    return HostArray<T>(static_cast<T*>(HostAlloc(n * sizeof(T), alignment)));
}

}  // namespace platform
