// The owner ped's small tracks: health, the day, the off-screen and
// step-aside locks, the last vehicle; nothing without an owner.
#include <gtest/gtest.h>

#include <utility>

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/PedUpkeepTracks.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/progress/ClassSchedule.h"

namespace {

// Runs small tracks that act on the ped owning the action tree, calling Begin, Update and End by
// hand and then reading the ped's fields or the global class schedule. The fixture supplies a new
// ped and a context that points at it. The lock tests depend on Begin and End being paired, since
// the end undoes what the beginning raised.
class PedUpkeepTracks : public ::testing::Test {
protected:
    void SetUp() override {
        CPools::Initialise();
        ped = new CPed;
        context.m_Ped = ped;
    }
    void TearDown() override {
        // The schedule is global and outlives the fixture, so a day set by one test would carry
        // over into the next.
        context.m_Ped = nullptr;
        delete ped;
        g_ClassSchedule.SetDay(0);
    }
    CPed* ped = nullptr;
    ActionContext context;
};

TEST_F(PedUpkeepTracks, HealthSetRaisedOrLoweredByTheFirstFieldThatIsOn) {
    const struct {
        // Set wins over increase, and increase over decrease. From a health of 50, the rows give
        // 30 outright, 50 + 10, 50 - 10, and an untouched 50 when no field is on.
        int set, increase, decrease;
        float amount, expected;
    } cases[] = {{1, 1, 1, 30.0f, 30.0f}, {0, 1, 1, 10.0f, 60.0f}, {0, 0, 1, 10.0f, 40.0f}, {0, 0, 0, 10.0f, 50.0f}};
    for (const auto& c : cases) {
        ped->m_fMaxHealth = 100.0f;
        ped->SetHealth(50.0f);
        SetHealthTrack track;
        track.Reset();
        track.m_bSet = c.set, track.m_bIncrease = c.increase, track.m_bDecrease = c.decrease;
        track.m_fAmount = c.amount;
        EXPECT_TRUE(track.Begin(&context));
        EXPECT_FALSE(track.Update(0.02f));
        EXPECT_FLOAT_EQ(ped->m_fHealth, c.expected) << c.set << c.increase << c.decrease;
    }
}

TEST_F(PedUpkeepTracks, LocksRiseAndFallWithTheTrack) {
    for (int lower : {1, 0}) {
        ped->m_nNeverOffScreen = 0;
        NeverOffscreenTrack track;
        track.Reset();
        track.m_bLowerAtEnd = lower;
        track.Begin(&context);
        EXPECT_EQ(ped->m_nNeverOffScreen, 1);
        EXPECT_TRUE(track.Update(0.02f));
        track.End();
        // With the field on, the count is back at 0 after the end; with it off, the 1 raised by
        // Begin stays on the ped.
        EXPECT_EQ(ped->m_nNeverOffScreen, 1 - lower) << "stored lower field " << lower;
    }
    DisableMoveOutOfWayTrack aside;
    aside.Reset();
    aside.Begin(&context);
    EXPECT_EQ(ped->m_nMoveOutOfWayLock, 1);
    aside.End();
    EXPECT_EQ(ped->m_nMoveOutOfWayLock, 0);

    // Without an owner nothing moves.
    ActionContext empty;
    NeverOffscreenTrack none;
    none.Reset();
    none.Begin(&empty);
    none.End();
    SetActionTimerTrack timer;
    timer.Reset();
    timer.Begin(&empty);
    EXPECT_FALSE(timer.Update(0.02f));
}

TEST_F(PedUpkeepTracks, DayOutsideTheWeekBecomesTheFirst) {
    // Day 3 is kept, while 5 and -1 fall outside and become 0.
    for (const auto& [day, kept] : {std::pair{3, 3}, {5, 0}, {-1, 0}}) {
        ChangeDayTrack track;
        track.Reset();
        track.m_nDay = day;
        track.Begin(&context);
        EXPECT_EQ(g_ClassSchedule.GetDay(), kept) << day;
    }
}

}  // namespace
