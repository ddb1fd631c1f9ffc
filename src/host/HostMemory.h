#pragma once
// Host-side buffers that live outside the game's memory manager: pictures
// the host keeps for screenshots and the window must not take room from the
// console's heap budgets (nor fail when the game has filled them).
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

namespace platform {

template <typename T>
struct HostAllocator {
    using value_type = T;
    HostAllocator() = default;
    template <typename U>
    HostAllocator(const HostAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        void* p = std::malloc(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <typename U>
    bool operator==(const HostAllocator<U>&) const {
        return true;
    }
};

template <typename T>
using HostVector = std::vector<T, HostAllocator<T>>;

}  // namespace platform
