// The mission count-down: it counts game time only, a paused span does not
// count, and it reads 0 once its duration has passed.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/missions/ObjectiveSystem.h"

namespace {

class ObjectiveTimerTest : public ::testing::Test {
protected:
    void SetUp() override { CTimer::m_snTimeInMilliseconds = 5000; }
    void TearDown() override { CTimer::m_snTimeInMilliseconds = 0; }
    static void Pass(uint32_t ms) { CTimer::m_snTimeInMilliseconds += ms; }
    void Start(unsigned seconds) {
        timer.SetObjectiveTimeEnabled(true);
        timer.SetObjectiveTime(seconds);
    }
    ObjectiveSystem timer;
};

TEST_F(ObjectiveTimerTest, PausedSpanDoesNotCount) {
    Start(90);
    Pass(30000);
    timer.SetObjectiveTimePaused(true);
    EXPECT_FLOAT_EQ(timer.GetObjectiveTimeRemainingSeconds(), 60.0f);
    Pass(45000);  // a dialog box stays up
    EXPECT_FLOAT_EQ(timer.GetObjectiveTimeRemainingSeconds(), 60.0f);
    timer.SetObjectiveTimePaused(false);
    EXPECT_FLOAT_EQ(timer.GetObjectiveTimeRemainingSeconds(), 60.0f);
    Pass(10000);
    EXPECT_FLOAT_EQ(timer.GetObjectiveTimeRemainingSeconds(), 50.0f);
    // Game time that stands still leaves the remaining time as it is.
    const float before = timer.GetObjectiveTimeRemainingSeconds();
    CTimer::StartUserPause();
    CTimer::Update();
    CTimer::EndUserPause();
    EXPECT_FLOAT_EQ(timer.GetObjectiveTimeRemainingSeconds(), before);
}

TEST_F(ObjectiveTimerTest, RunOutReadsZeroWhetherRunningPausedOrStopped) {
    struct Case {
        const char* name;
        void (*after)(ObjectiveSystem&);
    };
    const Case cases[] = {
        {"running", [](ObjectiveSystem&) {}},
        {"paused", [](ObjectiveSystem& t) { t.SetObjectiveTimePaused(true); }},
        {"stopped", [](ObjectiveSystem& t) { t.SetObjectiveTimeEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        timer = ObjectiveSystem();
        Start(10);
        Pass(12000);
        c.after(timer);
        EXPECT_EQ(timer.GetObjectiveTimeRemainingSeconds(), 0.0f);
        // Running out ends nothing by itself.
        EXPECT_EQ(timer.IsObjectiveTimeEnabled(), std::string(c.name) != "stopped");
    }
}

TEST_F(ObjectiveTimerTest, PauseNeedsAnEnabledTimerAndEnablingClearsIt) {
    timer.SetObjectiveTime(20);
    timer.SetObjectiveTimePaused(true);
    EXPECT_FALSE(timer.IsObjectiveTimePaused());

    Start(20);
    Pass(4000);
    timer.SetObjectiveTimePaused(true);
    // Enabling again clears the pause and keeps the start time: the time
    // counted before the pause and during it both count now.
    timer.SetObjectiveTimeEnabled(true);
    EXPECT_FALSE(timer.IsObjectiveTimePaused());
    Pass(1000);
    EXPECT_FLOAT_EQ(timer.GetObjectiveTimeRemainingSeconds(), 15.0f);

    // Stopping freezes what was counted; a restart's Reset stops it.
    timer.Reset();
    Pass(3000);
    EXPECT_FALSE(timer.IsObjectiveTimeEnabled());
    EXPECT_FLOAT_EQ(timer.GetObjectiveTimeRemainingSeconds(), 15.0f);
}

}  // namespace
