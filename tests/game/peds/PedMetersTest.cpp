// The ped's meters: money in quarters under its cap, the special meter's
// orbs and regeneration delays, the sprint reserve and the action timer.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "base/Timer.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedStatsManager.h"
#include "game/tuning/PedButes.h"
#include "game/world/World.h"
#include "support/ServiceDoubles.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// Checks the arithmetic of a ped's meters: a test puts a ped in a known state, applies changes or
// frame updates, and compares the stored values. Time comes from CTimer, which the fixture sets
// and the tests move by hand, so delays and regeneration give exact results. Money is also
// followed through the stats sink, where MeterStats passes reported amounts to RecordMeterStat,
// which collects them in this list. The list is global and outlives a test, so it is emptied in
// SetUp and wherever a test starts a new count.
std::vector<int> g_meterStatAdds;
// Amounts for stats other than 0 are dropped, so they cannot upset the comparisons with the whole
// list.
void RecordMeterStat(int stat, int amount) {
    if (stat == 0) g_meterStatAdds.push_back(amount);
}

class MeterStats final : public StatsSinkDouble {
public:
    void AddToStat(int stat, int amount) override { RecordMeterStat(stat, amount); }
};

class PedMeters : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        EnsureRegistries();
        stats_.emplace();
        g_meterStatAdds.clear();
        savedTime_ = CTimer::m_snTimeInMilliseconds;
        savedStep_ = CTimer::ms_fTimeStep;
        CTimer::m_snTimeInMilliseconds = 100000;
    }
    void TearDown() override {
        stats_.reset();
        CTimer::m_snTimeInMilliseconds = savedTime_;
        CTimer::ms_fTimeStep = savedStep_;
        for (CPed* p : peds_) delete p;
    }
    // The fixture owns the ped until TearDown, after the test body has ended, so a test must
    // detach its own locals from the ped.
    CPed* Ped(int type = PedTypeEnum::STUDENT) {
        peds_.push_back(new CPed);
        peds_.back()->m_nPedType = type;
        return peds_.back();
    }
    // An optional, so that SetUp can build a new sink for the test and TearDown can destroy it
    // before the peds go.
    std::optional<MeterStats> stats_;
    uint32_t savedTime_ = 0;
    float savedStep_ = 1.0f;
    std::vector<CPed*> peds_;
};

TEST_F(PedMeters, MoneyMovesInQuartersUnderTheCap) {
    CPed* kid = Ped(PedTypeEnum::PLAYER1);
    kid->AddMoneyInCents(99);
    EXPECT_EQ(kid->m_nMoneyCents, 75u);
    // 75 less 30 leaves 50, as if 30 were cut to 25; rounding the remainder of 45 down would leave
    // 25 instead.
    kid->SubtractMoneyInCents(30);
    EXPECT_EQ(kid->m_nMoneyCents, 50u);
    EXPECT_TRUE(kid->HasMoneyCarriedInCents(50));
    EXPECT_FALSE(kid->HasMoneyCarriedInCents(60)) << "the exact amount, not rounded";
    // The balance is unsigned, so taking 1000 from 50 has to stop at 0 or it would wrap to a huge
    // sum.
    kid->SubtractMoneyInCents(1000);
    EXPECT_EQ(kid->m_nMoneyCents, 0u) << "cannot go below nothing";
    EXPECT_EQ(g_meterStatAdds, std::vector<int>({75}));

    // Past the cap: exactly the cap, not counted as earned; a huge amount
    // must not wrap around 32 bits into a small sum.
    for (uint32_t huge : {10000000u - 49u, 0xFFFFFFFFu, 0xFFFFFFE7u}) {
        // In 32 bits 9999975 + 0xFFFFFFFF wraps to 9999974, which would pass for a sum under the
        // cap. Setting the start can itself count as a rise, so the list is cleared after it.
        kid->SetMoneyCarriedInCents(9999975);
        g_meterStatAdds.clear();
        kid->AddMoneyInCents(huge);
        EXPECT_EQ(kid->m_nMoneyCents, CPed::kMoneyCapCents) << huge;
        EXPECT_TRUE(g_meterStatAdds.empty()) << huge;
    }
    kid->SetMoneyCarriedInCents(0);
    kid->AddMoneyInCents(CPed::kMoneyCapCents);
    EXPECT_EQ(kid->m_nMoneyCents, CPed::kMoneyCapCents) << "reaching the cap exactly is allowed";

    g_meterStatAdds.clear();
    // Traced from the cap: 20000000 is held to the cap and changes nothing, 110 becomes 100 and is
    // a fall, and 330 becomes 325, a rise of 225 and the one entry expected.
    kid->SetMoneyCarriedInCents(20000000);
    EXPECT_EQ(kid->m_nMoneyCents, CPed::kMoneyCapCents);
    kid->SetMoneyCarriedInCents(110);
    EXPECT_EQ(kid->m_nMoneyCents, 100u);
    kid->SetMoneyCarriedInCents(330);
    EXPECT_EQ(kid->m_nMoneyCents, 325u);
    EXPECT_EQ(g_meterStatAdds, std::vector<int>({225})) << "only a rise counts";

    CPed* other = Ped();
    other->AddMoneyInCents(500);
    EXPECT_EQ(other->m_nMoneyCents, 500u);
    EXPECT_EQ(g_meterStatAdds.size(), 1u) << "only the player's money counts";
}

TEST_F(PedMeters, SpecialPointsPayOrbsAtOnceAndPauseRegeneration) {
    CPed* ped = Ped();
    // An orb is worth 200 points, so 1050 is 5 orbs and 50 left over. With five orbs the meter is
    // full, and even an increase of 0 sets the charge to 199.
    ped->SetSpecial(1050);
    EXPECT_EQ(ped->m_nSpecialPoints, 5);
    EXPECT_FLOAT_EQ(ped->m_fSpecialCharge, 50.0f);
    ped->IncreaseSpecial(0.0f, false);
    EXPECT_FLOAT_EQ(ped->m_fSpecialCharge, 199.0f) << "a full meter holds its charge just short of an orb";

    ped->SetSpecial(150);
    // 150 + 120 = 270 pays one orb and leaves 70. Passing false pays at once and also moves the
    // regeneration time forward.
    ped->IncreaseSpecial(120.0f, false);
    EXPECT_EQ(ped->m_nSpecialPoints, 1);
    EXPECT_FLOAT_EQ(ped->m_fSpecialCharge, 70.0f);
    EXPECT_EQ(ped->m_nSpecialRegenResumeTime, 100000u + CPed::SpecialBarDelay);

    // Regeneration waits out the bar delay.
    ped->SetSpecialRate(1.0f);
    CTimer::ms_fTimeStep = 10.0f;
    ped->UpdateSpecial();
    EXPECT_FLOAT_EQ(ped->m_fSpecialCharge, 70.0f);
    // One past the resume time, a frame adds rate times step, 1 * 10, taking 70 to 80.
    CTimer::m_snTimeInMilliseconds = 100000 + CPed::SpecialBarDelay + 1;
    ped->UpdateSpecial();
    EXPECT_FLOAT_EQ(ped->m_fSpecialCharge, 80.0f);

    // Losing more charge than there is costs an orb; with no orb left the
    // meter stays empty, never negative.
    ped->IncreaseSpecial(-100.0f, false);
    EXPECT_EQ(ped->m_nSpecialPoints, 0);
    EXPECT_FLOAT_EQ(ped->m_fSpecialCharge, 180.0f);
    ped->SetSpecial(0);
    ped->IncreaseSpecial(-10.0f, false);
    EXPECT_EQ(ped->m_nSpecialPoints, 0);
    EXPECT_FLOAT_EQ(ped->m_fSpecialCharge, 0.0f);
}

// With true the charge may pass 200 without paying: 190 + 20 = 210 only starts the delay, and 215
// at the exact due time still waits. One millisecond later 220 pays an orb, leaves 20 and resets
// the orb time to 0.
TEST_F(PedMeters, ARegeneratedOrbPaysOutThreeSecondsAfterTheMeterFills) {
    CPed* ped = Ped();
    ped->SetSpecial(190);
    const uint32_t full = CTimer::m_snTimeInMilliseconds;
    ped->IncreaseSpecial(20.0f, true);
    EXPECT_EQ(ped->m_nSpecialPoints, 0);
    EXPECT_EQ(ped->m_nSpecialOrbTime, full + CPed::SpecialOrbDelay);
    CTimer::m_snTimeInMilliseconds = full + CPed::SpecialOrbDelay;
    ped->IncreaseSpecial(5.0f, true);
    EXPECT_EQ(ped->m_nSpecialPoints, 0) << "not before the delay has passed";
    EXPECT_EQ(ped->m_nSpecialOrbTime, full + CPed::SpecialOrbDelay) << "the first moment holds";
    CTimer::m_snTimeInMilliseconds = full + CPed::SpecialOrbDelay + 1;
    ped->IncreaseSpecial(5.0f, true);
    EXPECT_EQ(ped->m_nSpecialPoints, 1);
    EXPECT_FLOAT_EQ(ped->m_fSpecialCharge, 20.0f) << "the charge kept growing meanwhile";
    EXPECT_EQ(ped->m_nSpecialOrbTime, 0u);
}

TEST_F(PedMeters, SprintDrainsUnlessInfiniteOrLedByThePlayer) {
    CPed* ped = Ped();
    CPedStatProfile profile{};
    // Entry 16 of the profile is the sprint maximum, used here unscaled.
    profile.m_stats[16] = 150;
    ped->m_pStatProfile = &profile;
    const float maximum = 150.0f;
    ped->m_fSprint = maximum;
    ped->IncreaseSprint(-5.0f);
    EXPECT_FLOAT_EQ(ped->m_fSprint, maximum - 5.0f);
    ped->IncreaseSprint(1000.0f);
    EXPECT_FLOAT_EQ(ped->m_fSprint, maximum);
    ped->IncreaseSprint(-1.0e6f);
    EXPECT_FLOAT_EQ(ped->m_fSprint, 0.0f);

    ped->m_fSprint = 10.0f;
    ped->m_PedFlags.Set(kPedFlagInfiniteSprint, true);
    ped->IncreaseSprint(-5.0f);
    EXPECT_FLOAT_EQ(ped->m_fSprint, 10.0f);
    ped->m_PedFlags.Set(kPedFlagInfiniteSprint, false);
    CPed* player = Ped(PedTypeEnum::PLAYER1);
    ped->m_PedAlly.m_pAllyLeader = player;
    ped->IncreaseSprint(-5.0f);
    EXPECT_FLOAT_EQ(ped->m_fSprint, 10.0f) << "the player's ally never tires";
    // The leader is cleared so that the regeneration below is that of an ordinary ped.
    ped->m_PedAlly.m_pAllyLeader = nullptr;

    // Regeneration at the AI's rate per 50 ms of frame time, up to the maximum.
    ped->m_fSprint = 0.0f;
    CTimer::ms_fTimeStep = 50.0f;
    ped->UpdateSprint();
    EXPECT_GT(ped->m_fSprint, 0.0f);
    // The rate is not assumed: 1000 more frames are enough to reach the maximum, and the value
    // must then stay there.
    for (int i = 0; i < 1000; ++i) ped->UpdateSprint();
    EXPECT_FLOAT_EQ(ped->m_fSprint, maximum);
    // The profile is a local of this test, while the ped lives on until TearDown.
    ped->m_pStatProfile = nullptr;
}

// A tired player's reserve refills by the player tuning's pair for his
// physical state; rested he refills as everyone does.
TEST_F(PedMeters, ATiredPlayerSprintsByHisStatesTuning) {
    CPed* player = Ped(PedTypeEnum::PLAYER1);
    CPed* other = Ped();
    const PlayerButes& tuning = PlayerButes::Current();
    CTimer::ms_fTimeStep = 50.0f;
    struct Case {
        int state;
        float regen, maximum;
    } cases[] = {
        {1, tuning.m_fSprintRegenState1, tuning.m_fSprintMaxState1},
        {2, tuning.m_fSprintRegenState2, tuning.m_fSprintMaxState2},
    };
    for (const Case& c : cases) {
        CWorld::Player.m_nPhysicalState = static_cast<uint8_t>(c.state);
        // From empty, one 50 ms step adds exactly the rate, so the result can be compared with the
        // tuning value itself. Starting at 1000 instead shows the state's maximum pulling the
        // reserve down.
        player->m_fSprint = 0.0f;
        player->UpdateSprint();
        EXPECT_FLOAT_EQ(player->m_fSprint, c.regen) << c.state;
        player->m_fSprint = 1000.0f;
        player->UpdateSprint();
        EXPECT_FLOAT_EQ(player->m_fSprint, c.maximum) << c.state;
        // Another ped's reserve is not the player's state's.
        other->m_fSprint = 0.0f;
        other->UpdateSprint();
        EXPECT_NE(other->m_fSprint, c.regen) << c.state;
    }
    // The physical state is global and TearDown does not restore it, so it goes back to rested
    // here.
    CWorld::Player.m_nPhysicalState = 0;
}

TEST_F(PedMeters, ActionTimerAndDefaultSpeed) {
    CPed* ped = Ped();
    EXPECT_FALSE(ped->IsActionTimerRunning());
    ped->SetActionTimer(2.0f);
    EXPECT_TRUE(ped->IsActionTimerRunning());
    // The timer is set in seconds but runs on the millisecond clock, so 2001 ms is just past its 2
    // s.
    CTimer::m_snTimeInMilliseconds += 2001;
    EXPECT_FALSE(ped->IsActionTimerRunning());

    EXPECT_FLOAT_EQ(ped->GetAdjustedSpeed(0.7f), 0.7f);
    // A negative speed asks for the default, 1.1, while 0.7 comes back unchanged.
    EXPECT_FLOAT_EQ(ped->GetAdjustedSpeed(-1.0f), 1.1f);
}

}  // namespace
