/*
 * Checks the conditions that answer from distance, direction and combat zone, by placing targets
 * around a ped at the origin and asking for a match. A GeometryRig builds the scene: its context
 * carries the first ped, the one asking, and the peds it adds live until it is destroyed. A test
 * resets a condition to its defaults, overrides a few fields and calls Match again as the target
 * moves or changes. What a test lends to a ped or to the combat code, such as a car, a body or the
 * weapon links, has to be taken back before it is gone.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/GeometryConditions.h"
#include "game/ai/PedCombatLinks.h"
#include "game/anim/AnimRenObj.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "support/StandIns.h"

namespace {

// The ped at the origin facing +y, and others placed around it.
struct GeometryRig {
    std::vector<CPed*> peds;
    ActionContext context;
    // The ped asking has to be the first one added, because Me() returns the front of the list;
    // the pools are set up before it is made.
    GeometryRig() {
        CPools::Initialise();
        context.m_Ped = Add(CVector(0.0f, 0.0f, 0.0f));
    }
    ~GeometryRig() {
        for (CPed* ped : peds) delete ped;
    }
    CPed* Add(const CVector& at) {
        CPed* ped = new CPed();
        ped->SetPosition(at);
        peds.push_back(ped);
        return ped;
    }
    CPed* Me() const { return peds.front(); }
};

TEST(GeometryConditions, IsTargetInRangeUsesTheDefaultCombatDistances) {
    // d0..d3 default to 0.5, 1.0, 2.0, 3.5.
    struct Case {
        int inner, outer;
        float distance;
        bool expected;
    };
    // The span runs from d(inner) - 0.5 to d(outer + 1) + 0.5, both ends included. Inner 2
    // therefore starts at 2.0 - 0.5 = 1.5 and refuses 1.49, while outer 0 ends at 1.0 + 0.5 = 1.5
    // and refuses 1.51. Outer 7 has no distance of its own, which leaves just the 0.5.
    const Case cases[] = {
        {0, 2, 0.1f, true},  {0, 2, 4.0f, true},  {0, 2, 4.01f, false},  // defaults: up to d3 + 0.5
        {1, 2, 0.49f, false}, {1, 2, 0.5f, true}, {1, 2, 4.0f, true},    // inner 1: from d1 - 0.5
        {2, 4, 1.49f, false}, {2, 4, 50.0f, true},                       // outer 4: no limit
        {0, 0, 1.5f, true},  {0, 0, 1.51f, false},
        {0, 7, 0.4f, true},  {0, 7, 0.6f, false},                        // an unknown zone reaches 0
    };
    for (const Case& c : cases) {
        GeometryRig rig;
        CPed* target = rig.Add(CVector(c.distance, 0.0f, 0.0f));
        ConditionIsTargetInRange condition;
        condition.Reset();
        condition.m_InnerZone = c.inner;
        condition.m_OuterZone = c.outer;
        EXPECT_FALSE(condition.Match(&rig.context));  // no target yet
        rig.Me()->m_PedTarget.SetTarget(target);
        EXPECT_EQ(condition.Match(&rig.context), c.expected) << c.inner << " " << c.outer << " " << c.distance;
    }
}

TEST(GeometryConditions, InCombatZoneKnowsOnlyZonesZeroToTwo) {
    GeometryRig rig;
    CPed* target = rig.Add(CVector(1.5f, 0.0f, 0.0f));
    rig.Me()->m_PedTarget.SetTarget(target);
    ConditionInCombatZone condition;
    condition.Reset();
    EXPECT_FALSE(condition.Match(&rig.context));  // zone 4
    struct Case {
        int zone;
        bool expected;
    };
    // By the default distances zone 1 runs from 1.0 to 2.0 and holds the target at 1.5. Zones 0
    // and 2 lie to either side of it, and 3 and -1 match nothing.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, false}, Case{-1, false}}) {
        condition.m_Zone = c.zone;
        EXPECT_EQ(condition.Match(&rig.context), c.expected) << c.zone;
    }
    // The tolerance widens the span at both ends.
    target->SetPosition(CVector(1.1f, 0.0f, 0.0f));
    // Zone 0 ends at 1.0: a target at 1.1 still matches through the tolerance, one at 1.2 does
    // not.
    condition.m_Zone = 0;
    EXPECT_TRUE(condition.Match(&rig.context));
    target->SetPosition(CVector(1.2f, 0.0f, 0.0f));
    EXPECT_FALSE(condition.Match(&rig.context));
}

TEST(GeometryConditions, TargetRelativePositionPairsTwoFreePedsOnce) {
    GeometryRig rig;
    CPed* target = rig.Add(CVector(0.0f, 0.8f, 0.0f));  // ahead
    CPed* second = rig.Add(CVector(0.0f, 1.6f, 0.0f));
    rig.Me()->m_PedTarget.SetTarget(target);
    ConditionTargetRelativePosition condition;
    condition.Reset();
    EXPECT_TRUE(condition.Match(&rig.context));
    condition.m_fBearing = std::numbers::pi_v<float>;  // behind
    EXPECT_FALSE(condition.Match(&rig.context));
    condition.m_fBearing = 0.0f;
    // With this set, a successful Match does more than answer: it makes the two peds each other's
    // grapple target.
    condition.m_bPair = 1;
    EXPECT_TRUE(condition.Match(&rig.context));
    EXPECT_EQ(rig.Me()->GetGrappleTarget(), target);
    EXPECT_EQ(target->GetGrappleTarget(), rig.Me());

    // A second ped approaching the same target afterwards is refused.
    ActionContext secondContext;
    secondContext.m_Ped = second;
    second->m_PedTarget.SetTarget(target);
    // The second ped now has the target 0.8 straight ahead, the distance and bearing that matched
    // for the first, so it is the existing pairing that refuses it.
    second->SetHeading(std::numbers::pi_v<float>);  // facing -y, towards the target
    EXPECT_FALSE(condition.Match(&secondContext));
    EXPECT_EQ(second->GetGrappleTarget(), nullptr);
    rig.Me()->SetGrappleTarget(nullptr);
    target->SetGrappleTarget(nullptr);
}

TEST(GeometryConditions, RelativePositionByDefaultAsksWhetherTheTargetIsToTheRight) {
    GeometryRig rig;
    CPed* right = rig.Add(CVector(2.0f, 0.5f, 0.0f));
    CPed* left = rig.Add(CVector(-2.0f, 0.5f, 0.0f));
    ConditionRelativePosition condition;
    condition.Reset();
    // This condition looks at the targeting system's target, not at m_PedTarget as the conditions
    // above do.
    TargetingSystem* targeting = rig.Me()->GetTargetingSystem();
    ASSERT_NE(targeting, nullptr);
    EXPECT_FALSE(condition.Match(&rig.context));
    targeting->SetTarget(right);
    EXPECT_TRUE(condition.Match(&rig.context));
    targeting->SetTarget(left);
    EXPECT_FALSE(condition.Match(&rig.context));
    condition.m_Relation = 1;
    EXPECT_TRUE(condition.Match(&rig.context));
    condition.m_Relation = 9;
    EXPECT_FALSE(condition.Match(&rig.context));
    targeting->SetTarget(nullptr);
}

TEST(GeometryConditions, AVehicleTargetCountsForDistancesButNotAsAPed) {
    GeometryRig rig;
    CPools::Initialise();
    CVehicle* car = new CAutomobile();
    car->SetPosition(CVector(0.0f, 1.0f, 0.0f));
    rig.Me()->m_PedTarget.SetTarget(car);
    ConditionIsTargetInRange inRange;
    inRange.Reset();
    EXPECT_TRUE(inRange.Match(&rig.context));
    ConditionInAttackCone cone;
    EXPECT_FALSE(cone.Match(&rig.context));
    ConditionTargetRelativePosition position;
    position.Reset();
    // Wide enough for the car at 1.0, so the refusal comes from what the target is and not from
    // its distance.
    position.m_fMaxDistance = 2.0f;
    EXPECT_FALSE(position.Match(&rig.context));  // kind 0 must be a ped
    // The ped outlives the car, so it lets go first; the rig deletes peds alone, which leaves the
    // car to the test.
    rig.Me()->m_PedTarget.SetTarget(nullptr);
    delete car;
}

// Model 7 in hand is a distance weapon.
class DistanceWeaponLinks : public PedCombatLinks {
public:
    bool WeaponInfo(int model, CombatWeaponInfo& out) override {
        out = CombatWeaponInfo();
        out.distance = model == 7;
        return model == 7;
    }
    int WeaponInHand(const CPed&) override { return 7; }
};

TEST(GeometryConditions, EngageDistanceByZoneAndTheMinimumOfADistanceWeapon) {
    struct Case {
        int midpoints, outer, zone;
        // The outside value is the end of the range itself, which is excluded. Plain cases end at
        // d(zone + 1) + 1.0, giving 2.0, 3.0 and 4.5. With midpoints, zone 0 ends at (0.5 + 1.0) /
        // 2 = 0.75 and zone 1 at (1.0 + 2.0) / 2 = 1.5, but zone 2 at d3 = 3.5. Both outer cases
        // end at 4.5, with or without midpoints.
        float inside, outside;  // distances just within and beyond the range
    };
    // d0..d3 = 0.5, 1.0, 2.0, 3.5.
    const Case cases[] = {
        {0, 0, 0, 1.9f, 2.0f}, {0, 0, 1, 2.9f, 3.0f}, {0, 0, 2, 4.4f, 4.5f},
        {1, 0, 0, 0.7f, 0.75f}, {1, 0, 1, 1.4f, 1.5f}, {1, 0, 2, 3.4f, 3.5f},
        {0, 1, 1, 4.4f, 4.5f},  {1, 1, 3, 4.4f, 4.5f},
    };
    for (const Case& c : cases) {
        GeometryRig rig;
        CPed* target = rig.Add(CVector(c.inside, 0.0f, 0.0f));
        rig.Me()->m_PedTarget.SetTarget(target);
        rig.Me()->m_PedCombat.m_eMyZone = CombatZoneEnum(c.zone);
        ConditionEngageDistance condition;
        condition.Reset();
        condition.m_bMidpoints = c.midpoints;
        condition.m_bOuter = c.outer;
        EXPECT_TRUE(condition.Match(&rig.context)) << c.midpoints << c.outer << c.zone;
        target->SetPosition(CVector(c.outside, 0.0f, 0.0f));
        EXPECT_FALSE(condition.Match(&rig.context)) << c.midpoints << c.outer << c.zone;
    }
    GeometryRig rig;
    CPed* target = rig.Add(CVector(5.9f, 0.0f, 0.0f));
    rig.Me()->m_PedTarget.SetTarget(target);
    ConditionEngageDistance condition;
    condition.Reset();
    rig.Me()->m_PedCombat.m_eMyZone = kCombatZoneNone;
    EXPECT_FALSE(condition.Match(&rig.context));
    rig.Me()->m_PedCombat.m_eMyZone = CombatZoneEnum(3);
    EXPECT_FALSE(condition.Match(&rig.context));
    DistanceWeaponLinks links;
    SetPedCombatLinks(&links);
    ASSERT_NE(rig.Me()->m_pWeapon, nullptr);
    rig.Me()->m_pWeapon->SetModelIndex(7);
    // Lifts the ends of 2.0, 3.0 and 4.5 for the three zones to 6.0, so the target at 5.9 comes
    // within range while 6.0 itself stays outside.
    rig.Me()->m_PedMemory.m_fMinEngageDistance = 6.0f;
    for (int zone : {0, 1, 2}) {
        rig.Me()->m_PedCombat.m_eMyZone = CombatZoneEnum(zone);
        EXPECT_TRUE(condition.Match(&rig.context)) << zone;
    }
    target->SetPosition(CVector(6.0f, 0.0f, 0.0f));
    EXPECT_FALSE(condition.Match(&rig.context));
    rig.Me()->m_pWeapon->SetModelIndex(-1);
    SetPedCombatLinks(nullptr);
}

// A ped target is measured to the surface of its nearest collision sphere,
// not to its position.
TEST(GeometryConditions, DistToTargetReachesAPedTargetsCollisionSpheres) {
    GeometryRig rig;
    CPed* target = rig.Add(CVector(3.0f, 0.0f, 0.0f));
    CMatrix joints[3];
    joints[0].SetPos(CVector(3.0f, 0.0f, 0.0f));
    joints[1].SetPos(CVector(3.0f, 0.0f, 1.0f));
    joints[2].SetPos(CVector(3.0f, 0.0f, 1.5f));
    AM_RenObj body;
    standins::SetJoints(body, joints, 3);
    target->m_pAnimInstance = &body;
    for (int i = 0; i < 3; ++i) target->m_aCollisionBones[i] = i;
    target->m_aCollisionRadii[0] = 0.5f;  // 2.5 from the ped at the origin
    rig.Me()->m_PedTarget.SetTarget(target);
    ConditionDistToTarget condition;
    condition.Reset();
    // The nearest surface is at 3.0 - 0.5 = 2.5, so a limit of 2.75 matches and 2.4 does not.
    // Measured to the ped's position at 3.0, both would fail.
    for (const float distance : {2.75f, 2.4f}) {
        condition.m_fDistance = distance;
        EXPECT_EQ(condition.Match(&rig.context), distance > 2.5f) << distance;
    }
    // The body is destroyed before the rig, which was declared first, so the ped must let go of it
    // here.
    target->m_pAnimInstance = nullptr;
}

TEST(GeometryConditions, GeometryIsFalseWithoutAPed) {
    // A default context has no ped, so Match has to check for one before reading from it.
    ActionContext empty;
    ConditionIsTargetInRange inRange;
    inRange.Reset();
    ConditionEngageDistance engage;
    engage.Reset();
    ConditionHasSweptSphereCollision swept;
    swept.Reset();
    ConditionRelativePosition relative;
    relative.Reset();
    EXPECT_FALSE(inRange.Match(&empty));
    EXPECT_FALSE(engage.Match(&empty));
    EXPECT_FALSE(swept.Match(&empty));
    EXPECT_FALSE(relative.Match(&empty));
}

}  // namespace
