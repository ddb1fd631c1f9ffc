#include "host/gx/GXTiming.h"

#include <chrono>

namespace gx {

std::atomic<bool> g_timing{false};

namespace {
std::atomic<int64_t> gTotalNs{0};
}  // namespace

int64_t RasterTimer::Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void RasterTimer::Add(int64_t ns) { gTotalNs.fetch_add(ns, std::memory_order_relaxed); }

}  // namespace gx

void GXHostSetTiming(bool on) {
    if (on) gx::gTotalNs.store(0);
    gx::g_timing.store(on);
}

int64_t GXHostTimeNs() { return gx::gTotalNs.load(); }
