#pragma once
// The time the GPU library's backend spends drawing, copying and clearing,
// summed with the machine's monotonic clock while timing is on (frame-rate
// runs); off, each draw pays one relaxed load.
#include <atomic>
#include <cstdint>

void GXHostSetTiming(bool on);
// Nanoseconds summed since timing was last switched on.
int64_t GXHostTimeNs();

namespace gx {

extern std::atomic<bool> g_timing;

// Adds the time of one backend call while timing is on.
class RasterTimer {
public:
    RasterTimer() {
        if (g_timing.load(std::memory_order_relaxed)) m_start = Now();
    }
    ~RasterTimer() {
        if (m_start >= 0) Add(Now() - m_start);
    }
    RasterTimer(const RasterTimer&) = delete;
    RasterTimer& operator=(const RasterTimer&) = delete;

private:
    static int64_t Now();
    static void Add(int64_t ns);
    int64_t m_start = -1;
};

}  // namespace gx
