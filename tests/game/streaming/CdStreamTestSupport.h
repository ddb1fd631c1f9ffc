#pragma once
// A disc for the disc-reader thread: an image in memory that a test can make
// fail, hold back or count, and a guard that ends a test that waits too long
// rather than let it hang.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "game/streaming/CdStream.h"

struct FakeDisc {
    static inline std::mutex guard;
    static inline std::vector<uint8_t> image;
    static inline std::atomic<int> failuresLeft{0};  // -1: every read fails
    static inline std::atomic<int> reads{0};
    static inline std::atomic<bool> hold{false};  // a read waits while set
    static inline std::atomic<bool> holding{false};

    static int Read(void* buffer, unsigned int sectors, unsigned int position) {
        ++reads;
        while (hold) {
            holding = true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        holding = false;
        int fail = failuresLeft.load();
        while (fail != 0) {
            if (fail < 0) return -1;
            if (failuresLeft.compare_exchange_weak(fail, fail - 1)) return -1;
        }
        std::lock_guard<std::mutex> lock(guard);
        const size_t begin = size_t(position) * 2048;
        const size_t length = size_t(sectors) * 2048;
        if (begin >= image.size()) return 0;
        const size_t got = std::min(length, image.size() - begin);
        std::memcpy(buffer, image.data() + begin, got);
        return static_cast<int>(got);
    }

    // The reader reads from an image of n sectors, sector i filled with i.
    static void Install(unsigned sectors) {
        {
            std::lock_guard<std::mutex> lock(guard);
            image.assign(size_t(sectors) * 2048, 0);
            for (unsigned i = 0; i < sectors; ++i) std::memset(image.data() + size_t(i) * 2048, int(i & 0xFF), 2048);
        }
        failuresLeft = 0;
        reads = 0;
        hold = false;
        CdStreamInit(5);
        CdStreamSetReader(Read);
    }
};

// Runs body on its own thread; a body still running after the limit ends the
// program with a message (a hung reader must fail the test, not the CI).
inline void WithinSeconds(int seconds, const std::function<void()>& body) {
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    std::thread worker([&] {
        body();
        std::lock_guard<std::mutex> lock(m);
        finished = true;
        done.notify_one();
    });
    std::unique_lock<std::mutex> lock(m);
    if (!done.wait_for(lock, std::chrono::seconds(seconds), [&] { return finished; })) {
        std::fprintf(stderr, "test did not finish within %d s: the disc reader hangs\n", seconds);
        std::_Exit(3);
    }
    lock.unlock();
    worker.join();
}

// Waits (up to two seconds) until pred holds.
inline bool Eventually(const std::function<bool()>& pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return pred();
}
