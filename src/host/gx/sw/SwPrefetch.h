#pragma once
// Cache-line instructions: fetches ahead of use and flushes, written out
// (the compiler drops its prefetch built-in in some of these loops).
#include <cstddef>
#include <cstdint>

#include "host/gx/sw/CpuFeatures.h"
#include "host/gx/sw/SwBackend.h"

namespace gx {

inline void Fetch(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

// A line about to be written, fetched ahead with the right to write it:
// where another core read it last, the store would otherwise wait for it.
inline void FetchForWrite(const void* p) {
#if defined(__x86_64__)
    if (Cpu().prefetchw) {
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

// Bytes a worker has read that another thread writes again next (the
// immediate-mode vertex buffer): dropped from this core's caches, so that
// the writer takes its lines from memory in a stream instead of calling
// them back from the other cores one store miss at a time.
inline void FlushLines(const uint8_t* b, const uint8_t* e) {
#if defined(__x86_64__)
    if (!Cpu().clflushopt) return;
    // One address in each line of [b, e), none outside it.
    for (const uint8_t* p = b; p < e; p += 64 - (reinterpret_cast<uintptr_t>(p) & 63))
        asm volatile("clflushopt %0" : : "m"(*p) : "memory");
#else
    (void)b, (void)e;
#endif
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
