/*
 * Checks the tracks that turn a ped or put it in place relative to something else: a fixed turn, a
 * sync to an entity or to a socket on its model, the placing of a grapple partner, and the turn
 * towards a target. A test fills in the ped that the context points at, resets a track, sets its
 * fields, then calls Begin and, where the track runs on, Update. Results are read from the ped's
 * position and heading, or the partner's. Pointers lent to a ped are taken back before their
 * objects go, because the fixture deletes its ped only after the test body has returned.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/General.h"
#include "engine/actiontree/ActionContext.h"
#include "base/Hash.h"
#include "game/actiontree/tracks/SyncTracks.h"
#include "game/anim/AnimationManager.h"
#include "game/actiontree/tracks/TargetFaceTrack.h"
#include "game/peds/Ped.h"
#include "game/weapons/TargetingSystem.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"
#include "support/StandIns.h"

namespace {

constexpr float kSyncPi = 3.14159265f;

// The ped starts at (1, 2, 0) with heading 0, which looks along +y; the expected positions and
// turns below are worked out from that pose.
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
    // Half a turn may be stored as plus or minus pi, so only the size is compared.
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
    // The door is straight behind the ped, at y -8 against 2, so facing it means forward (0, -1).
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
    // One unit along the ped's +y forward takes (1, 2) to (1, 3).
    EXPECT_NEAR(partner->GetPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(partner->GetPosition().y, 3.0f, 1e-4f);
    // Facing back at the ped.
    EXPECT_NEAR(std::fabs(partner->m_fCurrentHeading), kSyncPi, 1e-4f);
    ped->SetGrappleTarget(nullptr);
    delete partner;
}

TEST_F(SyncTracks, TheOverrideResetClearsTheTargetingOverride) {
    TargetingSystem targeting;
    targeting.SetOverrideHeld(true);
    TargetingSystem* const own = ped->m_pTargetingSystem;
    ped->m_pTargetingSystem = &targeting;
    TargetOverrideResetTrack track;
    track.Reset();
    track.Begin(&context);
    EXPECT_FALSE(targeting.IsOverrideHeld());
    // The local targeting system dies with this test body, before TearDown deletes the ped, so the
    // ped must have its own pointer back by then.
    ped->m_pTargetingSystem = own;
}

// A door ped whose model's socket "KNOB" stands at (5, 2, 0), turned a
// quarter about z; the syncing ped starts 4 away at (1, 2, 0).
class SocketSync : public SyncTracks {
protected:
    void SetUp() override {
        SyncTracks::SetUp();
        knob.m_hash = HashUCstring("KNOB");
        knob.m_offset = CVector(5.0f, 2.0f, 0.0f);
        knob.m_rotation = CQuaternion(0.0f, 0.0f, 0.70710677f, 0.70710677f);
        model.m_pSockets = &knob;
        model.m_numSockets = 1;
        body.m_pModel = &model;
        door = new CPed();
        door->m_pAnimInstance = &body;
        ped->m_pTargetProp = door;
    }
    void TearDown() override {
        ped->m_pTargetProp = nullptr;
        // The instance is a member of this fixture, not the door's own, so it is detached before
        // the door is deleted.
        door->m_pAnimInstance = nullptr;
        delete door;
        model.m_pSockets = nullptr;
        model.m_numSockets = 0;
        SyncTracks::TearDown();
    }
    SyncTrack Track(float rate) {
        SyncTrack track;
        track.Reset();
        track.m_Kind = 2;
        // This must be the name hashed into the knob in SetUp, or the track would find no socket
        // to sync to.
        track.m_Socket = ActionTreeName("KNOB");
        track.m_fGlideRate = rate;
        return track;
    }
    // Takes the expected forward from the knob's own rotation, so the tests stay right if that
    // quaternion is changed.
    CVector KnobForward() const {
        CMatrix m;
        m.SetRotate(knob.m_rotation);
        return m.forward;
    }
    AM_SocketOffSet knob;
    AM_Model model;
    AM_RenObj body;
    CPed* door = nullptr;
};

TEST_F(SocketSync, RatesSnapGlideOrOnlyTurn) {
    struct Case {
        float rate;
        float xAfterBegin;
        bool gliding;
    };
    // Rate 1 puts the ped on the socket within Begin, 1.5 leaves it at x 1 and finishes, and 0.5
    // also leaves it at x 1 but Update reports more to come. The pose is set again for each case
    // because the snap leaves the ped at x 5.
    for (const Case& c : {Case{1.0f, 5.0f, false}, Case{1.5f, 1.0f, false}, Case{0.5f, 1.0f, true}}) {
        ped->SetPosition(CVector(1.0f, 2.0f, 0.0f));
        ped->SetHeading(0.0f, false);
        SyncTrack track = Track(c.rate);
        track.Begin(&context);
        EXPECT_NEAR(ped->GetPosition().x, c.xAfterBegin, 1e-4f) << c.rate;
        EXPECT_EQ(track.Update(0.1f), c.gliding) << c.rate;
        // Every rate takes the socket's heading.
        EXPECT_NEAR(ped->GetForwardVector().x, KnobForward().x, 1e-4f) << c.rate;
        EXPECT_NEAR(ped->GetForwardVector().y, KnobForward().y, 1e-4f) << c.rate;
    }
}

TEST_F(SocketSync, AGlideEasesInAndArrivesOnTheSocket) {
    SyncTrack track = Track(0.5f);
    track.Begin(&context);
    float last = ped->GetPosition().x;
    int updates = 0;
    // Update runs before the count is tested, and the call that returns false is not counted. The
    // limit of 100 makes a glide that never ends fail the check below rather than hang.
    while (track.Update(0.02f) && updates < 100) {
        ++updates;
        EXPECT_GE(ped->GetPosition().x, last);
        EXPECT_FLOAT_EQ(ped->GetPosition().y, 2.0f);
        last = ped->GetPosition().x;
    }
    EXPECT_LT(updates, 100);
    // More than two unfinished updates rule out a snap.
    EXPECT_GT(updates, 2);
    EXPECT_FLOAT_EQ(ped->GetPosition().x, 5.0f);
}

// With no distance to cover, the glide has to finish at its first update instead of running on.
TEST_F(SocketSync, AGlideThatStartsOnTheSocketPlacesThePedAtOnce) {
    ped->SetPosition(CVector(5.0f, 2.0f, 0.0f));
    SyncTrack track = Track(0.5f);
    track.Begin(&context);
    EXPECT_FALSE(track.Update(0.02f));
    EXPECT_FLOAT_EQ(ped->GetPosition().x, 5.0f);
}

TEST(TargetFaceTurn, TheTurnIsCappedByRateAndStep) {
    struct Case {
        float heading, desired, rate, dt, expected;
    };
    // A quarter turn in a sixth of a second is about 9.42 radians a second, so a 0.02 step allows
    // at most about 0.188.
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
    targeting.SetTarget(foe);
    TargetingSystem* const own = ped->m_pTargetingSystem;
    ped->m_pTargetingSystem = &targeting;
    TargetFaceTrack track;
    track.Reset();
    track.m_bSpineTarget = 0;
    track.Begin(&context);  // node time 0: inside the default window
    EXPECT_EQ(track.m_Target.Get(), foe);
    const float before = ped->GetHeading();
    track.Update(0.02f);
    // The foe is a quarter turn away, far more than one step, so the full capped step of about
    // 0.188 is expected; its direction is not checked.
    EXPECT_NEAR(std::fabs(CGeneral::AngleDiff(before, ped->GetHeading())), 1.5707964f / 0.16666667f * 0.02f, 1e-3f);
    track.End();
    EXPECT_EQ(track.m_Target.Get(), nullptr);
    ped->m_pTargetingSystem = own;
    delete foe;
}

}  // namespace
