#pragma once
// Address-sanitizer hooks for the memory manager's own free memory. The
// allocator code that walks poisoned headers and free items is compiled
// without address checks (MEM_NO_ASAN); user code touching them is caught.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MEM_NO_ASAN __attribute__((no_sanitize("address")))
#define MEM_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define MEM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define MEM_NO_ASAN
#define MEM_POISON(p, n) ((void)(p), (void)(n))
#define MEM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
