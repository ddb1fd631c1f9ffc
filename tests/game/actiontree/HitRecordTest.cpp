/*
 * Pins down the bookkeeping of a hit record: which sides were hit, how long ago, and how long ago
 * the hit before that was. SetHit either adds a flag to the current hit or opens a new one,
 * depending on whether time has passed through Update in between. A time of -1 means no such hit
 * took place.
 */
#include <gtest/gtest.h>

#include "game/world/HitRecord.h"
#include "game/peds/Ped.h"

namespace {

TEST(HitRecord, AFreshRecordWasNeverHit) {
    HitRecord record;
    EXPECT_FALSE(record.m_bHit);
    EXPECT_EQ(record.m_Hitter.Get(), nullptr);
    EXPECT_EQ(record.m_fTimeSinceHit, -1.0f);
    EXPECT_EQ(record.m_fTimeSincePreviousHit, -1.0f);
    EXPECT_EQ(record.m_HitSound[0], -1);
    EXPECT_EQ(record.m_HitSound[1], -1);
    EXPECT_TRUE(record.m_bPlayHitSound);
    EXPECT_EQ(record.m_HitEffect, -1);
    EXPECT_EQ(record.m_fStunTime, -1.0f);
    EXPECT_EQ(record.m_fStunTimePast, -1.0f);
    EXPECT_EQ(record.m_HitFlags, 0);
    // The stored -1 is less than 1000, so a plain comparison would report a hit; negative times
    // have to be ruled out first.
    EXPECT_FALSE(record.WasHit(1000.0f));
    // Never-hit times do not grow.
    record.Update(0.5f);
    EXPECT_EQ(record.m_fTimeSinceHit, -1.0f);
    EXPECT_EQ(record.m_fTimeSincePreviousHit, -1.0f);
    EXPECT_STREQ(HitRecord::m_HitFlagsNames[HitRecord::HIGH], "HIGH");
    EXPECT_STREQ(HitRecord::m_HitFlagsNames[HitRecord::LOW], "LOW");
}

TEST(HitRecord, FlagsOfOneFrameMakeOneHitAndALaterFlagStartsTheNext) {
    HitRecord record;
    record.SetHit(HitRecord::FRONT);
    record.SetHit(HitRecord::HIGH);
    // SetHit takes bit numbers, not masks. The two flags together give 34 = 2 + 32, and the second
    // joined the first because no time had passed between them.
    EXPECT_EQ(record.m_HitFlags, 34);
    EXPECT_EQ(record.m_fTimeSinceHit, 0.0f);
    EXPECT_EQ(record.m_fTimeSincePreviousHit, -1.0f);  // the first hit has none before it
    EXPECT_TRUE(record.HasFlag(HitRecord::FRONT));
    EXPECT_FALSE(record.HasFlag(HitRecord::REAR));

    record.Update(0.5f);
    // Half a second has passed, so this opens a new hit: the old flags are dropped and the old 0.5
    // s moves into the previous time. Both clocks then run on together, to 0.25 and 0.75.
    record.SetHit(HitRecord::REAR);
    EXPECT_EQ(record.m_HitFlags, 1 << HitRecord::REAR);
    EXPECT_EQ(record.m_fTimeSinceHit, 0.0f);
    EXPECT_FLOAT_EQ(record.m_fTimeSincePreviousHit, 0.5f);
    record.Update(0.25f);
    EXPECT_FLOAT_EQ(record.m_fTimeSinceHit, 0.25f);
    EXPECT_FLOAT_EQ(record.m_fTimeSincePreviousHit, 0.75f);

    // Flags outside the eight sides add nothing and cannot shift past the byte.
    record.SetHit(static_cast<HitRecord::HitFlags>(9));
    // Bit 9 would be 512, which a byte cannot hold. The call still counts as a new hit, so the
    // REAR flag is gone and the time is back at 0.
    EXPECT_EQ(record.m_HitFlags, 0);
    EXPECT_EQ(record.m_fTimeSinceHit, 0.0f);
}

TEST(HitRecord, WasHitLooksBackTheGivenTimeAndClearHitKeepsTheTimes) {
    HitRecord record;
    record.SetHit(HitRecord::LEFT);
    record.m_bFromExplosion = true;
    record.m_CollisionFlag = ActionTreeName("Sweep");
    record.Update(0.5f);
    EXPECT_TRUE(record.WasHit(1.0f));
    // The limit is inclusive: a hit 0.5 s ago counts when looking back 0.5 s.
    EXPECT_TRUE(record.WasHit(0.5f));
    EXPECT_FALSE(record.WasHit(0.4f));

    record.ClearHit();
    EXPECT_EQ(record.m_HitFlags, 0);
    EXPECT_EQ(record.m_CollisionFlag.m_Value, 0u);
    EXPECT_FALSE(record.m_bFromExplosion);
    // Clearing removes the flags but not the time, so the hit still counts at 0.5 s. The next
    // second brings it to 1.5 s, past the limit.
    EXPECT_TRUE(record.WasHit(1.0f));
    record.Update(1.0f);
    EXPECT_FALSE(record.WasHit(1.0f));
}

}  // namespace
