#pragma once
// What the processor offers the software rasterizer, found once: the wider
// vector units its pixel, set-up and vertex loops may use, and the
// cache-line instructions of its fetch and flush helpers. Every check of
// the processor is made here; the loops read the answers.
namespace gx {

struct CpuFeatures {
    bool avx2 = false;        // 256-bit integer vectors (with the OS saving their registers)
    bool avx512 = false;      // 512-bit vectors, F and BW (AVX2 too)
    bool prefetchw = false;   // fetching a line with the right to write it
    bool clflushopt = false;  // flushing a line without ordering against other flushes
};

// Asks the processor (CPUID); the same answers on every call.
CpuFeatures DetectCpuFeatures();

// The answers of the first call, kept for the program's run.
inline const CpuFeatures& Cpu() {
    static const CpuFeatures features = DetectCpuFeatures();
    return features;
}

}  // namespace gx
