// A fighter round its target: the distances its zone, weapon and fear give,
// the spots it picks, holding its place, heading up a ledge, chasing a
// target it lost sight of and giving up the chase when it catches a walker,
// and a gunman leaving a spot with no line of fire.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/CombatLocoTrack.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/ai/PedCombatLinks.h"
#include "game/audio/InteractiveMusic.h"
#include "game/peds/PedActionTree.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Weapon.h"
#include "game/world/World.h"
#include "support/StandIns.h"

namespace {

constexpr float kLocoPi = 3.14159265f;

// A gun in every fighter's hand, loaded.
class CombatLocoGunLinks : public PedCombatLinks {
public:
    bool WeaponInfo(int model, CombatWeaponInfo& out) override {
        out = CombatWeaponInfo();
        out.ranged = out.distance = model == 7;
        return model == 7;
    }
    int WeaponInHand(const CPed&) override { return 7; }
    int InventoryCount(const CPed&, int) override { return 5; }
};

class CombatLocoRig : public objective_test::ObjectiveWorld {
protected:
    void SetUp() override {
        ObjectiveWorld::SetUp();
        standins::SetPathsFound(true);
        savedStep_ = CTimer::ms_fTimeStep;
        savedFrame_ = CTimer::m_FrameCounter;
        savedPlayer_ = CWorld::Player.m_pPed;
        savedButes_ = ObjectButes::s_pObjectButes;
        CTimer::ms_fTimeStep = 1.0f;  // 20 ms a frame
        CTimer::m_FrameCounter = 0;
        me_ = Fighter(CVector(0.0f, 0.0f, 0.0f));
        target_ = Fighter(CVector(3.0f, 0.0f, 0.0f));
        me_->m_PedMemory.SetTarget(target_);
        context_.m_Ped = me_;
        track_.Reset();
    }
    void TearDown() override {
        context_.m_Ped = nullptr;
        SetPedCombatLinks(nullptr);
        ObjectButes::s_pObjectButes = savedButes_;
        CWorld::Player.m_pPed = savedPlayer_;
        InteractiveMusic::PlayerIsBeingChased = false;
        CTimer::ms_fTimeStep = savedStep_;
        CTimer::m_FrameCounter = savedFrame_;
        standins::SetPathsFound(false);
        ObjectiveWorld::TearDown();
    }
    // A ped that sees all round to 30 m.
    CPed* Fighter(const CVector& at) {
        CPed* ped = Ped(at);
        ped->m_PedSense.SetVision(2.0f * kLocoPi, 30.0f);
        return ped;
    }
    void Blind(CPed* ped) {
        ped->m_PedSense.SetVision(2.0f * kLocoPi, 0.0f);
        ped->m_PedSense.Clear();
    }
    // Gives the fighter a gun reaching 12 m.
    void Arm() {
        butes_.Reset();
        butes_.m_nIsDistance = 1;
        ObjectButes::s_pObjectButes = &butes_;
        me_->m_pWeapon->Initialise(-1, 0);
        me_->m_pWeapon->m_maxRange = 12.0f;
        SetPedCombatLinks(&gun_);
    }
    bool Step() {
        ++CTimer::m_FrameCounter;
        return track_.Update(0.02f);
    }
    float BearingOff(const CVector& spot, const CVector& from) const {
        const CVector a = spot - target_->GetPosition(), b = from - target_->GetPosition();
        return std::fabs(std::remainder(std::atan2(a.y, a.x) - std::atan2(b.y, b.x), 2.0f * kLocoPi));
    }

    CPed* me_ = nullptr;
    CPed* target_ = nullptr;
    ActionContext context_;
    CombatLocoTrack track_;
    CombatLocoGunLinks gun_;
    ObjectButes butes_;
    ObjectButes* savedButes_ = nullptr;
    CPed* savedPlayer_ = nullptr;
    float savedStep_ = 1.0f;
    uint32_t savedFrame_ = 0;
};

// The distances come from the zone the fighter got into; a gun keeps it
// between the zone's outer edge and its reach, and fear pushes both out.
TEST_F(CombatLocoRig, DistancesByZoneWeaponAndEmotion) {
    struct Case {
        int closedZones;  // zones below this one refused to the fighter
        bool gun;
        SocialEmotionEnum emotion;
        CombatZoneEnum zone;
        float min, max;
    };
    const Case cases[] = {
        {0, false, kEmotionHostile, kCombatZone0, 0.5f, 1.0f},
        {1, false, kEmotionHostile, kCombatZone1, 1.0f, 2.0f},
        {2, false, kEmotionHostile, kCombatZone2, 2.0f, 3.5f},
        {0, false, kEmotionTerrified, kCombatZone0, 1.0f, 1.5f},
        {1, false, kEmotionAfraid, kCombatZone1, 1.5f, 2.5f},
        {2, false, kEmotionWary, kCombatZone2, 2.5f, 4.0f},
        {0, false, kEmotionMocking, kCombatZone0, 0.5f, 1.0f},
        {0, false, kEmotionFriendly, kCombatZone0, 0.5f, 1.0f},
        {0, true, kEmotionHostile, kCombatZone2, 3.5f, 12.0f},
        {0, true, kEmotionAfraid, kCombatZone2, 4.0f, 12.5f},
    };
    for (const Case& c : cases) {
        me_->m_PedCombat.CleanupCombatZone();
        for (int z = 0; z < 3; ++z) me_->m_PedCombat.SetCombatZoneMask(z, z >= c.closedZones);
        if (c.gun) Arm();
        me_->m_PedSocial.SetSocialEmotionTowardsPed(target_, c.emotion, true, false);
        ASSERT_EQ(me_->m_PedSocial.GetSocialEmotionTowardsPed(target_, false, nullptr, nullptr), c.emotion);
        track_.Begin(&context_);
        EXPECT_EQ(me_->m_PedCombat.GetMyZone(), c.zone) << "emotion " << c.emotion;
        EXPECT_FLOAT_EQ(track_.m_fMinDistance, c.min) << "zone " << c.zone << " emotion " << c.emotion;
        EXPECT_FLOAT_EQ(track_.m_fMaxDistance, c.max) << "zone " << c.zone << " emotion " << c.emotion;
    }
}

// Without a target, or with every zone refused, the track ends; its end
// lets go of the zone and the flags it set.
TEST_F(CombatLocoRig, EndsWithoutTargetOrZoneAndCleansUp) {
    track_.Begin(&context_);
    EXPECT_TRUE(Step());
    EXPECT_EQ(me_->m_PedCombat.GetMyZone(), kCombatZone0);
    EXPECT_TRUE(target_->m_PedCombat.IsZoneMember(0, me_));
    EXPECT_TRUE(track_.End());
    EXPECT_EQ(me_->m_PedCombat.GetMyZone(), kCombatZoneNone);
    EXPECT_FALSE(target_->m_PedCombat.IsZoneMember(0, me_));
    EXPECT_FALSE(me_->m_bStrafeLocomotion);
    EXPECT_FALSE(me_->m_PedFlags.Get(kPedFlagChasingTarget));

    for (int z = 0; z < 3; ++z) me_->m_PedCombat.SetCombatZoneMask(z, false);
    track_.Begin(&context_);
    // Zones are joined on the decision frames, one in eight.
    bool ended = false;
    for (int i = 0; i < 8 && !ended; ++i) ended = !Step();
    EXPECT_TRUE(ended) << "no zone to join";

    for (int z = 0; z < 3; ++z) me_->m_PedCombat.SetCombatZoneMask(z, true);
    target_->m_bIsDead = true;
    track_.Begin(&context_);
    EXPECT_FALSE(Step()) << "a dead target is none";
}

// A melee spot lies within the zone's distances and at least an eighth
// turn (and at most three) off the line from the target to the fighter.
TEST_F(CombatLocoRig, MeleeSpotsStayOffTheLineIn) {
    target_->SetPosition(CVector(2.0f, 0.0f, 0.0f));
    for (int i = 0; i < 60; ++i) {
        track_.Begin(&context_);
        ASSERT_EQ(track_.m_eMoveType, CombatLocoTrack::kMoveMeleeSpot);
        ASSERT_EQ(track_.m_eState, CombatLocoTrack::kPathing);
        const CVector spot = track_.m_vecCombatPosition;
        const float reach = (spot - target_->GetPosition()).Magnitude();
        EXPECT_GE(reach, 0.5f - 1e-4f);
        EXPECT_LE(reach, 1.0f + 1e-4f);
        const float off = BearingOff(spot, me_->GetPosition());
        EXPECT_GE(off, kLocoPi / 8.0f - 1e-3f);
        EXPECT_LE(off, 3.0f * kLocoPi / 8.0f + 1e-3f);
        EXPECT_TRUE(me_->m_bReserveSpotSet);
        EXPECT_EQ(me_->m_vecReserveSpot.x, spot.x);
    }
}

// Held by the stored flag or by the stationary mark, the fighter keeps its
// own place, standing still but strafing round to face the target.
TEST_F(CombatLocoRig, HeldFighterKeepsItsPlaceAndFacesTheTarget) {
    for (bool byFlag : {true, false}) {
        track_.Reset();
        track_.m_bHoldPosition = byFlag ? 1 : 0;
        me_->m_pPedActionTree->m_bStationary = !byFlag;
        target_->SetPosition(CVector(0.0f, 3.0f, 0.0f));
        track_.Begin(&context_);
        for (int i = 0; i < 40; ++i) {
            ASSERT_TRUE(Step());
            ASSERT_EQ(track_.m_eMoveType, CombatLocoTrack::kMoveHold) << byFlag;
            ASSERT_EQ(track_.m_vecCombatPosition.x, 0.0f);
            ASSERT_EQ(track_.m_vecCombatPosition.y, 0.0f);
        }
        const ActionIntention* intention = me_->GetActionIntention();
        EXPECT_EQ(intention->m_fThrottle, 0.0f);
        EXPECT_NEAR(intention->m_IntentionVectors[1].y, 1.0f, 1e-4f) << "faces the target";
        EXPECT_TRUE(me_->m_bStrafeLocomotion);
        EXPECT_FALSE(me_->m_PedFlags.Get(kPedFlagChasingTarget));
        me_->m_pPedActionTree->m_bStationary = false;
    }
}

// Paired attackers: the leader stays put facing its helper; the helper
// goes 1.3 in front of the target, or straight at the target when that spot
// has no line of fire.
TEST_F(CombatLocoRig, TandemLeaderFacesItsHelperWhoGoesInFrontOfTheTarget) {
    target_->SetPosition(CVector(2.0f, 0.0f, 0.0f));
    target_->SetHeading(0.0f);
    CPed* partner = Fighter(CVector(0.0f, -2.0f, 0.0f));
    me_->m_PedCombat.m_pHelper = partner;
    track_.Begin(&context_);
    ASSERT_TRUE(Step());
    EXPECT_EQ(track_.m_eMoveType, CombatLocoTrack::kMoveFaceHelper);
    EXPECT_EQ(track_.m_eState, CombatLocoTrack::kFindPosition);
    const ActionIntention* intention = me_->GetActionIntention();
    EXPECT_NEAR(intention->m_IntentionVectors[0].y, -1.0f, 1e-4f);
    EXPECT_NEAR(intention->m_IntentionVectors[1].y, -1.0f, 1e-4f);
    EXPECT_EQ(intention->m_fThrottle, 0.0f);
    me_->m_PedCombat.m_pHelper = nullptr;

    me_->m_PedCombat.m_pHelping = partner;
    const CVector front = target_->GetPosition() + target_->GetForwardVector() * 1.3f;
    for (bool blocked : {false, true}) {
        CPed* inTheWay = Fighter((front + target_->GetPosition()) * 0.5f);
        me_->m_PedMemory.m_apKnownPeds[0] = blocked ? inTheWay : nullptr;
        me_->m_PedMemory.m_nKnownPeds = 1;
        track_.Begin(&context_);
        const CVector expected = blocked ? target_->GetPosition() : front;
        EXPECT_EQ(track_.m_eMoveType,
                  blocked ? CombatLocoTrack::kMoveHelperToTarget : CombatLocoTrack::kMoveHelperInFront);
        EXPECT_NEAR((track_.m_vecCombatPosition - expected).Magnitude(), 0.0f, 1e-4f) << blocked;
        EXPECT_EQ(track_.m_eState, CombatLocoTrack::kFindPosition);
        Delete(inTheWay);
    }
}

// The player up on a ledge: the fighter heads straight for his position,
// chasing, not strafing, and the music hears that he is being chased.
TEST_F(CombatLocoRig, PlayerOnALedgeIsChasedStraightAt) {
    target_->m_nPedType = 13;
    CWorld::Player.m_pPed = target_;
    target_->SetPosition(CVector(2.0f, 1.0f, 2.5f));
    track_.m_bAlwaysFightPlayer = 1;
    me_->m_PedMemory.SetTarget(nullptr);
    track_.Begin(&context_);
    ASSERT_TRUE(Step());
    EXPECT_EQ(me_->m_PedMemory.ValidateTarget(), target_) << "the player made the target";
    EXPECT_EQ(track_.m_eMoveType, CombatLocoTrack::kMoveToTargetHeight);
    EXPECT_EQ(track_.m_vecCombatPosition.z, 2.5f);
    EXPECT_EQ(track_.m_vecCombatPosition.x, 2.0f);
    EXPECT_TRUE(me_->m_PedFlags.Get(kPedFlagChasingTarget));
    EXPECT_FALSE(me_->m_bStrafeLocomotion);
    EXPECT_TRUE(InteractiveMusic::PlayerIsBeingChased);
}

// A target within the zone's distances that stays unseen for more than a
// second is chased; at exactly one second it is not yet.
TEST_F(CombatLocoRig, UnseenTargetIsChasedAfterOneSecond) {
    target_->SetPosition(CVector(0.8f, 0.0f, 0.0f));
    track_.Begin(&context_);
    Blind(me_);
    for (int frame = 1; frame <= 50; ++frame) {
        ASSERT_TRUE(Step());
        ASSERT_NE(track_.m_eState, CombatLocoTrack::kChasing) << "frame " << frame;
    }
    ASSERT_TRUE(Step());
    EXPECT_EQ(track_.m_eState, CombatLocoTrack::kChasing);
    EXPECT_EQ(track_.m_eMoveType, CombatLocoTrack::kMoveChase);
    EXPECT_TRUE(me_->m_PedFlags.Get(kPedFlagChasingTarget));
    EXPECT_FALSE(InteractiveMusic::PlayerIsBeingChased) << "not the player";
}

// A target that walked off is chased; once the fighter is near it again and
// it is only walking, the chase ends and a new spot is picked next update.
// An unseen target near by is chased on.
TEST_F(CombatLocoRig, ChaseEndsOnCatchingAWalkingTarget) {
    for (bool seen : {true, false}) {
        target_->SetPosition(CVector(6.0f, 0.0f, 0.0f));
        me_->m_PedSense.SetVision(2.0f * kLocoPi, 30.0f);
        me_->m_PedSense.Clear();
        track_.Begin(&context_);
        ASSERT_TRUE(Step());
        ASSERT_EQ(track_.m_eState, CombatLocoTrack::kChasing) << "too far off";
        target_->SetPosition(CVector(0.7f, 0.2f, 0.0f));
        target_->m_fDistanceMoved = 0.01f;  // walking pace
        if (!seen) Blind(me_);
        ASSERT_TRUE(Step());
        if (!seen) {
            EXPECT_EQ(track_.m_eState, CombatLocoTrack::kChasing);
            continue;
        }
        EXPECT_EQ(track_.m_eState, CombatLocoTrack::kFindPosition);
        ASSERT_TRUE(Step());
        EXPECT_EQ(track_.m_eState, CombatLocoTrack::kPathing) << "a new spot at once";
        EXPECT_NE(track_.m_eMoveType, CombatLocoTrack::kMoveChase);
    }
}

// A gunman whose own spot has no line of fire (a ped stands in it) moves
// after just over three seconds to a spot within 120 degrees of its bearing
// from the target, between the near distance and 0.8 of its reach.
TEST_F(CombatLocoRig, GunmanLeavesASpotWithoutLineOfFire) {
    Arm();
    me_->SetPosition(CVector(-6.0f, 0.0f, 0.0f));
    target_->SetPosition(CVector(0.0f, 0.0f, 0.0f));
    CPed* inTheWay = Fighter(CVector(-3.0f, 0.0f, 0.0f));
    me_->m_PedMemory.m_apKnownPeds[0] = inTheWay;
    me_->m_PedMemory.m_nKnownPeds = 1;
    track_.Begin(&context_);
    ASSERT_TRUE(me_->m_PedCombat.HasRangedWeaponEquipped());
    ASSERT_FALSE(track_.IsCombatPositionGood(me_->GetPosition()));
    int frame = 0;
    while (track_.m_eMoveType != CombatLocoTrack::kMoveRangedReposition && frame < 400) {
        ASSERT_TRUE(Step());
        ++frame;
    }
    ASSERT_EQ(track_.m_eMoveType, CombatLocoTrack::kMoveRangedReposition);
    EXPECT_GT((frame + 1) * 20, 3000) << "the frame of the start counts too";
    EXPECT_FALSE(me_->m_bStrafeLocomotion) << "runs there";
    const CVector spot = track_.m_vecCombatPosition;
    const float reach = spot.Magnitude();
    EXPECT_GE(reach, track_.m_fMinDistance - 1e-3f);
    EXPECT_LE(reach, 0.8f * track_.m_fMaxDistance + 1e-3f);
    EXPECT_LE(BearingOff(spot, me_->GetPosition()), 2.0944f + 1e-3f);
    EXPECT_TRUE(track_.IsCombatPositionGood(spot));
}

// The speeds by distance: towards a spot from 0.2 up to full at 8 m, and
// after the target from 0.5 at the first zone's edge up to 1.5.
TEST_F(CombatLocoRig, SpeedsByDistance) {
    track_.Begin(&context_);
    struct Case {
        float spotDistance, speed;
    };
    for (const Case& c : {Case{0.0f, 0.2f}, Case{4.0f, 0.525f}, Case{8.0f, 1.5f}, Case{12.0f, 1.5f}}) {
        track_.m_vecCombatPosition = CVector(c.spotDistance, 0.0f, 0.0f);
        EXPECT_NEAR(track_.GetIntentionFromDistanceToCombatPosition(), c.speed, 1e-4f) << c.spotDistance;
    }
    for (const Case& c : {Case{1.0f, 0.5f}, Case{3.0f, 1.5f - std::pow(0.68f, 8.0f)}, Case{6.0f, 1.5f}}) {
        track_.m_vecTargetPosition = CVector(c.spotDistance, 0.0f, 0.0f);
        EXPECT_NEAR(track_.GetChaseIntentionFromDistance(), c.speed, 1e-4f) << c.spotDistance;
    }
}

}  // namespace
