// The ring of onlookers round a fight and the wrestler inside its area.
#include <gtest/gtest.h>

#include <cmath>

#include "AIConditionFixture.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/CheerFightTrack.h"
#include "game/actiontree/tracks/WrestleTrack.h"
#include "game/ai/Stimulus.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedFlags.h"
#include "game/peds/WrestlingPoint.h"
#include "game/weapons/TargetingSystem.h"
#include "support/StandIns.h"

namespace {

float FlatDistance(const CVector& a, const CVector& b) { return (CVector(a.x - b.x, a.y - b.y, 0.0f)).Magnitude2D(); }

// An onlooker south of a fighter, on a flat floor (off its grid lines,
// where the path search finds its way).
class RingWorld : public aiconditions::PedWorld {
protected:
    void SetUp() override {
        PedWorld::SetUp();
        standins::SetPathsFound(true);
        fighter = PedAt(At(0.0f, 0.0f));
        me->SetPosition(At(0.0f, -20.0f));
        me->m_PedTarget.SetTarget(fighter);
        ring.Reset();
    }
    void TearDown() override {
        ring.End();
        me->m_PedTarget.SetTarget(nullptr);
        me->m_pCurrentStimulus = nullptr;
        me->m_pPedActionTree->m_bStationary = false;
        standins::SetPathsFound(false);
        PedWorld::TearDown();
    }
    // A point relative to the fighter.
    static CVector At(float x, float y) { return CVector(kFight.x + x, kFight.y + y, 0.0f); }
    static inline const CVector kFight{0.7f, -0.6f, 0.0f};
    bool Cheering() const { return me->m_PedFlags.Get(kPedFlagCheering); }
    const ActionIntention& Intention() const { return *me->GetActionIntention(); }
    bool Step(int ms = 33) {
        CTimer::m_snTimeInMilliseconds += ms;
        ++CTimer::m_FrameCounter;
        return ring.Update(0.033f);
    }

    CPed* fighter = nullptr;
    CheerFightTrack ring;
};

TEST_F(RingWorld, AnOnlookerFarOffWalksSidewaysToASpotInTheBandFacingTheFight) {
    ASSERT_TRUE(ring.Begin(&context));
    EXPECT_FALSE(Cheering());
    ASSERT_TRUE(Step());
    EXPECT_EQ(ring.m_nState, CheerFightTrack::kMoveToSpot);
    ASSERT_TRUE(ring.m_bHasSpot);
    // The first spot is where it stands, pulled into three quarters of the band.
    EXPECT_NEAR(ring.m_vecSpot.x, kFight.x, 1e-4f);
    EXPECT_NEAR(ring.m_vecSpot.y, kFight.y - 9.5f, 1e-4f);
    EXPECT_TRUE(me->m_bReserveSpotSet);
    EXPECT_NEAR(me->m_vecReserveSpot.y, kFight.y - 9.5f, 1e-4f);
    EXPECT_TRUE(ring.m_bMoving);
    EXPECT_TRUE(me->m_bStrafeLocomotion) << "sideways, keeping its face to the fight";
    EXPECT_FALSE(Cheering());
    EXPECT_NEAR(Intention().m_IntentionVectors[1].y, 1.0f, 1e-4f);
    EXPECT_GE(ring.m_fSpeed, 0.5f);
    EXPECT_LE(ring.m_fSpeed, 1.0f);

    ring.End();
    EXPECT_FALSE(me->m_bStrafeLocomotion);
    EXPECT_FALSE(Cheering());
}

TEST_F(RingWorld, OneStandingInTheBandCheersAndOneTooCloseMovesOnlyAfterFiveSeconds) {
    me->SetPosition(At(0.0f, -8.0f));
    ring.Begin(&context);
    ASSERT_TRUE(Step());
    EXPECT_EQ(ring.m_nState, CheerFightTrack::kStandAndCheer);
    EXPECT_FALSE(ring.m_bMoving);
    EXPECT_TRUE(Cheering());
    EXPECT_FALSE(me->m_bStrafeLocomotion);
    EXPECT_EQ(Intention().m_fThrottle, 0.0f);
    EXPECT_NEAR(Intention().m_IntentionVectors[0].y, 1.0f, 1e-4f);
    EXPECT_NEAR(Intention().m_IntentionVectors[1].y, 1.0f, 1e-4f);

    // Pushed in nearer than the band's inner edge, it waits five seconds.
    me->SetPosition(At(0.0f, -5.0f));
    for (int ms : {33, 2000, 2000, 899}) {
        ASSERT_TRUE(Step(ms));
        EXPECT_EQ(ring.m_nState, CheerFightTrack::kStandAndCheer) << "after " << ms;
    }
    ASSERT_TRUE(Step(101));
    EXPECT_EQ(ring.m_nState, CheerFightTrack::kMoveToSpot) << "five seconds there";

    // Its spot is the one it stood on, pulled out into the band; there it
    // stands again. Beyond the outer edge it moves at once.
    Step();
    EXPECT_NEAR(FlatDistance(ring.m_vecSpot, kFight), 6.5f, 1e-3f);
    me->SetPosition(ring.m_vecSpot);
    Step();
    ASSERT_EQ(ring.m_nState, CheerFightTrack::kStandAndCheer);
    me->SetPosition(At(0.0f, -10.5f));
    Step();
    EXPECT_EQ(ring.m_nState, CheerFightTrack::kMoveToSpot);
}

TEST_F(RingWorld, AStationaryOnlookerStaysPutFacingAndCheering) {
    me->m_pPedActionTree->m_bStationary = true;
    me->SetPosition(At(-14.0f, -14.0f));
    ring.Begin(&context);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Step(2000));
        EXPECT_EQ(ring.m_nState, CheerFightTrack::kStandAndCheer);
    }
    EXPECT_TRUE(Cheering());
    EXPECT_EQ(Intention().m_fThrottle, 0.0f);
    const float s = std::sqrt(0.5f);
    EXPECT_NEAR(Intention().m_IntentionVectors[1].x, s, 1e-4f);
    EXPECT_NEAR(Intention().m_IntentionVectors[1].y, s, 1e-4f);
}

TEST_F(RingWorld, SpotsKeepTheirDistanceFromOtherOnlookersReservedSpots) {
    CPed* other = PedAt(At(1.0f, -12.0f));
    SetNearby(me, {nullptr, other});
    ring.Begin(&context);
    ring.m_vecCentre = kFight;
    struct Case {
        const char* what;
        CVector reserved, spot;
        bool valid;
    };
    const Case cases[] = {
        {"on its spot", At(0.0f, -9.5f), At(0.0f, -9.5f), false},
        {"just inside the spacing", At(0.69f, -9.5f), At(0.0f, -9.5f), false},
        {"just outside it", At(0.71f, -9.5f), At(0.0f, -9.5f), true},
        {"apart, heights ignored", At(0.0f, -9.5f) + CVector(0.0f, 0.0f, 3.0f), At(0.0f, -8.0f), true},
    };
    for (const Case& c : cases) {
        other->SetReserveSpot(c.reserved);
        EXPECT_EQ(ring.IsValidPosition(c.spot), c.valid) << c.what;
    }

    // The spot where it stands is the other's: it picks another on the
    // band's outer edge on its own side of the fight, clear of it.
    other->SetReserveSpot(At(0.0f, -9.5f));
    ASSERT_TRUE(Step());
    ASSERT_TRUE(ring.m_bHasSpot);
    EXPECT_NEAR(FlatDistance(ring.m_vecSpot, kFight), 10.0f, 1e-3f);
    EXPECT_LE(ring.m_vecSpot.y, kFight.y + 1e-3f);
    EXPECT_GE(FlatDistance(ring.m_vecSpot, other->m_vecReserveSpot), 0.7f);
}

TEST_F(RingWorld, WithNoSpotFreeItClosesInOnTheFightAndTriesAgain) {
    // Without a walkable floor no line from the fight to any spot is clear:
    // every try fails.
    standins::SetPathsFound(false);
    ring.Begin(&context);
    ASSERT_TRUE(Step());
    EXPECT_FALSE(ring.m_bHasSpot);
    EXPECT_EQ(ring.m_nState, CheerFightTrack::kMoveToSpot);
    EXPECT_TRUE(ring.m_bMoving) << "walking in";
    EXPECT_GT(Intention().m_IntentionVectors[0].y, 0.9f);
    EXPECT_GT(Intention().m_fThrottle, 0.0f);
    // Inside the band's outer edge it stops and tries again each update.
    me->SetPosition(At(0.0f, -9.8f));
    ASSERT_TRUE(Step());
    EXPECT_FALSE(ring.m_bMoving);
    EXPECT_EQ(ring.m_nState, CheerFightTrack::kMoveToSpot);
}

TEST_F(RingWorld, TheFightsCentreComesFromTheFightStimulusOrEndsTheTrack) {
    CPed* brawler = PedAt(At(5.0f, 5.0f));
    const CVector shout = At(-3.0f, 4.0f);
    struct Case {
        const char* what;
        int kind;
        CPed* subject;
        CPed* object;
        CVector centre;
        CPed* target;
    };
    const Case cases[] = {
        {"the object of a hit", 5, fighter, brawler, brawler->GetPosition(), brawler},
        {"the subject when the object is the owner", 7, brawler, me, brawler->GetPosition(), brawler},
        {"the place without a ped", 23, nullptr, nullptr, shout, nullptr},
        {"another kind: the target", 4, fighter, brawler, fighter->GetPosition(), fighter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        me->m_PedTarget.SetTarget(fighter);
        CStimulus stimulus(c.kind, c.subject, c.object, &shout, 10.0f, 10.0f);
        me->m_pCurrentStimulus = &stimulus;
        ring.Begin(&context);
        EXPECT_TRUE(Step());
        EXPECT_EQ(ring.m_vecCentre, c.centre);
        EXPECT_EQ(me->GetTarget(), c.target);
        me->m_pCurrentStimulus = nullptr;
    }
    me->m_PedTarget.SetTarget(nullptr);
    EXPECT_FALSE(Step()) << "no fight to watch";
}

// A wrestler at the origin in a 20 m square area.
class WrestleWorld : public aiconditions::PedWorld {
protected:
    void SetUp() override {
        PedWorld::SetUp();
        savedArea[0] = g_WrestlingPoint[0];
        savedArea[1] = g_WrestlingPoint[1];
        SetArea({-10.0f, -10.0f, 0.0f}, {10.0f, 10.0f, 0.0f});
        opponent = PedAt({0.0f, 5.0f, 0.0f});
        targeting = me->GetTargetingSystem();
        ASSERT_NE(targeting, nullptr);
        targeting->SetTarget(opponent);
        wrestle.Reset();
        wrestle.Begin(&context);
    }
    void TearDown() override {
        wrestle.End();
        targeting->SetTarget(nullptr);
        g_WrestlingPoint[0] = savedArea[0];
        g_WrestlingPoint[1] = savedArea[1];
        PedWorld::TearDown();
    }
    static void SetArea(const CVector& lo, const CVector& hi) {
        g_WrestlingPoint[0] = lo;
        g_WrestlingPoint[1] = hi;
    }
    const ActionIntention& Intention() const { return *me->GetActionIntention(); }
    void Step(int ms = 33) {
        CTimer::m_snTimeInMilliseconds += ms;
        EXPECT_TRUE(wrestle.Update(0.033f));
    }

    CVector savedArea[2];
    CPed* opponent = nullptr;
    TargetingSystem* targeting = nullptr;
    WrestleTrack wrestle;
};

TEST_F(WrestleWorld, ItClosesInHoldsItsDistanceAndBacksOffFromTooClose) {
    EXPECT_TRUE(me->m_bStrafeLocomotion);
    ASSERT_EQ(targeting->GetBestTarget(), opponent);
    struct Case {
        const char* what;
        float y;  // the opponent straight north
        float dirY, throttle;
        bool newDestination;
    };
    const Case cases[] = {
        {"beyond the approach distance: straight at it", 5.0f, 1.0f, 1.0f, false},
        {"at working distance: still", 1.5f, 0.0f, 0.0f, false},
        {"too close: away to the best spot", 0.5f, -1.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wrestle.m_nChoiceTime = 0;
        opponent->SetPosition(CVector(0.0f, c.y, 0.0f));
        Step();
        EXPECT_NEAR(Intention().m_IntentionVectors[0].x, 0.0f, 1e-4f);
        EXPECT_NEAR(Intention().m_IntentionVectors[0].y, c.dirY, 1e-4f);
        EXPECT_NEAR(Intention().m_IntentionVectors[1].y, 1.0f, 1e-4f) << "facing the opponent";
        EXPECT_EQ(Intention().m_fThrottle, c.throttle);
        EXPECT_EQ(wrestle.m_nChoiceTime == CTimer::m_snTimeInMilliseconds, c.newDestination);
        if (c.newDestination) {
            // Straight away from it, the nearer ring: (0, -1.5).
            EXPECT_NEAR(wrestle.m_vecDest.x, 0.0f, 1e-4f);
            EXPECT_NEAR(wrestle.m_vecDest.y, -1.5f, 1e-4f);
        }
    }

    // The destination is followed for a second, or until reached.
    opponent->SetPosition(CVector(0.0f, 5.0f, 0.0f));
    Step(500);
    EXPECT_NEAR(Intention().m_IntentionVectors[0].y, -1.0f, 1e-4f) << "still on its way";
    me->SetPosition(CVector(0.0f, -1.1f, 0.0f));
    Step(100);
    EXPECT_NEAR(Intention().m_IntentionVectors[0].y, 1.0f, 1e-4f) << "within reach of it: done";
    wrestle.m_nChoiceTime = CTimer::m_snTimeInMilliseconds;
    me->SetPosition(CVector(0.0f, 0.0f, 0.0f));
    Step(999);
    EXPECT_NEAR(Intention().m_IntentionVectors[0].y, -1.0f, 1e-4f);
    Step(1);
    EXPECT_NEAR(Intention().m_IntentionVectors[0].y, 1.0f, 1e-4f) << "a second is up";

    wrestle.End();
    EXPECT_FALSE(me->m_bStrafeLocomotion);
    EXPECT_EQ(Intention().m_fThrottle, 0.0f);
    EXPECT_EQ(Intention().m_IntentionVectors[0], CVector());
}

TEST_F(WrestleWorld, AmongEqualBestScoresTheFirstCandidateWins) {
    // Too close, with the area's south edge near: the two spots half-right
    // and half-left behind it score alike and best; the one met first (the
    // right) wins.
    SetArea({-10.0f, -2.2f, 0.0f}, {10.0f, 10.0f, 0.0f});
    opponent->SetPosition(CVector(0.0f, 0.5f, 0.0f));
    Step();
    const float s = 0.70710677f * 1.5f;
    EXPECT_NEAR(wrestle.m_vecDest.x, s, 1e-4f);
    EXPECT_NEAR(wrestle.m_vecDest.y, -s, 1e-4f);
    const CVector p;
    const float right = wrestle.ScorePos(CVector(s, -s, 0.0f), p, opponent);
    EXPECT_EQ(wrestle.ScorePos(CVector(-s, -s, 0.0f), p, opponent), right) << "a real tie";
    EXPECT_GT(right, wrestle.ScorePos(CVector(0.0f, -1.5f, 0.0f), p, opponent)) << "straight back is worse";
}

TEST_F(WrestleWorld, CorneredItLeavesForTheOpenWhateverTheDistance) {
    SetArea({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 0.0f});
    me->SetPosition(CVector(0.3f, 0.3f, 0.0f));
    opponent->SetPosition(CVector(1.8f, 0.3f, 0.0f));  // at working distance
    const CVector here = me->GetPosition();
    const float cornered = wrestle.ScorePos(here, here, opponent);
    EXPECT_LT(cornered, WrestleTrack::ScoreThreshild);
    Step();
    EXPECT_EQ(wrestle.m_nChoiceTime, CTimer::m_snTimeInMilliseconds);
    EXPECT_GT(wrestle.ScorePos(wrestle.m_vecDest, here, opponent), cornered);
    EXPECT_GT(wrestle.m_vecDest.y, here.y) << "out of the corner";
    // The still throttle of the working distance holds for the frame; the
    // next one follows the new destination.
    const CVector way = Intention().m_IntentionVectors[0];
    Step();
    EXPECT_EQ(Intention().m_fThrottle, 1.0f);
    EXPECT_NEAR(Intention().m_IntentionVectors[0].x, way.x, 1e-4f);
    EXPECT_NEAR(Intention().m_IntentionVectors[0].y, way.y, 1e-4f);
}

TEST_F(WrestleWorld, ScoresByOpponentEdgesCornersAndTheWayThere) {
    const CVector p(0.0f, 0.0f, 0.0f);
    opponent->SetPosition(CVector(0.0f, 3.0f, 0.0f));
    struct Case {
        const char* what;
        CVector q;
        float score;
    };
    // Area (-10,-10)-(10,10); clearance, margin, weights 1, corner radius 2.
    // A metre from a corner: inside two margins, half the corner's weight,
    // and half-turned away from the opponent.
    const float s = std::sqrt(0.5f);
    const CVector corner(-10.0f + s, -10.0f + s, 0.0f);
    const float cornerScore = -2.0f * (1.0f - s) - 0.5f - 0.01f * corner.Magnitude() + 0.5f * s;
    const Case cases[] = {
        // Away from it: +0.5 for the direction, -0.01 a metre from the middle.
        {"straight away", {0.0f, -2.0f, 0.0f}, 0.5f - 0.02f},
        // Through it: the way passes at 0 m from it (-1), towards it (-0.5),
        // and it stands half a metre off the spot (-0.5).
        {"through it", {0.0f, 3.5f, 0.0f}, -1.0f - 0.5f - 0.5f - 0.035f},
        // Half a metre into the edge margin.
        {"near an edge", {9.5f, 0.0f, 0.0f}, -0.5f - 0.095f},
        {"near a corner", corner, cornerScore},
    };
    for (const Case& c : cases) EXPECT_NEAR(wrestle.ScorePos(c.q, p, opponent), c.score, 1e-4f) << c.what;
}

}  // namespace
