#pragma once
// The time the GPU library's backend spends drawing, copying and clearing,
// summed with the machine's monotonic clock while timing is on (frame-rate
// runs); off, each draw pays one relaxed load.
#include <atomic>
#include <cstdint>

void GXHostSetTiming(bool on);
// Nanoseconds the drawing thread spent in the backend's calls (set-up, its
// share of the filling, waits for the workers), summed since timing was
// last switched on.
int64_t GXHostTimeNs();
// Nanoseconds the raster workers spent filling and copying, summed over the
// workers, since timing was last switched on.
int64_t GXHostWorkerTimeNs();

namespace gx {

extern std::atomic<bool> g_timing;

// Adds the time of one backend call (or, for a worker, one stretch of
// work) while timing is on.
class RasterTimer {
public:
    enum Thread : int { kDrawing = 0, kWorker = 1 };
    explicit RasterTimer(Thread thread = kDrawing) : m_thread(thread) {
        if (g_timing.load(std::memory_order_relaxed)) m_start = Now();
    }
    ~RasterTimer() {
        if (m_start >= 0) Add(m_thread, Now() - m_start);
    }
    RasterTimer(const RasterTimer&) = delete;
    RasterTimer& operator=(const RasterTimer&) = delete;

private:
    static int64_t Now();
    static void Add(Thread thread, int64_t ns);
    Thread m_thread;
    int64_t m_start = -1;
};

}  // namespace gx
