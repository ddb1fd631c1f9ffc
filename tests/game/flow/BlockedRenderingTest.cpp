// The graphics lock and the loading-screen thread.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <thread>

#include "support/SkeletonHost.h"
#include "engine/render/BlockedRendering.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "host/OSTime.h"

namespace {

// Atomic because the loading-screen thread adds to it while the test thread reads it.
std::atomic<int> g_draws{0};
void CountingCallback() { ++g_draws; }

// Polls every 5 ms for about a second at most and returns as soon as the condition holds. The last
// check catches a condition met during the final sleep.
bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 200; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

class Blocked : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareSkeletonHost();
        g_draws = 0;
    }
    // The lock is a single shared instance, so blocks left by a failed test are cleared before the
    // next one starts.
    void TearDown() override { lock().clearBlocked("test", __LINE__); }
    static BlockedRendering& lock() { return BlockedRendering::getInstance(); }
};

// The outermost block gives the file name, which the second block does not replace. The first
// unblock takes the count from 2 to 1 and changes nothing else; the second reaches 0 and clears
// the callback and the name.
TEST_F(Blocked, NestedBlocksRunTheThreadUntilTheLastUnblock) {
    lock().setRenderCallback(CountingCallback);
    lock().setBlocked(true, "first", 1);
    lock().setBlocked(true, "second", 2);
    EXPECT_FALSE(CHomeButtonMenu::getInstance()->IsEnabled());
    EXPECT_STREQ(lock().getBlockFile(), "first");
    lock().setBlocked(false);
    EXPECT_TRUE(BlockedRendering::sm_bRunning);
    EXPECT_EQ(lock().getRenderCallback(), CountingCallback);
    // It draws through the callback every 20 ms while blocked.
    EXPECT_TRUE(WaitFor([] { return g_draws >= 3; }));

    lock().setBlocked(false);
    EXPECT_EQ(lock().getBlockCount(), 0);
    EXPECT_FALSE(BlockedRendering::sm_bRunning);
    EXPECT_EQ(lock().getRenderCallback(), nullptr);
    EXPECT_EQ(lock().getBlockFile(), nullptr);
    EXPECT_TRUE(CHomeButtonMenu::getInstance()->IsEnabled());
    // The thread suspends itself in its own time after the last unblock, so this state is waited
    // for, not read once.
    EXPECT_TRUE(WaitFor([] { return BlockedRendering::getInstance().isThreadSuspended(); }));

    // An unblock with none outstanding leaves the count at 0.
    lock().setBlocked(false);
    EXPECT_EQ(lock().getBlockCount(), 0);
}

TEST_F(Blocked, ClearBlockedEndsEveryBlockAndTheThreadCanRunAgain) {
    for (int i = 0; i < 3; ++i) lock().setBlocked(true, "test", i);
    lock().clearBlocked("test", 10);
    EXPECT_EQ(lock().getBlockCount(), 0);
    EXPECT_FALSE(BlockedRendering::sm_bRunning);
    // Stopping and starting at once must not lose the resume.
    for (int i = 0; i < 20; ++i) {
        // The callback is set again in every round because the last unblock clears it.
        lock().setRenderCallback(CountingCallback);
        lock().setBlocked(true, "again", i);
        lock().setBlocked(false, "again", i);
    }
    lock().setRenderCallback(CountingCallback);
    lock().setBlocked(true, "last", 0);
    const uint32_t passes = lock().getPassCount();
    EXPECT_TRUE(WaitFor([passes] { return BlockedRendering::getInstance().getPassCount() > passes + 2; }));
}

TEST_F(Blocked, ThreadSkipsDrawingWhileAnotherThreadHoldsTheLock) {
    // The lock is taken before the thread is started; otherwise a draw could slip in first and
    // spoil the count of 0.
    ASSERT_TRUE(lock().holdGraphics("Main.cpp", 6200));
    lock().setRenderCallback(CountingCallback);
    lock().setBlocked(true, "test", 1);
    // Passes are counted even when nothing is drawn. Three more of them prove that the thread is
    // running, so no draws means that it skipped them.
    const uint32_t passes = lock().getPassCount();
    EXPECT_TRUE(WaitFor([passes] { return BlockedRendering::getInstance().getPassCount() >= passes + 3; }));
    EXPECT_EQ(g_draws, 0);
    lock().releaseGraphics();
    EXPECT_TRUE(WaitFor([] { return g_draws > 0; }));
}

// A headless run on the fixed clock repeats itself only if a load's length
// in real time cannot show: the thread goes on passing (resets, disc errors)
// but draws nothing, and draws again once the clock runs free.
TEST_F(Blocked, OnTheFixedClockTheThreadPassesWithoutDrawing) {
    OSSetFixedClock(true);
    lock().setRenderCallback(CountingCallback);
    lock().setBlocked(true, "test", 1);
    const uint32_t passes = lock().getPassCount();
    const bool passed = WaitFor([passes] { return BlockedRendering::getInstance().getPassCount() >= passes + 3; });
    // The count is read before the clock is freed, because drawing can resume at once afterwards.
    const int drawsOnFixedClock = g_draws;
    OSSetFixedClock(false);
    EXPECT_TRUE(passed);
    EXPECT_EQ(drawsOnFixedClock, 0);
    EXPECT_TRUE(WaitFor([] { return g_draws > 0; }));
}

TEST_F(Blocked, HoldsNestForTheHolderAndFailAtOnceForOthers) {
    BlockedRendering& graphics = lock();
    ASSERT_TRUE(graphics.holdGraphics("Main.cpp", 1));
    ASSERT_TRUE(graphics.holdGraphics("Game.cpp", 2));
    // A nested hold replaces the owner's label with the latest one and raises the count.
    EXPECT_STREQ(graphics.getOwner().file, "Game.cpp");
    EXPECT_EQ(graphics.getOwner().holds, 2);

    // Both start at values the thread must change, so a thread that did nothing would be noticed.
    // The join makes reading them here well ordered.
    bool otherGot = true;
    int otherRelease = -1;
    std::thread other([&] {
        otherGot = graphics.holdGraphics("other", 3);
        otherRelease = graphics.releaseGraphics();
    });
    other.join();
    EXPECT_FALSE(otherGot);
    EXPECT_EQ(otherRelease, 0);
    EXPECT_EQ(graphics.getOwner().holds, 2);

    // The result tells whether a hold was given up, not how many remain: both releases return 1,
    // and one without a hold returns 0.
    EXPECT_EQ(graphics.releaseGraphics(), 1);
    EXPECT_TRUE(graphics.isHeld());
    EXPECT_TRUE(graphics.isHeldByCurrentThread());
    EXPECT_EQ(graphics.releaseGraphics(), 1);
    EXPECT_FALSE(graphics.isHeld());
    EXPECT_EQ(graphics.getOwner().file, nullptr);
    EXPECT_EQ(graphics.getOwner().line, 0u);
    EXPECT_EQ(graphics.releaseGraphics(), 0);
}

}  // namespace
