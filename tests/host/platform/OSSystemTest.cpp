/*
 * Checks that reset and power-off requests posted to the platform layer wait until some thread
 * polls the host, and then run the registered callbacks once, on that thread. It also checks that
 * a panic reports the source file, line and formatted message, and ends the process with code 1.
 */
#include <gtest/gtest.h>

#include <thread>

#include "host/OSSystem.h"
#include "host/Panic.h"
#include "host/Platform.h"

namespace {

int gResets = 0;
int gPowers = 0;
std::thread::id gPowerThread;
void OnReset() { ++gResets; }
void OnPower() {
    ++gPowers;
    gPowerThread = std::this_thread::get_id();
}

TEST(OSSystem, PostedRequestsRunTheCallbacksOnThePollingThread) {
    gResets = gPowers = 0;
    const OSResetCallback oldReset = OSSetResetCallback(OnReset);
    const OSPowerCallback oldPower = OSSetPowerCallback(OnPower);
    EXPECT_EQ(OSSetPowerCallback(OnPower), OnPower) << "returns the one before";

    platform::PostReset();
    platform::PostPowerOff();
    EXPECT_EQ(gResets + gPowers, 0) << "nothing runs until a thread polls";
    // The join makes it sound to read the plain, non-atomic counters and thread id afterwards.
    std::thread([] { platform::PollHost(); }).join();
    EXPECT_EQ(gResets, 1);
    EXPECT_EQ(gPowers, 1);
    EXPECT_NE(gPowerThread, std::this_thread::get_id());
    platform::PollHost();
    EXPECT_EQ(gResets + gPowers, 2) << "each request is raised once";

    OSSetResetCallback(oldReset);
    OSSetPowerCallback(oldPower);
}

TEST(OSSystemDeathTest, PanicReportsWhereAndExitsWithFailure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OS_PANIC("MEM%d heap allocation error.\n", 2), ::testing::ExitedWithCode(1),
                "OSSystemTest.cpp:[0-9]+: panic: MEM2 heap allocation error.");
}

}  // namespace
