#pragma once
// Cache-line fetches ahead of use, written out as instructions (the
// compiler drops its prefetch built-in in some of these loops).
#include <cstddef>

#include "platform/gx/SwBackend.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace gx {

inline void Fetch(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

// Whether the processor fetches lines for writing (PREFETCHW).
inline bool CanFetchForWrite() {
#if defined(__x86_64__)
    static const bool ok = [] {
        unsigned a, b, c, d;
        return __get_cpuid(0x80000001u, &a, &b, &c, &d) && ((c >> 8) & 1u);
    }();
    return ok;
#else
    return false;
#endif
}

// A line about to be written, fetched ahead with the right to write it:
// where another core read it last, the store would otherwise wait for it.
inline void FetchForWrite(const void* p) {
#if defined(__x86_64__)
    if (CanFetchForWrite()) {
        asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
        return;
    }
#endif
    Fetch(p);
}

// Bytes of a triangle record in use with nv varyings (set-up writes and
// the band loop reads no more).
inline size_t TriBytes(int nv) { return offsetof(Tri, pl) + size_t(nv + 1) * sizeof(Tri::Plane); }

// The lines of a triangle the band loop reads: edges, bounds, depth and
// the varyings in use.
inline void PrefetchTri(const Tri& t, int nv) {
    const char* b = reinterpret_cast<const char*>(&t);
    const size_t end = TriBytes(nv);
    for (size_t o = 0; o < end; o += 64) Fetch(b + o);
}

// How many triangles ahead set-up fetches the records it will write.
constexpr size_t kTriFetchAhead = 4;

// The same lines of a record set-up is about to write.
inline void PrefetchTriForWrite(const Tri* t, int nv) {
    const char* b = reinterpret_cast<const char*>(t);
    const size_t end = TriBytes(nv);
    for (size_t o = 0; o < end; o += 64) FetchForWrite(b + o);
}

}  // namespace gx
