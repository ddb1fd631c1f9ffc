/*
 * Keeps two running nanosecond totals, which RasterTimer feeds through Add from its destructor and
 * the two getters at the end read back.
 */
#include "host/gx/GXTiming.h"

#include <chrono>

namespace gx {

std::atomic<bool> g_timing{false};

namespace {
std::atomic<int64_t> gTotalNs[2] = {0, 0};  // the drawing thread, the workers
}  // namespace

int64_t RasterTimer::Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void RasterTimer::Add(Thread thread, int64_t ns) { gTotalNs[thread].fetch_add(ns, std::memory_order_relaxed); }

}  // namespace gx

void GXHostSetTiming(bool on) {
    // Only switching on zeroes the totals, so they stay readable after timing is switched off.
    if (on) {
        gx::gTotalNs[0].store(0);
        gx::gTotalNs[1].store(0);
    }
    gx::g_timing.store(on);
}

int64_t GXHostTimeNs() { return gx::gTotalNs[gx::RasterTimer::kDrawing].load(); }

int64_t GXHostWorkerTimeNs() { return gx::gTotalNs[gx::RasterTimer::kWorker].load(); }
