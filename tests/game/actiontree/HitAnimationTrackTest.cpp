/*
 * Exercises a hit animation track, which turns a hit record into a play rate, a push and a heading
 * for the ped that was struck. The fixture builds a one-animation hierarchy by hand and links it
 * through model and render object to the ped, then puts ped and record into the context. Each test
 * fills the record or the track first, calls Begin, which reads them and works out the rates, and
 * then steps time with Update where movement matters. The render object belongs to the fixture and
 * the ped is deleted by hand, so the teardown order counts.
 */
#include <gtest/gtest.h>

#include "base/General.h"
#include "base/Hash.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/HitAnimationTrack.h"
#include "game/anim/AnimTestData.h"
#include "game/anim/AnimationManager.h"
#include "game/world/HitRecord.h"
#include "game/peds/Ped.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// A victim ped facing +y whose hierarchy holds one 2 s reaction whose root
// travels 1 unit by itself.
class HitAnimation : public ::testing::Test {
protected:
    // Runs once before the first SetUp, because creating a ped there needs the pools and the world
    // to exist.
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        EnsureRegistries();
    }
    void SetUp() override {
        AM_AnimTrack::Shutdown();
        AM_AnimTrack::Init();
        ASSERT_TRUE(clip.Load(animtest::TurnClip(kScheme2xNoT, 3)));
        h.m_bOwnsArrays = true;
        h.m_numJoints = 3;
        h.m_pAnimations = new AM_Animation[1];
        h.m_numAnimations = 1;
        h.m_pGroups = new AM_AnimGroup[1];
        h.m_numGroups = 1;
        h.m_pGroups[0].m_nFlags = AM_AnimGroup::kResident;
        AM_Animation& reaction = h.m_pAnimations[0];
        clip.Describe(reaction);
        // The key data is borrowed from clip, not copied. TearDown clears this pointer so that the
        // hierarchy, which owns its arrays, does not go away still holding data that clip owns.
        reaction.m_pData = clip.anim.m_pData;
        reaction.m_fLength = 2.0f;
        reaction.m_pHierarchy = &h;
        reaction.m_nIndex = 0;
        // The same name is hashed here and given to the track below; that match is how the track
        // finds its reaction.
        reaction.m_nNameHash = HashUCstring("KNOCK/STAGGER");
        model.m_pHierarchy = &h;
        body.m_pModel = &model;
        ped = new CPed();
        // At 100 this stat leaves the play rate unscaled. The first test lowers it to 50 and
        // expects half the rate.
        ped->SetStat(20, 100);
        ped->m_pAnimInstance = &body;
        context.m_Ped = ped;
        context.m_pHitRecord = &record;
        track.Reset();
        track.m_AnimName = ActionTreeName("KNOCK/STAGGER");
    }
    // Tracks come off the layers while their pool still exists, and only then is the pool shut
    // down. The ped must drop its pointer to body before it is deleted, since body is a fixture
    // member.
    void TearDown() override {
        for (unsigned l = 0; l < AM_RenObj::kLayers; ++l) {
            body.ClearBlendStack(l);
            if (body.m_apAnimTracks[l] != nullptr) body.m_apAnimTracks[l]->Free();
            body.m_apAnimTracks[l] = nullptr;
        }
        AM_AnimTrack::Shutdown();
        context.m_Ped = nullptr;
        ped->m_pAnimInstance = nullptr;
        delete ped;
        h.m_pAnimations[0].m_pData = nullptr;
        model.m_pHierarchy = nullptr;
    }

    animtest::LoadedAnim clip;
    AM_Hierarchy h;
    AM_Model model;
    AM_RenObj body;
    CPed* ped = nullptr;
    HitRecord record;
    ActionContext context;
    HitAnimationTrack track;
};

TEST_F(HitAnimation, TheImpactFrameMeetsTheBlowOnlyOnceReached) {
    // With the 2 s reaction these values give (2 - 0.5) / (1 - 0.5) = 3, so the 1.5 s left after
    // the impact frame play in the 0.5 s left before the blow.
    record.m_fTimeToImpact = 1.0f;
    track.m_fImpactFrame = 0.5f;
    track.m_fPlayRate = 1.25f;
    ASSERT_TRUE(track.Begin(&context));
    // (length - impact frame) / (time to impact - impact frame)
    EXPECT_FLOAT_EQ(track.m_fImpactRate, 3.0f);
    EXPECT_FLOAT_EQ(track.GetPlayRate(), 1.25f) << "before the impact frame the node's rate";
    // Moves the animation to 0.6 s, past the impact frame at 0.5 s, which is what switches
    // GetPlayRate from the node's rate to the timed one.
    RV_AnimationManager::gAnimationManager.SetAnimTime(&body, body.GetAnimTrack(0), 0, 0.6f, 0, 0);
    EXPECT_FLOAT_EQ(track.GetPlayRate(), 3.0f);
    ped->SetStat(20, 50);
    EXPECT_TRUE(track.Update(0.01f));
    EXPECT_FLOAT_EQ(body.GetAnimTrack(0)->m_aTrackers[0].m_fRate, 1.5f) << "the timed rate, scaled by the stat";
    track.m_bTimeImpact = 0;
    EXPECT_FLOAT_EQ(track.GetPlayRate(), 1.25f) << "impact timing off";
}

TEST_F(HitAnimation, WithoutATimeToImpactThePushSpreadsOverTheAnimation) {
    record.m_HitDirection = CVector(0.0f, -1.0f, 0.0f);  // from the front
    record.m_fPushDistance = 3.0f;
    // A negative push time asks for the animation's own length instead, here 2 s.
    record.m_fPushTime = -1.0f;
    ASSERT_TRUE(track.Begin(&context));
    EXPECT_FLOAT_EQ(track.GetPlayRate(), 1.0f);
    // 3 asked, 1 covered by the animation, over its 2 s.
    EXPECT_NEAR(track.m_fPushRemaining, 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(track.m_fPushTime, 2.0f);
    EXPECT_NEAR(track.m_fPushSpeed, 1.0f, 1e-3f);
    EXPECT_TRUE(track.Update(0.5f));
    EXPECT_NEAR(ped->GetPosition().y, -0.5f, 1e-3f) << "pushed back, away from the blow";
    // At 1 unit a second this step would cover 1.75, but only 1.5 is left after the first half
    // second, so the ped stops at exactly -2.
    EXPECT_TRUE(track.Update(1.75f));
    EXPECT_NEAR(ped->GetPosition().y, -2.0f, 1e-3f) << "the last step is what remains";
    EXPECT_EQ(track.m_fPushRemaining, 0.0f);
}

// Asking for 0.25 when the root travels 1 leaves -0.75. The remainder is kept as a length and the
// sign goes into the speed: -0.75 / 0.5 s = -1.5, so 0.1 s moves the ped 0.15 forwards.
TEST_F(HitAnimation, APushShorterThanTheRootTravelPullsForwardByTheDifference) {
    record.m_HitDirection = CVector(0.0f, -1.0f, 0.0f);
    record.m_fPushDistance = 0.25f;
    record.m_fPushTime = 0.5f;
    ASSERT_TRUE(track.Begin(&context));
    EXPECT_NEAR(track.m_fPushRemaining, 0.75f, 1e-3f) << "a positive length";
    EXPECT_NEAR(track.m_fPushSpeed, -1.5f, 1e-3f);
    track.Update(0.1f);
    EXPECT_NEAR(ped->GetPosition().y, 0.15f, 1e-3f);
}

TEST_F(HitAnimation, TheTrackWritesTheHitRecordAndFacesAlongTheHit) {
    struct Case {
        CVector direction;
        float heading;
    };
    const float sideways = CGeneral::GetHeading(CVector(1.0f, 0.0f, 0.0f));
    for (const Case& c : {Case{CVector(0.0f, -1.0f, 0.0f), 0.0f}, Case{CVector(1.0f, 0.0f, 0.0f), sideways},
                          Case{CVector(0.0f, 0.0f, 0.0f), 0.0f}}) {
        // The track turns the ped, so each case starts again from heading 0. A zero hit direction
        // must leave it there.
        ped->SetHeading(0.0f, false);
        record.m_HitDirection = c.direction;
        // With this set, Begin copies the track's three values into the record before using them,
        // so the track's own time to impact ends up as 0.75 too.
        track.m_bWriteHitRecord = 1;
        track.m_fRecordTimeToImpact = 0.75f;
        track.m_fRecordPushDistance = 0.5f;
        track.m_fRecordPushTime = 0.0f;
        ASSERT_TRUE(track.Begin(&context));
        EXPECT_EQ(record.m_fTimeToImpact, 0.75f);
        EXPECT_EQ(record.m_fPushDistance, 0.5f);
        EXPECT_EQ(record.m_fPushTime, 0.0f);
        EXPECT_FLOAT_EQ(track.m_fTimeToImpact, 0.75f);
        EXPECT_NEAR(ped->GetHeading(), c.heading, 1e-4f) << c.direction.x << "," << c.direction.y;
        EXPECT_EQ(track.m_fPushSpeed, -1.0f) << "no push time: the whole push at once, backwards";
    }
}

// Covers both gaps in turn: a ped without a render object, then a context without a ped. Begin and
// Update answer false in each, and the requested push of 2 is not applied.
TEST_F(HitAnimation, WithoutAPedOrRenderObjectNothingMoves) {
    ped->m_pAnimInstance = nullptr;
    record.m_fPushDistance = 2.0f;
    EXPECT_FALSE(track.Begin(&context));
    EXPECT_FALSE(track.Update(0.5f));
    EXPECT_EQ(ped->GetPosition().y, 0.0f);
    ActionContext empty;
    EXPECT_FALSE(track.Begin(&empty));
    EXPECT_FALSE(track.Update(0.5f));
}

}  // namespace
