/*
 * Fills a CpuFeatures record from compiler checks and CPUID bits, leaving every field false on
 * processors other than x86.
 */
#include "host/gx/sw/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace gx {

CpuFeatures DetectCpuFeatures() {
    CpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
    // The compiler's checks include whether the OS saves the wide registers.
    __builtin_cpu_init();
    f.avx2 = __builtin_cpu_supports("avx2");
    f.avx512 = f.avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#endif
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    // A zero result from the CPUID helper means the leaf is unsupported; the && then skips the
    // register, so the feature reads as absent.
    f.prefetchw = __get_cpuid(0x80000001u, &a, &b, &c, &d) && ((c >> 8) & 1u);
    f.clflushopt = __get_cpuid_count(7, 0, &a, &b, &c, &d) && ((b >> 23) & 1u);
#endif
    return f;
}

}  // namespace gx
