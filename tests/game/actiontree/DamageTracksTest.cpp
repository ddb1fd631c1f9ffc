// Damage spread over a node, falling damage, forces, death and grapples.
#include <gtest/gtest.h>

#include <memory>

#include "support/StandIns.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "game/actiontree/conditions/NodeConditions.h"
#include "game/actiontree/tracks/DamageTracks.h"
#include "game/core/Pools.h"
#include "game/world/HitRecord.h"
#include "game/peds/Ped.h"
#include "game/weapons/PropAnim.h"

namespace {

// As a base class its constructor runs before the rig's own members are built, so the pools exist
// when the two peds are constructed. A call in DamageRig's body would come too late for them.
struct PoolsFirst {
    PoolsFirst() { CPools::Initialise(); }
};

// A ped that keeps the damage it takes and the deaths it is told of.
class WoundedPed : public CPed {
public:
    void OnDeath(bool busted, bool) override {
        ++deaths;
        lastBusted = busted;
    }
    int deaths = 0;
    bool lastBusted = false;
};

// The partner is not linked to the ped until a test sets a grapple target. Both start at 100 of
// 100, which makes Lost plain damage points.
struct DamageRig : PoolsFirst {
    WoundedPed ped, partner;
    ActionController controller;
    ActionContext context;
    DamageRig() {
        context.m_Ped = &ped;
        context.m_pController = &controller;
        ped.m_fHealth = ped.m_fMaxHealth = 100.0f;
        partner.m_fHealth = partner.m_fMaxHealth = 100.0f;
    }
    float Lost() const { return 100.0f - ped.m_fHealth; }
};

// Reset gives the default fields. Begin is left to the caller, who sets fields first.
template <class T>
std::unique_ptr<T> FreshDamage() {
    auto track = std::make_unique<T>();
    track->Reset();
    return track;
}

// Runs a damage track as the controller does: Begin and Update in the
// first frame, then frames of dt until the node time reaches `leaveAt`
// (the node is left there) or the end time (a last Update, then End).
void RunDamage(DamageRig& rig, DamageTrack& track, float dt, float leaveAt) {
    rig.controller.m_fNodeTime = 0.0f;
    track.Begin(&rig.context);
    for (;;) {
        // The end is tested before leaveAt, so a node that reaches both at once counts as
        // finished. A negative end time is not due at any node time. With an end of 1 and dt 0.25,
        // Update runs at 0, 0.25, 0.5 and 0.75, then once more here at 1.
        const bool due = track.m_fTimeEnd >= 0.0f && track.m_fTimeEnd <= rig.controller.m_fNodeTime;
        if (due) {
            track.Update(dt);
            break;
        }
        // Leaving comes before the frame's Update: with leaveAt 0.5 and dt 0.25 only the frames at
        // 0 and 0.25 deal damage.
        if (rig.controller.m_fNodeTime >= leaveAt) break;
        if (!track.Update(dt)) break;
        rig.controller.m_fNodeTime += dt;
    }
    track.End();
}

TEST(DamageTracks, DamageIsSpreadOverTheTrackAndTheRestDealtAtItsEnd) {
    DamageRig rig;
    auto track = FreshDamage<DamageTrack>();
    track->m_fDamage = 10.0f;
    track->m_fTimeEnd = 1.0f;
    // Each step deals the damage left × dt / time left: 2.5 at 0, at 0.25 and at 0.5. At 0.75 the
    // step is as long as the time left and deals nothing, so the last 2.5 waits for the end.
    RunDamage(rig, *track, 0.25f, 99.0f);
    EXPECT_NEAR(rig.Lost(), 10.0f, 1e-4f);

    // A step as long as what remains deals nothing; the end deals the rest.
    DamageRig again;
    auto coarse = FreshDamage<DamageTrack>();
    coarse->m_fDamage = 10.0f;
    coarse->m_fTimeEnd = 1.0f;
    coarse->Begin(&again.context);
    EXPECT_TRUE(coarse->Update(1.0f));
    EXPECT_EQ(again.Lost(), 0.0f);
    // Setting the node time to the end time before End is what separates this from a node left
    // halfway, where End deals nothing more.
    again.controller.m_fNodeTime = 1.0f;
    coarse->End();
    EXPECT_NEAR(again.Lost(), 10.0f, 1e-4f);
}

TEST(DamageTracks, ANodeLeftHalfwayKeepsOnlyTheStepsDealt) {
    DamageRig rig;
    auto track = FreshDamage<DamageTrack>();
    track->m_fDamage = 10.0f;
    track->m_fTimeEnd = 1.0f;
    RunDamage(rig, *track, 0.25f, 0.5f);
    // Two steps of a quarter second: 2.5, then 7.5 × 0.25 / 0.75.
    EXPECT_NEAR(rig.Lost(), 5.0f, 1e-4f);
}

TEST(DamageTracks, WithoutAnEndTimeAllIsDealtAtOnce) {
    DamageRig rig;
    auto track = FreshDamage<DamageTrack>();
    track->m_fDamage = 12.0f;
    track->m_nHitCounter = 3;
    track->Begin(&rig.context);
    EXPECT_FALSE(track->Update(0.02f));
    track->End();
    // The whole 12 is lost: a hit counter of 3 neither multiplies nor divides it.
    EXPECT_NEAR(rig.Lost(), 12.0f, 1e-4f);
}

TEST(DamageTracks, TheHitValueWrittenAtBeginIsWhatANodeWaitsForItsPlayTimeToPass) {
    CPools::Initialise();
    CPed ped;
    ped.InitActionTree();
    ActionContext* context = ped.GetContext();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->m_pHitRecord, nullptr);
    ActionController* controller = ped.GetActionController();
    ASSERT_NE(controller, nullptr);
    ConditionActionNodePlayTimePast past;

    auto track = FreshDamage<DamageTrack>();
    track->m_fHitValue = 0.4f;
    track->Begin(context);
    controller->m_fNodeTime = 0.3f;
    EXPECT_FALSE(past.Match(context));
    // The play time has already passed when it equals the hit value.
    controller->m_fNodeTime = 0.4f;
    EXPECT_TRUE(past.Match(context));

    // A negative hit value leaves the record's as it was.
    auto unset = FreshDamage<DamageTrack>();
    unset->Begin(context);
    EXPECT_EQ(context->m_pHitRecord->m_fHitValue, 0.4f);
    ped.DeInitActionTree();
}

TEST(DamageTracks, TheTargetVariantHurtsTheGrapplePartner) {
    DamageRig rig;
    auto track = FreshDamage<TargetDamageTrack>();
    EXPECT_EQ(track->m_bKeepNodeAlive, 0);
    EXPECT_EQ(track->m_fHitValue, -1.0f);
    track->m_fDamage = 6.0f;
    // No partner: the track ends without harm.
    track->Begin(&rig.context);
    EXPECT_FALSE(track->Update(0.02f));
    track->End();
    EXPECT_EQ(rig.partner.m_fHealth, 100.0f);
    // The link is made before Begin, and the same track is then begun a second time. The partner
    // drops from 100 to 94, while the ped that owns the context keeps its 100.
    rig.ped.m_pGrappleTarget = &rig.partner;
    track->Begin(&rig.context);
    EXPECT_FALSE(track->Update(0.02f));
    track->End();
    EXPECT_NEAR(rig.partner.m_fHealth, 94.0f, 1e-4f);
    EXPECT_EQ(rig.ped.m_fHealth, 100.0f);
}

TEST(DamageTracks, FallingDamageIsMeasuredCappedAndLeftPending) {
    struct Case {
        float maximum;
        float pending;
    };
    // A fall of 3 m at 2 a metre plus 1 extra makes 7. A maximum of 5 cuts that to 5; a maximum of
    // -1 or 0 sets no cap.
    for (const Case c : {Case{5.0f, 5.0f}, Case{-1.0f, 7.0f}, Case{0.0f, 7.0f}}) {
        SCOPED_TRACE(c.maximum);
        DamageRig rig;
        rig.ped.SetPosition(0.0f, 0.0f, 10.0f);
        rig.ped.m_fLastGroundHeight = 10.0f;
        auto fall = FreshDamage<FallingDamageTrack>();
        fall->m_fDamagePerMetre = 2.0f;
        fall->m_fExtraDamage = 1.0f;
        fall->m_fMaximum = c.maximum;
        fall->Begin(&rig.context);
        rig.ped.SetPosition(0.0f, 0.0f, 7.0f);
        EXPECT_TRUE(fall->Update(0.02f));
        fall->End();
        EXPECT_NEAR(rig.ped.m_fPendingFallDamage, c.pending, 1e-4f);
        EXPECT_EQ(rig.ped.m_pFallDamageCredit, &rig.ped);
        EXPECT_EQ(rig.ped.m_fHealth, 100.0f);  // nothing dealt yet
    }
    // Mode 1 counts no height; a pending sum carries over unless told to start at zero.
    DamageRig rig;
    rig.ped.m_fPendingFallDamage = 4.0f;
    auto fall = FreshDamage<FallingDamageTrack>();
    fall->m_bStartFromZero = 0;
    fall->m_Mode = FallingDamageTrack::kNoHeightDamage;
    fall->m_fDamagePerMetre = 100.0f;
    // If it counted, the pending 4 would come down to 1.
    fall->m_fExtraDamage = -3.0f;  // negative extra is ignored
    fall->Begin(&rig.context);
    fall->End();
    EXPECT_NEAR(rig.ped.m_fPendingFallDamage, 4.0f, 1e-4f);
}

TEST(DamageTracks, PendingFallDamageIsDealtOnceUnlessTheNextFallIsSpared) {
    for (bool spared : {false, true}) {
        SCOPED_TRACE(spared);
        DamageRig rig;
        rig.ped.m_fPendingFallDamage = 8.0f;
        rig.ped.m_bNoDamageOnNextFall = spared;
        auto handle = FreshDamage<FallingDamageHandleTrack>();
        handle->m_fScale = 0.5f;
        // Begin alone does the work: 8 × 0.5 deals 4, or nothing when the fall is spared. Either
        // way the pending sum, the flag and the credit are cleared, so a second landing finds
        // nothing left over.
        handle->Begin(&rig.context);
        EXPECT_NEAR(rig.Lost(), spared ? 0.0f : 4.0f, 1e-4f);
        EXPECT_EQ(rig.ped.m_fPendingFallDamage, 0.0f);
        EXPECT_FALSE(rig.ped.m_bNoDamageOnNextFall);
        EXPECT_EQ(rig.ped.m_pFallDamageCredit, nullptr);
    }
}

TEST(DamageTracks, TheHitTakenIsScaledOntoThePedOrTheProp) {
    DamageRig rig;
    HitRecord record;
    record.m_fDamagePending = 20.0f;
    rig.context.m_pHitRecord = &record;
    auto handle = FreshDamage<HandleDamageTrack>();
    handle->m_fScale = 0.5f;
    handle->Begin(&rig.context);
    EXPECT_NEAR(rig.Lost(), 10.0f, 1e-4f);

    CPropAnim prop;
    ActionContext propContext;
    propContext.m_PropAnim = &prop;
    // The record still holds 20 after the ped's turn above: handling a hit reads the pending
    // damage without using it up.
    propContext.m_pHitRecord = &record;
    auto onProp = FreshDamage<HandleDamageTrack>();
    // Only the calls made by this Begin are recorded: Clear drops older ones, and tracing goes off
    // again before the check.
    trace::Enable(true);
    trace::Clear();
    onProp->Begin(&propContext);
    const std::vector<std::string> calls = trace::Take();
    trace::Enable(false);
    // The whole hit goes to the prop, which weighs it itself.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "CPropAnim::DamageProp(20)"), calls.end());

    // Neither a ped nor a prop: the sound has nowhere to play and no damage follows.
    ActionContext bare;
    bare.m_pHitRecord = &record;
    FreshDamage<HandleDamageTrack>()->Begin(&bare);
}

TEST(DamageTracks, ForcesTurnWithThePedUnlessGivenInTheWorld) {
    DamageRig rig;
    rig.ped.m_fMass = 2.0f;
    rig.ped.SetHeading(1.5707964f);  // facing -x: its forward (0, 1) points along -x
    auto push = FreshDamage<AddForceTrack>();
    // The force acts as a single push: the speed gained is force / mass, 4 / 2 = 2. Turned a
    // quarter to the left, (0, 4) becomes (-4, 0), hence a speed of -2 along x.
    push->m_Force = CVector(0.0f, 4.0f, 0.0f);
    push->Begin(&rig.context);
    EXPECT_NEAR(rig.ped.m_vecMoveSpeed.x, -2.0f, 1e-4f);
    EXPECT_NEAR(rig.ped.m_vecMoveSpeed.y, 0.0f, 1e-4f);
    // Zeroed so that the second push is measured on its own.
    rig.ped.m_vecMoveSpeed = CVector();
    push->m_bWorldSpace = 1;
    push->Begin(&rig.context);
    EXPECT_NEAR(rig.ped.m_vecMoveSpeed.y, 2.0f, 1e-4f);

    // Tracks that need a ped do nothing without one.
    ActionContext none;
    push->Begin(&none);
    FreshDamage<AddTurnForceTrack>()->Begin(&none);
    FreshDamage<DeathTrack>()->Begin(&none);
}

TEST(DamageTracks, DeathGrappleReleaseAndTheAttackTimer) {
    DamageRig rig;
    auto death = FreshDamage<DeathTrack>();
    EXPECT_EQ(death->m_bKeepNodeAlive, 1);
    death->m_bFirstArgument = 1;
    death->Begin(&rig.context);
    EXPECT_EQ(rig.ped.deaths, 1);
    EXPECT_TRUE(rig.ped.lastBusted);

    // With 0 only the context's ped lets go and the partner still points at it; with 1 both links
    // are cut. The links are made anew in each pass because the release breaks them.
    for (int both : {0, 1}) {
        rig.ped.m_pGrappleTarget = &rig.partner;
        rig.partner.m_pGrappleTarget = &rig.ped;
        auto release = FreshDamage<TargetGrappleReleaseTrack>();
        release->m_bReleaseBoth = both;
        release->Begin(&rig.context);
        EXPECT_EQ(rig.ped.GetGrappleTarget(), nullptr);
        EXPECT_EQ(rig.partner.GetGrappleTarget(), both ? nullptr : &rig.ped);
    }

    const uint32_t savedNow = CTimer::m_snTimeInMilliseconds;
    CTimer::m_snTimeInMilliseconds = 5000;
    struct Case {
        float seconds;
        uint32_t last;
    };
    // The last attack time becomes now minus the seconds: 5000 - 1500 = 3500. Results below 0 stop
    // at 0, as for 9 s and for 1e30 s, which no 32-bit millisecond count could hold. Negative
    // seconds count as 0 and give 5000.
    for (const Case c : {Case{1.5f, 3500}, Case{9.0f, 0}, Case{-2.0f, 5000}, Case{1e30f, 0}}) {
        SCOPED_TRACE(c.seconds);
        auto timer = FreshDamage<AttackTimerResetTrack>();
        timer->m_fSeconds = c.seconds;
        timer->Begin(&rig.context);
        EXPECT_EQ(rig.ped.GetPedMemory()->m_nLastAttackTime, c.last);
    }
    CTimer::m_snTimeInMilliseconds = savedNow;

    auto hold = FreshDamage<HoldStateTrack>();
    EXPECT_EQ(hold->m_bKeepNodeAlive, 1);
    EXPECT_TRUE(hold->Update(0.02f));
}

}  // namespace
