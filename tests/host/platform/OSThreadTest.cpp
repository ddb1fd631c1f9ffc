/*
 * Runs the console-style thread, mutex, semaphore and clock calls on real host threads and checks
 * what a caller can observe of them. The thread tests follow progress through the shared counter
 * gSteps, which has to be zeroed before a thread is started. Progress that must happen is awaited
 * with Eventually, while short fixed sleeps give a thread the chance to do something it must not
 * do. The time tests check tick arithmetic and calendar conversion against worked values.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/OSSync.h"
#include "host/OSThread.h"

namespace {

// Waits (up to a few seconds) for a condition another thread brings about.
template <typename F>
bool Eventually(F condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the deadline, so one that already holds returns at once
    // without a sleep.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::atomic<int> gSteps{0};
std::atomic<OSThread*> gSeenSelf{nullptr};

// Counts once on each side of the suspend, so gSteps tells where the thread is: 1 while it is
// parked, 2 after it was resumed again. Returning param lets the join check that the result comes
// through.
void* CountAndSuspend(void* param) {
    gSeenSelf = OSGetCurrentThread();
    ++gSteps;
    OSSuspendThread(OSGetCurrentThread());
    ++gSteps;
    return param;
}

TEST(OSThread, CreatedSuspendedRunsOnResumeAndSuspendsItself) {
    gSteps = 0;
    // Static storage keeps the thread object and stack alive if a failed ASSERT leaves the test
    // early, and lets the lambda below name thread without capturing it.
    static OSThread thread;
    static uint8_t stack[8192];
    int token = 0;
    // The stack is passed by its high end, one past the last byte, with its size beside it.
    ASSERT_TRUE(OSCreateThread(&thread, CountAndSuspend, &token, stack + sizeof stack, sizeof stack, 16, 0));
    EXPECT_FALSE(OSCreateThread(&thread, CountAndSuspend, &token, nullptr, 0, 16, 0)) << "already live";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(gSteps, 0) << "a new thread waits for its first resume";
    EXPECT_TRUE(OSIsThreadSuspended(&thread));

    // The result is 1 for a thread suspended once, whether by its creation, as here, or by its own
    // call, as further down.
    EXPECT_EQ(OSResumeThread(&thread), 1);
    // Both halves are needed. The thread raises gSteps before it suspends itself, so a resume sent
    // on the count alone could arrive too early, and the thread would then park with nobody left
    // to wake it.
    ASSERT_TRUE(Eventually([] { return gSteps == 1 && OSIsThreadSuspended(&thread); }));
    EXPECT_EQ(gSeenSelf.load(), &thread);
    EXPECT_NE(OSGetCurrentThread(), &thread);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(gSteps, 1) << "stays suspended until resumed";

    EXPECT_EQ(OSResumeThread(&thread), 1);
    void* result = nullptr;
    ASSERT_TRUE(OSJoinThread(&thread, &result));
    EXPECT_EQ(gSteps, 2);
    EXPECT_EQ(result, &token);
    EXPECT_TRUE(OSIsThreadTerminated(&thread));
}

std::atomic<bool> gUnwound{false};
struct SetOnUnwind {
    ~SetOnUnwind() { gUnwound = true; }
};

// The loop has no way out of its own, so the guard is destroyed only if cancelling unwinds this
// stack. The sleep is the OS call at which the cancel can take hold.
void* LoopWithSleep(void*) {
    SetOnUnwind guard;
    for (;;) {
        ++gSteps;
        OSSleepMilliseconds(1);
    }
}

TEST(OSThread, CancelStopsTheThreadAtItsNextOSCall) {
    gSteps = 0;
    gUnwound = false;
    static OSThread thread;
    ASSERT_TRUE(OSCreateThread(&thread, LoopWithSleep, nullptr, nullptr, 0, 16, 0));
    OSResumeThread(&thread);
    ASSERT_TRUE(Eventually([] { return gSteps > 2; }));
    OSCancelThread(&thread);
    ASSERT_TRUE(OSJoinThread(&thread, nullptr));
    EXPECT_TRUE(gUnwound) << "the thread's objects were destroyed";
    // Taken after the join. A loop still alive would count about once a millisecond and move past
    // this value during the sleep.
    const int steps = gSteps;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(gSteps, steps);

    // A thread cancelled before it ever ran never runs.
    gSteps = 0;
    // The same OSThread can be created again because it was joined. It is cancelled without a
    // resume, and the join has to return although the thread function was never entered.
    ASSERT_TRUE(OSCreateThread(&thread, LoopWithSleep, nullptr, nullptr, 0, 16, 0));
    OSCancelThread(&thread);
    ASSERT_TRUE(OSJoinThread(&thread, nullptr));
    EXPECT_EQ(gSteps, 0);
}

TEST(OSMutex, RecursiveForTheHolderAndTryLockFailsForOthers) {
    static OSMutex mutex;
    OSInitMutex(&mutex);
    OSLockMutex(&mutex);
    EXPECT_TRUE(OSTryLockMutex(&mutex));
    EXPECT_EQ(OSGetMutexHoldCount(&mutex), 2);

    // The attempt needs another thread, since the holder itself would simply be granted one more
    // hold. If the lock is obtained it is released first, so the last unlock comes from a thread
    // without a hold in either case.
    auto tryFromOther = [] {
        bool got = false;
        std::thread([&] {
            got = OSTryLockMutex(&mutex);
            if (got) OSUnlockMutex(&mutex);
            OSUnlockMutex(&mutex);  // not the holder: ignored
        }).join();
        return got;
    };
    EXPECT_FALSE(tryFromOther());
    OSUnlockMutex(&mutex);
    EXPECT_FALSE(tryFromOther()) << "one hold left";
    // Two holds less one unlock leaves 1, which also shows that the stray unlocks from the other
    // threads took nothing away.
    EXPECT_EQ(OSGetMutexHoldCount(&mutex), 1);
    OSUnlockMutex(&mutex);
    EXPECT_TRUE(tryFromOther());
    EXPECT_EQ(OSGetMutexHoldCount(&mutex), 0);
}

TEST(OSMutex, LockWaitsForTheHolder) {
    static OSMutex mutex;
    // There is no OSInitMutex call here: a static mutex has to work as it stands.
    OSLockMutex(&mutex);
    std::atomic<bool> acquired{false};
    std::thread other([&] {
        OSLockMutex(&mutex);
        acquired = true;
        OSUnlockMutex(&mutex);
    });
    // Gives the other thread time to reach the lock. If it starts late the check below still
    // passes, so a slow machine cannot fail it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(acquired);
    OSUnlockMutex(&mutex);
    other.join();
    EXPECT_TRUE(acquired);
}

TEST(OSSemaphore, CountsAndWaits) {
    static OSSemaphore sem;
    OSInitSemaphore(&sem, 1);
    // Returns the count found before the call: 1 means that a unit was taken, 0 that there was
    // none, and the count then stays at 0 instead of going negative.
    EXPECT_EQ(OSTryWaitSemaphore(&sem), 1);
    EXPECT_EQ(OSTryWaitSemaphore(&sem), 0);
    EXPECT_EQ(OSGetSemaphoreCount(&sem), 0);

    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        OSWaitSemaphore(&sem);
        passed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(passed);
    // The count before the signal is 0. The waiter uses up the unit added here, so the count is 0
    // again after the join.
    EXPECT_EQ(OSSignalSemaphore(&sem), 0);
    waiter.join();
    EXPECT_TRUE(passed);
    EXPECT_EQ(OSGetSemaphoreCount(&sem), 0);
}

TEST(OSTime, TickClockRunsAtAQuarterOfTheBusClock) {
    // 60750 ticks a millisecond is 60.75 MHz, a quarter of 243 MHz.
    EXPECT_EQ(OS_TICKS_PER_MILLISECOND, 60750);
    EXPECT_EQ(OSMillisecondsToTicks(20), 20 * 60750);
    EXPECT_EQ(OSTicksToMilliseconds(OSSecondsToTicks(3)), 3000);
    // A microsecond is 60.75 ticks, so only multiples of 4 give a whole number: 123456 gives
    // 7499952 ticks and comes back exact.
    EXPECT_EQ(OSTicksToMicroseconds(OSMicrosecondsToTicks(123456)), 123456);

    const OSTime before = OSGetTime();
    OSSleepTicks(OSMillisecondsToTicks(20));
    const OSTime after = OSGetTime();
    EXPECT_GE(after - before, OSMillisecondsToTicks(20));
    // The upper bound is wide on purpose, as a busy host may wake a sleeper late.
    EXPECT_LT(after - before, OSMillisecondsToTicks(2000));
}

TEST(OSTime, CalendarFromTheConsoleEpoch) {
    struct Case {
        OSTime ticks;
        int year, mon, mday, hour, min, sec, wday, yday;
    };
    // Months, weekdays and days of the year count from 0, with Sunday as weekday 0. Day 59 is 29
    // February, since 31 + 28 days come before it, and its weekday is (6 + 59) % 7 = 2. The year
    // 2000 has 366 days, so the third row lands on 1 January 2001 at 01:01:01. One second before
    // the epoch must round down into 1999 and not give negative fields.
    const Case cases[] = {
        {0, 2000, 0, 1, 0, 0, 0, 6, 0},                                           // a Saturday
        {OSSecondsToTicks(59 * 86400), 2000, 1, 29, 0, 0, 0, 2, 59},              // leap day
        {OSSecondsToTicks(366 * 86400 + 3661), 2001, 0, 1, 1, 1, 1, 1, 0},
        {OSSecondsToTicks(-1), 1999, 11, 31, 23, 59, 59, 5, 364},
    };
    for (const Case& c : cases) {
        OSCalendarTime t{};
        OSTicksToCalendarTime(c.ticks, &t);
        EXPECT_EQ(t.year, c.year) << c.ticks;
        EXPECT_EQ(t.mon, c.mon) << c.ticks;
        EXPECT_EQ(t.mday, c.mday) << c.ticks;
        EXPECT_EQ(t.hour, c.hour) << c.ticks;
        EXPECT_EQ(t.min, c.min) << c.ticks;
        EXPECT_EQ(t.sec, c.sec) << c.ticks;
        EXPECT_EQ(t.wday, c.wday) << c.ticks;
        EXPECT_EQ(t.yday, c.yday) << c.ticks;
        EXPECT_EQ(OSCalendarTimeToTicks(&t), c.ticks);
    }
    // The clock reads as a date in this century, not 1970 or 2000.
    OSCalendarTime now{};
    OSTicksToCalendarTime(OSGetTime(), &now);
    EXPECT_GE(now.year, 2024);
}

}  // namespace

namespace {

// A thread still waiting on a global semaphore or mutex must not keep the
// program from exiting (the game exits with its threads still blocked).
TEST(OSSyncDeathTest, ExitWhileThreadsWaitOnGlobals) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process. Its sleep lets both detached threads block first, and
    // std::exit then runs the static destructors while they still wait.
    EXPECT_EXIT(
        {
            static OSSemaphore sem;
            static OSMutex mutex;
            OSLockMutex(&mutex);
            std::thread([] { OSWaitSemaphore(&sem); }).detach();
            std::thread([] { OSLockMutex(&mutex); }).detach();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
