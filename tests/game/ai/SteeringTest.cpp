// Steering stepped frame by frame as the AI tracks drive it: a walker
// reaches its point and stands, a chaser matches the ped it follows, a
// fleeing ped runs until it is far enough, and who steps aside for whom is
// settled by give-way points.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Timer.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/peds/PedEnums.h"

namespace {

using objective_test::Probe;

class Steering : public objective_test::ObjectiveWorld {
protected:
    ActionIntention& Intention(CPed* ped) {
        ActionIntention* intention = ped->GetActionIntention();
        EXPECT_NE(intention, nullptr);
        return *intention;
    }
    // Stands in for locomotion: the ped walks along its intention, its
    // speed in metres each frame.
    void Walk(CPed* ped) {
        const ActionIntention& intention = Intention(ped);
        ped->SetPosition(ped->GetPosition() + intention.m_IntentionVectors[0] * intention.m_fThrottle);
    }
    // Makes `other` a close ped of `ped` walking at `speed` along `way`.
    void CloseAndWalking(CPed* ped, CPed* other, float speed, const CVector& way) {
        ped->m_PedMemory.m_apKnownPeds[0] = other;
        Intention(other).m_fThrottle = speed;
        Intention(other).m_IntentionVectors[0] = way;
    }
    static float Flat(const CVector& a, const CVector& b) { return CVector(a.x - b.x, a.y - b.y, 0.0f).Magnitude2D(); }
};

TEST_F(Steering, AWalkerSteeredToAPointEachFrameArrivesAndStands) {
    CPed* walker = Ped(CVector(0.0f, 0.0f, 0.0f));
    const CVector goal(6.0f, 8.0f, 0.0f);
    int frames = 0;
    while (walker->m_SteeringBehaviour.MakeForTarget(goal, SteeringBehaviour::kNoStepAside, 0.4f, 0.5f, nullptr, 0)) {
        const ActionIntention& intention = Intention(walker);
        EXPECT_FLOAT_EQ(intention.m_fThrottle, 0.4f);
        // Always heading at the goal.
        const CVector to = goal - walker->GetPosition();
        EXPECT_NEAR(intention.m_IntentionVectors[0].x * to.y - intention.m_IntentionVectors[0].y * to.x, 0.0f, 1e-3f);
        Walk(walker);
        ASSERT_LT(++frames, 200) << "never arrived";
    }
    EXPECT_LT(Flat(walker->GetPosition(), goal), 0.5f);
    EXPECT_GT(frames, 20);
    EXPECT_EQ(Intention(walker).m_fThrottle, 0.0f);
    EXPECT_TRUE(walker->m_SteeringBehaviour.ReachedPosition(goal, 0.5f));
    // Asked again on the spot, it stays where it is.
    EXPECT_FALSE(walker->m_SteeringBehaviour.MakeForTarget(goal, SteeringBehaviour::kNoStepAside, 0.4f, 0.5f, nullptr, 0));
}

TEST_F(Steering, AChaserMatchesThePedItFollowsAndClosesTheGap) {
    struct Case {
        const char* what;
        float theirSpeed, requested;
        CVector theirWay;
        float speed, radius;
    } cases[] = {
        // 11 m ahead walking straight away at 0.5, radius 1: the gap is 10.
        {"walking away, slow request", 0.5f, 0.3f, CVector(0, 1, 0), 0.75f, 0.7f},
        {"walking away, fast request", 0.5f, 1.2f, CVector(0, 1, 0), 1.2f, 0.7f},
        // Walking towards the chaser or standing: the request stands.
        {"walking back", 0.5f, 0.3f, CVector(0, -1, 0), 0.3f, 1.0f},
        {"standing", 0.0f, 0.3f, CVector(0, 1, 0), 0.3f, 1.0f},
    };
    for (const Case& c : cases) {
        CPed* chaser = Ped(CVector(0.0f, 0.0f, 0.0f));
        CPed* leader = Ped(CVector(0.0f, 11.0f, 0.0f));
        Intention(leader).m_fThrottle = c.theirSpeed;
        Intention(leader).m_IntentionVectors[0] = c.theirWay;
        EXPECT_TRUE(chaser->m_SteeringBehaviour.MakeForTarget(leader, SteeringBehaviour::kNoStepAside, c.requested, 1.0f))
            << c.what;
        EXPECT_FLOAT_EQ(Intention(chaser).m_fThrottle, c.speed) << c.what;
        EXPECT_FLOAT_EQ(chaser->m_PathFollower.m_fArrivalRadius, c.radius) << c.what;
        EXPECT_EQ(chaser->m_PathFollower.GetAvoidTargetEntity(), leader) << c.what;
    }
    // Followed until it stops: the chaser ends beside it.
    CPed* chaser = Ped(CVector(0.0f, 0.0f, 0.0f));
    CPed* leader = Ped(CVector(0.0f, 3.0f, 0.0f));
    int frames = 0;
    while (chaser->m_SteeringBehaviour.MakeForTarget(static_cast<CEntity*>(leader), SteeringBehaviour::kNoStepAside,
                                                     0.5f, 1.0f)) {
        Walk(chaser);
        ASSERT_LT(++frames, 100);
    }
    EXPECT_LE(Flat(chaser->GetPosition(), leader->GetPosition()), 1.0f);
    EXPECT_FALSE(chaser->m_SteeringBehaviour.MakeForTarget(static_cast<CEntity*>(nullptr), 0, 0.5f, 1.0f));
}

TEST_F(Steering, AFleeingPedRunsStraightAwayUntilItIsFarEnough) {
    CPed* runner = Ped(CVector(1.0f, 0.0f, 0.0f));
    const CVector threat(0.0f, 0.0f, 0.0f);
    int frames = 0;
    while (runner->m_SteeringBehaviour.MoveAwayFromTarget(threat, false, 0, 0.6f, 0.3f, 5.0f, 8.0f)) {
        EXPECT_GT(Intention(runner).m_IntentionVectors[0].x, 0.99f);
        EXPECT_FLOAT_EQ(Intention(runner).m_fThrottle, 0.6f);
        Walk(runner);
        ASSERT_LT(++frames, 200);
    }
    EXPECT_GE(runner->GetPosition().x, 8.0f);
    EXPECT_NEAR(runner->GetPosition().y, 0.0f, 1e-4f);
    EXPECT_EQ(Intention(runner).m_fThrottle, 0.0f);
}

TEST_F(Steering, FacingVectorsAndStandingStill) {
    CPed* ped = Ped(CVector(2.0f, 3.0f, 1.0f));
    const SteeringBehaviour& s = ped->m_SteeringBehaviour;
    const struct {
        float heading;
        CVector facing;
    } headings[] = {{0.0f, CVector(0, 1, 0)}, {1.5707964f, CVector(-1, 0, 0)}, {3.1415927f, CVector(0, -1, 0)}};
    for (const auto& h : headings) {
        const CVector v = s.FaceHeading(h.heading);
        EXPECT_NEAR(v.x, h.facing.x, 1e-5f) << h.heading;
        EXPECT_NEAR(v.y, h.facing.y, 1e-5f) << h.heading;
    }
    const CVector toTarget = s.FaceTarget(CVector(5.0f, 7.0f, 1.0f));
    EXPECT_EQ(toTarget, CVector(3.0f, 4.0f, 0.0f));  // not normalised
    Intention(ped).m_fThrottle = 0.5f;
    ped->m_SteeringBehaviour.StandStill();
    EXPECT_EQ(Intention(ped).m_fThrottle, 0.0f);
    EXPECT_FALSE(s.HasPartialPath());
}

TEST_F(Steering, GiveWayPointsRankFollowPathWalkersPlayersSocialisersAndAuthority) {
    CPed* partner = Ped();
    struct Case {
        const char* what;
        int points;
    } cases[] = {{"a follow-path walker", 120}, {"a player", 20}, {"a socialiser", 15},
                 {"a prefect settled at its group place", 15}, {"a prefect", 10},
                 {"a townsperson", 0}};
    for (const Case& c : cases) {
        CPed* ped = Ped();
        ped->m_nPedType = PedTypeEnum::TOWNPERSON;
        const std::string what = c.what;
        if (what == "a follow-path walker") {
            ped->m_nPedType = PedTypeEnum::PLAYER1;  // the objective outranks the player
            ped->m_ObjectiveQueue.AddObjective(new Probe(ped, kObjectiveFollowPath));
        } else if (what == "a player") {
            ped->m_nPedType = PedTypeEnum::PLAYER1;
        } else if (what == "a socialiser") {
            ped->m_nPedType = PedTypeEnum::PREFECT;
            ped->m_PedSocial.m_nState = CPedSocial::kStateInitiate;
            ped->m_PedSocial.m_pSocialPartner = partner;
        } else if (what == "a prefect settled at its group place") {
            ped->m_nPedType = PedTypeEnum::PREFECT;
            ped->m_bSettledInGroup = true;
        } else if (what == "a prefect") {
            ped->m_nPedType = PedTypeEnum::PREFECT;
        }
        EXPECT_EQ(GiveWayPoints(ped), c.points) << c.what;
    }
    EXPECT_EQ(GiveWayPoints(nullptr), 0);
}

TEST_F(Steering, WhoGivesWay) {
    CPed* a = Ped();
    CPed* b = Ped();
    a->m_nPedType = b->m_nPedType = PedTypeEnum::TOWNPERSON;
    a->m_nRandomSeed = 10;
    b->m_nRandomSeed = 20;
    // Equal points: the smaller random value steps aside.
    EXPECT_TRUE(GiveWay(a, b));
    EXPECT_FALSE(GiveWay(b, a));
    EXPECT_FALSE(GiveWay(a, nullptr));
    // Fewer points step aside for more, whatever the random values.
    b->m_nPedType = PedTypeEnum::PREFECT;
    EXPECT_FALSE(GiveWay(b, a));
    EXPECT_TRUE(GiveWay(a, b));
    // An attacker never does.
    a->m_ObjectiveQueue.AddObjective(new Probe(a, kObjectiveAttackPed));
    EXPECT_FALSE(GiveWay(a, b));
    a->m_ObjectiveQueue.ClearObjectives();
    // A follow-path walker steps aside for another only on the smaller
    // random value.
    b->m_nPedType = PedTypeEnum::TOWNPERSON;
    a->m_ObjectiveQueue.AddObjective(new Probe(a, kObjectiveFollowPath));
    EXPECT_FALSE(GiveWay(a, b));
    b->m_ObjectiveQueue.AddObjective(new Probe(b, kObjectiveFollowPath));
    EXPECT_TRUE(GiveWay(a, b));
    EXPECT_FALSE(GiveWay(b, a));
    a->m_ObjectiveQueue.ClearObjectives();
    b->m_ObjectiveQueue.ClearObjectives();

    // Its master leader only when tethered and not targeted by him; its own
    // follower never.
    CPed* leader = Ped();
    leader->m_nPedType = PedTypeEnum::PREFECT;
    ASSERT_TRUE(leader->m_PedAlly.RecruitAlly(a, true));
    EXPECT_TRUE(a->m_PedTether.IsTethered());
    EXPECT_TRUE(GiveWay(a, leader));
    leader->m_PedTarget.SetTarget(a);
    EXPECT_FALSE(GiveWay(a, leader));
    leader->m_PedTarget.SetTarget(nullptr);
    a->m_PedTether.ClearTether();
    EXPECT_FALSE(GiveWay(a, leader));
    leader->m_nPedType = PedTypeEnum::TOWNPERSON;
    leader->m_nRandomSeed = 0;
    EXPECT_FALSE(GiveWay(leader, a));
}

TEST_F(Steering, AMovingPedMakesAStandingOneWithFewerPointsStepAside) {
    CPed* stander = Ped(CVector(0.0f, 0.0f, 0.0f));
    CPed* walker = Ped(CVector(0.0f, 0.8f, 0.0f));
    stander->m_nPedType = PedTypeEnum::TOWNPERSON;
    walker->m_nPedType = PedTypeEnum::PREFECT;
    CloseAndWalking(stander, walker, 0.3f, CVector(0.0f, -1.0f, 0.0f));
    ASSERT_TRUE(stander->m_SteeringBehaviour.MoveOutOfWay(0));
    const ActionIntention& intention = Intention(stander);
    EXPECT_NEAR(intention.m_IntentionVectors[0].y, -1.0f, 1e-5f);  // straight away from the walker
    EXPECT_NEAR(intention.m_fThrottle, 0.25f, 1e-5f);
    EXPECT_FALSE(stander->m_bStrafeLocomotion);

    // Strafing aside keeps the facing near the old one and the speed up.
    ASSERT_TRUE(stander->m_SteeringBehaviour.MoveOutOfWay(SteeringBehaviour::kStrafeAside));
    EXPECT_TRUE(stander->m_bStrafeLocomotion);
    EXPECT_NEAR(intention.m_fThrottle, 0.3f, 1e-5f);

    // Walking to a point, the step aside comes first unless a flag forbids it.
    EXPECT_TRUE(stander->m_SteeringBehaviour.MakeForTarget(CVector(5, 0, 0), 0, 0.4f, 0.3f, nullptr, 0));
    EXPECT_NEAR(intention.m_IntentionVectors[0].y, -1.0f, 1e-5f);
    for (uint32_t flag : {SteeringBehaviour::kNoStepAside, SteeringBehaviour::kNoStepAside2,
                          SteeringBehaviour::kNoStepAside3}) {
        EXPECT_TRUE(stander->m_SteeringBehaviour.MakeForTarget(CVector(5, 0, 0), flag, 0.4f, 0.3f, nullptr, 0));
        EXPECT_NEAR(intention.m_IntentionVectors[0].x, 1.0f, 1e-5f) << flag;
    }

    struct Case {
        const char* what;
        float speed;
        CVector at;
        bool steps;
    } cases[] = {
        {"a standing ped", 0.0f, CVector(0.0f, 0.8f, 0.0f), false},
        {"beyond a metre", 0.3f, CVector(0.0f, 1.2f, 0.0f), false},
        {"too far above", 0.3f, CVector(0.0f, 0.5f, 3.5f), false},
        {"walking in", 0.3f, CVector(0.5f, 0.5f, 0.0f), true},
    };
    for (const Case& c : cases) {
        walker->SetPosition(c.at);
        CloseAndWalking(stander, walker, c.speed, CVector(0.0f, -1.0f, 0.0f));
        EXPECT_EQ(stander->m_SteeringBehaviour.MoveOutOfWay(0), c.steps) << c.what;
    }
    // The one with more points never steps aside; a lock stops the stander.
    walker->SetPosition(CVector(0.0f, 0.8f, 0.0f));
    walker->m_PedMemory.m_apKnownPeds[0] = stander;
    Intention(stander).m_fThrottle = 0.3f;
    EXPECT_FALSE(walker->m_SteeringBehaviour.MoveOutOfWay(0));
    stander->m_nMoveOutOfWayLock = 1;
    EXPECT_FALSE(stander->m_SteeringBehaviour.MoveOutOfWay(0));
    stander->m_nMoveOutOfWayLock = 0;

    // At the edge of its tether the constrained step is too short.
    stander->m_PedTether.SetTetherToCoords(CVector(0.0f, 0.3f, 0.0f), 0.6f);
    EXPECT_FALSE(stander->m_SteeringBehaviour.MoveOutOfWay(0));
}

TEST_F(Steering, HoldingItsPlaceAPedEasesAwayFromPedsInFront) {
    CPed* ped = Ped(CVector(0.0f, 0.0f, 0.0f));
    ped->SetHeading(0.0f);
    CPed* ahead = Ped(CVector(0.0f, 1.0f, 0.0f));
    CPed* behind = Ped(CVector(0.0f, -1.0f, 0.0f));
    ped->m_PedMemory.m_apKnownPeds[0] = ahead;
    ped->m_PedMemory.m_apKnownPeds[1] = behind;
    const CVector push = ped->m_SteeringBehaviour.SteerForSeparation();
    EXPECT_NEAR(push.y, -1.0f / 1.5f, 1e-5f);
    EXPECT_NEAR(push.x, 0.0f, 1e-6f);
    ped->m_SteeringBehaviour.MaintainTargetPos(CVector(), 0.0f, 0.5f, 0.0f);
    EXPECT_NEAR(Intention(ped).m_fThrottle, 0.5f, 1e-5f);  // capped
    EXPECT_NEAR(Intention(ped).m_IntentionVectors[0].y, -1.0f, 1e-5f);
    EXPECT_EQ(Intention(ped).m_IntentionVectors[1], CVector());
    // The target of its memory is no reason to move.
    ped->m_PedMemory.SetTarget(ahead);
    ped->m_SteeringBehaviour.MaintainTargetPos(CVector(), 0.0f, 0.5f, 0.0f);
    EXPECT_NEAR(Intention(ped).m_fThrottle, 0.2f, 1e-5f);
    EXPECT_EQ(Intention(ped).m_IntentionVectors[0], CVector());
}

}  // namespace
