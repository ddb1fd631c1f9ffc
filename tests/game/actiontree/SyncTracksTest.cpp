#include <gtest/gtest.h>

#include <cmath>

#include "base/General.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/SyncTracks.h"
#include "game/actiontree/tracks/TargetFaceTrack.h"
#include "game/peds/Ped.h"
#include "game/weapons/TargetingSystem.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr float kSyncPi = 3.14159265f;

class SyncTracks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        EnsureRegistries();
    }
    void SetUp() override {
        ped = new CPed();
        ped->SetPosition(CVector(1.0f, 2.0f, 0.0f));
        ped->SetHeading(0.0f, false);
        context.m_Ped = ped;
    }
    void TearDown() override {
        context.m_Ped = nullptr;
        delete ped;
    }
    CPed* ped = nullptr;
    ActionContext context;
};

TEST_F(SyncTracks, OrientOffSetTurnsThePedRoundByItsOffset) {
    OrientOffSetTrack track;
    track.Reset();
    const CVector before = ped->GetForwardVector();
    EXPECT_FALSE(track.Begin(&context));
    const CVector after = ped->GetForwardVector();
    EXPECT_NEAR(after.x, -before.x, 1e-4f);
    EXPECT_NEAR(after.y, -before.y, 1e-4f);
    EXPECT_NEAR(std::fabs(ped->m_fCurrentHeading), kSyncPi, 1e-4f);
}

TEST_F(SyncTracks, WithoutASocketThePedTurnsToFaceTheEntity) {
    CPed* door = new CPed();
    door->SetPosition(CVector(1.0f, -8.0f, 0.0f));
    ped->m_pTargetProp = door;
    SyncTrack track;
    track.Reset();
    track.m_Kind = 2;
    track.m_fGlideRate = 1.0f;
    EXPECT_TRUE(track.Begin(&context));
    const CVector forward = ped->GetForwardVector();
    EXPECT_NEAR(forward.x, 0.0f, 1e-4f);
    EXPECT_NEAR(forward.y, -1.0f, 1e-4f);
    // Placed nowhere: only the turn.
    EXPECT_FLOAT_EQ(ped->GetPosition().y, 2.0f);
    EXPECT_FALSE(track.Update(0.1f));
    ped->m_pTargetProp = nullptr;
    delete door;
}

TEST_F(SyncTracks, TargetSyncPlacesThePartnerInThePedsFrame) {
    CPed* partner = new CPed();
    ped->SetGrappleTarget(partner);
    TargetSyncTrack track;
    track.Reset();
    track.m_fOffsetY = 1.0f;
    track.Begin(&context);
    EXPECT_NEAR(partner->GetPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(partner->GetPosition().y, 3.0f, 1e-4f);
    // Facing back at the ped.
    EXPECT_NEAR(std::fabs(partner->m_fCurrentHeading), kSyncPi, 1e-4f);
    ped->SetGrappleTarget(nullptr);
    delete partner;
}

TEST_F(SyncTracks, TheOverrideResetClearsTheTargetingOverride) {
    TargetingSystem targeting;
    targeting.SetTargetDirOverride(CVector(1.0f, 0.0f, 0.0f), true);
    TargetingSystem* const own = ped->m_pTargetingSystem;
    ped->m_pTargetingSystem = &targeting;
    TargetOverrideResetTrack track;
    track.Reset();
    track.Begin(&context);
    EXPECT_FALSE(targeting.m_bTargetDirOverride);
    ped->m_pTargetingSystem = own;
}

TEST(TargetFaceTurn, TheTurnIsCappedByRateAndStep) {
    struct Case {
        float heading, desired, rate, dt, expected;
    };
    const float rate = 1.5707964f / 0.16666667f;  // the default turn
    const Case cases[] = {
        {0.0f, 1.0f, rate, 0.02f, rate * 0.02f},
        {0.0f, -1.0f, rate, 0.02f, -rate * 0.02f},
        {0.0f, 0.1f, rate, 0.02f, 0.1f},                   // within one step: arrives
        {3.0f, -3.0f, rate, 0.02f, 3.0f + rate * 0.02f - 2.0f * kSyncPi},  // the short way, across pi
        {0.5f, 2.0f, 0.0f, 0.02f, 0.5f},                   // no rate, no turn
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TargetFaceTrack::TurnTowards(c.heading, c.desired, c.rate, c.dt), c.expected, 1e-4f) << c.desired;
}

TEST_F(SyncTracks, TheFacingWindowTurnsTowardsTheTarget) {
    TargetingSystem targeting;
    CPed* foe = new CPed();
    foe->SetPosition(CVector(11.0f, 2.0f, 0.0f));  // due +x
    targeting.m_pInterimBestTarget = foe;
    TargetingSystem* const own = ped->m_pTargetingSystem;
    ped->m_pTargetingSystem = &targeting;
    TargetFaceTrack track;
    track.Reset();
    track.m_bSpineTarget = 0;
    track.Begin(&context);  // node time 0: inside the default window
    EXPECT_EQ(track.m_Target.Get(), foe);
    const float before = ped->GetHeading();
    track.Update(0.02f);
    EXPECT_NEAR(std::fabs(CGeneral::AngleDiff(before, ped->GetHeading())), 1.5707964f / 0.16666667f * 0.02f, 1e-3f);
    track.End();
    EXPECT_EQ(track.m_Target.Get(), nullptr);
    ped->m_pTargetingSystem = own;
    delete foe;
}

}  // namespace
