// The program-wide allocation operators: every form goes through the memory
// manager under the current memory id and gives zero-filled memory.
#include <cstddef>
#include <new>

#include "base/MemoryMgr.h"

namespace {
// std::align_val_t is a scoped enum and does not convert to size_t by itself.
size_t Align(std::align_val_t alignment) { return static_cast<size_t>(alignment); }
}  // namespace

// Forms that receive no alignment pass 0 for it. The last argument separates the throwing forms
// (false) from the nothrow ones (true).
void* operator new(std::size_t size) { return MemoryMgrNew(size, 0, false); }
void* operator new[](std::size_t size) { return MemoryMgrNew(size, 0, false); }
// Being noexcept, this form must report failure as a null pointer; an exception leaving it would
// end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return MemoryMgrNew(size, 0, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return MemoryMgrNew(size, 0, true); }
// Chosen by the language for over-aligned types: one declared alignas(64) arrives here with
// alignment 64.
void* operator new(std::size_t size, std::align_val_t alignment) { return MemoryMgrNew(size, Align(alignment), false); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return MemoryMgrNew(size, Align(alignment), false);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return MemoryMgrNew(size, Align(alignment), true);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return MemoryMgrNew(size, Align(alignment), true);
}

// Deleting a null pointer is legal C++ and may reach this call, so MemoryMgrDelete has to accept
// null.
void operator delete(void* pointer) noexcept { MemoryMgrDelete(pointer, 0); }
void operator delete[](void* pointer) noexcept { MemoryMgrDelete(pointer, 0); }
// The size the compiler supplies is dropped, so sized and unsized deletes end in the same call.
void operator delete(void* pointer, std::size_t) noexcept { MemoryMgrDelete(pointer, 0); }
void operator delete[](void* pointer, std::size_t) noexcept { MemoryMgrDelete(pointer, 0); }
// A nothrow new expression calls this form when the constructor throws, to give the block back.
void operator delete(void* pointer, const std::nothrow_t&) noexcept { MemoryMgrDelete(pointer, 0); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { MemoryMgrDelete(pointer, 0); }
// The alignment must be the one the block was allocated with; delete expressions pass that of the
// type.
void operator delete(void* pointer, std::align_val_t alignment) noexcept { MemoryMgrDelete(pointer, Align(alignment)); }
void operator delete[](void* pointer, std::align_val_t alignment) noexcept {
    MemoryMgrDelete(pointer, Align(alignment));
}
void operator delete(void* pointer, std::size_t, std::align_val_t alignment) noexcept {
    MemoryMgrDelete(pointer, Align(alignment));
}
void operator delete[](void* pointer, std::size_t, std::align_val_t alignment) noexcept {
    MemoryMgrDelete(pointer, Align(alignment));
}
void operator delete(void* pointer, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    MemoryMgrDelete(pointer, Align(alignment));
}
void operator delete[](void* pointer, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    MemoryMgrDelete(pointer, Align(alignment));
}
