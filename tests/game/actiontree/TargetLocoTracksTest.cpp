// Movement relative to a target: the chase's speed and stop, the kept
// distance, the guard's place between its charge and the target, the
// tether's speed easing and its stop with a standing leader, the waiting
// spot's search rings, and the circle's bounded turn round walls.
#include <gtest/gtest.h>

#include "AIConditionFixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/actiontree/tracks/TargetLocoTracks.h"
#include "game/ai/PedCombatLinks.h"
#include "game/ai/PedTether.h"
#include "writers/actiontree/CatText.h"

namespace {

constexpr int kTLWallAcrossModel = 2642;  // a wall along y, as kWallModel lies along x

// Peds off the walkable mesh only when the test says so (the test world
// has no mesh at all).
class TLReachLinks : public PedCombatLinks {
public:
    bool UnreachableOffMesh(const CPed&, const CPed&, float) override { return offMesh_; }
    bool offMesh_ = false;
};

// A ped holding weapon model 7, a ranged distance weapon with ammunition.
class TLRangedLinks : public TLReachLinks {
public:
    bool WeaponInfo(int model, CombatWeaponInfo& out) override {
        out = CombatWeaponInfo();
        out.ranged = true;
        out.distance = true;
        return model == 7;
    }
    int WeaponInHand(const CPed&) override { return 7; }
    int InventoryCount(const CPed&, int model) override { return model == 7 ? 5 : 0; }
};

class TargetLoco : public aiconditions::PedWorld {
protected:
    void SetUp() override {
        PedWorld::SetUp();
        AddModel(kTLWallAcrossModel, MODELINFO_SIMPLE, query_fixture::BoxModel({-0.2f, -5, -3}, {0.2f, 5, 3}));
        savedStep_ = CTimer::ms_fTimeStep;
        CTimer::ms_fTimeStep = 1.0f;
    }
    void TearDown() override {
        SetPedCombatLinks(nullptr);
        CTimer::ms_fTimeStep = savedStep_;
        PedWorld::TearDown();
    }
    template <class T>
    std::unique_ptr<T> Made(const char* shortName) {
        TrackOrCondition* made = Track::m_TrackRegistry.Create(ActionTreeName(shortName));
        T* typed = dynamic_cast<T*>(made);
        if (typed == nullptr) delete made;
        return std::unique_ptr<T>(typed);
    }
    ActionIntention& Intent(CPed* ped) { return *ped->GetActionIntention(); }
    const CVector& Goal() const { return me->m_PathFollower.m_vecDestination; }
    float Speed() const { return me->m_PathFollower.m_fMoveSpeed; }
    bool Strafing(const CPed* ped) const { return ped->IsStrafing(); }
    static float Flat(const CVector& a, const CVector& b) { return std::hypot(a.x - b.x, a.y - b.y); }

    float savedStep_ = 0.0f;
};

}  // namespace

// Trees written with the tracks' stored offsets give them those values.
TEST_F(TargetLoco, StoredFieldsComeFromTheTree) {
    const char* text = R"(
track p PursuitLoco s32 24 1 f32 28 2.5 f32 32 0.9
track c ChaseLoco f32 24 0.5 f32 28 2.0 s32 32 0
track k KeepDistanceLoco f32 24 2.0 f32 28 4.0
track g GuardLoco f32 24 1.5 f32 28 8.0 f32 32 0.4 f32 36 1.2 f32 40 0.3 f32 44 1.1
track t TetherLoco s32 24 0 f32 28 1.0 f32 32 2.0 f32 36 4.0 f32 40 0.5 s32 44 0 s32 48 1 s32 52 1 s32 56 1 f32 60 0.1 f32 64 2.0 s32 68 1
track w WaitForTargetLoco
track r CircleAroundTargetLoco f32 24 3.0 f32 28 1.0 s32 32 0
bank Root {
  leaf Start play p c k g t w r
}
)";
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(image.data(), image.size(), "Pursuits.cat", &error));
    ASSERT_TRUE(tree) << error;
    ActionNode* leaf = ActionNode::Find("./Start", tree.get());
    ASSERT_NE(leaf, nullptr);
    std::vector<std::unique_ptr<Track>> t;
    for (int i = 0; i < 7; ++i) {
        t.emplace_back(leaf->DecompressTrack(i));
        ASSERT_TRUE(t.back()) << i;
        EXPECT_EQ(t.back()->m_bKeepNodeAlive, 1) << i;
    }
    auto* p = dynamic_cast<PursuitLocoTrack*>(t[0].get());
    auto* c = dynamic_cast<ChaseLocoTrack*>(t[1].get());
    auto* k = dynamic_cast<KeepDistanceLocoTrack*>(t[2].get());
    auto* g = dynamic_cast<GuardLocoTrack*>(t[3].get());
    auto* te = dynamic_cast<TetherLocoTrack*>(t[4].get());
    auto* w = dynamic_cast<WaitForTargetLocoTrack*>(t[5].get());
    auto* r = dynamic_cast<CircleAroundTargetLocoTrack*>(t[6].get());
    ASSERT_TRUE(p && c && k && g && te && w && r);
    EXPECT_EQ(p->m_bPursuePlayer, 1);
    EXPECT_EQ(p->m_fArrivalRadius, 0.9f);
    EXPECT_EQ(c->m_fNearStopDistance, 0.5f);
    EXPECT_EQ(c->m_bStrafeWhileStill, 0);
    EXPECT_EQ(k->m_fUnusedFar, 4.0f);
    EXPECT_EQ(g->m_fInnerRadius, 1.5f);
    EXPECT_EQ(g->m_fSpeedScale, 1.1f);
    EXPECT_EQ(te->m_bGoForTarget, 0);
    EXPECT_EQ(te->m_fOffsetY, 2.0f);
    EXPECT_EQ(te->m_fRadius, 4.0f);
    EXPECT_EQ(te->m_bCopyLeaderFacing, 1);
    EXPECT_EQ(te->m_fBoostFactor, 0.1f);
    EXPECT_EQ(te->m_bMoveOnlyInside, 1);
    EXPECT_EQ(r->m_fRadius, 3.0f);
    EXPECT_EQ(r->m_bPositive, 0);
}

// With nothing to move against every track ends at its first update.
TEST_F(TargetLoco, NoTargetGuardedPedOrTetherEndsTheTrack) {
    for (const char* name : {"PursuitLoco", "ChaseLoco", "KeepDistanceLoco", "GuardLoco", "TetherLoco",
                             "WaitForTargetLoco", "CircleAroundTargetLoco"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<Track> track = Made<Track>(name);
        ASSERT_TRUE(track);
        EXPECT_TRUE(track->Begin(&context));
        EXPECT_FALSE(track->Update(0.02f));
        track->End();
        EXPECT_FALSE(Strafing(me));
    }
}

// The pursuer takes the player as its target and makes for him at its own
// speed and radius.
TEST_F(TargetLoco, PursuitOfThePlayer) {
    CPed* player = PlayerAt({0, 10, 0});
    auto pursuit = Made<PursuitLocoTrack>("PursuitLoco");
    pursuit->m_bPursuePlayer = 1;
    pursuit->Begin(&context);
    EXPECT_TRUE(pursuit->Update(0.02f));
    EXPECT_EQ(me->GetTarget(), player);
    EXPECT_NEAR(Goal().y, 10.0f, 1e-4f);
    EXPECT_NEAR(Speed(), 1.1f, 1e-6f);
    EXPECT_NEAR(me->m_PathFollower.m_fArrivalRadius, 0.6f, 1e-6f);
}

// The chase speed grows 0.01 a metre past the stop distance and tops out at
// 3; within the stop distance the chaser stops, strafes and faces the
// target, and the near distance then holds it until the target gets away.
TEST_F(TargetLoco, ChaseSpeedAndStop) {
    struct Case {
        float distance, expected;
    };
    const Case cases[] = {{1.5f, 1.505f}, {51.0f, 2.0f}, {101.0f, 2.5f}, {180.0f, 3.0f}};
    CPed* target = PedAt({0, 0, 0});
    me->m_PedTarget.SetTarget(target);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        target->SetPosition(CVector(0, c.distance, 0));
        auto chase = Made<ChaseLocoTrack>("ChaseLoco");
        chase->Begin(&context);
        EXPECT_TRUE(chase->Update(0.02f));
        EXPECT_NEAR(Speed(), c.expected, 1e-4f);
        EXPECT_NEAR(me->m_PathFollower.m_fArrivalRadius, ChaseLocoTrack::kChaseTolerance, 1e-6f);
        EXPECT_FALSE(Strafing(me));
    }
    auto chase = Made<ChaseLocoTrack>("ChaseLoco");
    chase->m_fStopDistance = 2.0f;
    chase->m_fNearStopDistance = 4.0f;
    chase->Begin(&context);
    Intent(me).m_fThrottle = 1.2f;  // still walking from before
    target->SetPosition(CVector(1.5f, 0, 0));
    EXPECT_TRUE(chase->Update(0.02f));
    EXPECT_TRUE(Strafing(me));
    EXPECT_EQ(Intent(me).m_fThrottle, 0.0f);
    EXPECT_NEAR(Intent(me).m_IntentionVectors[1].x, 1.0f, 1e-5f);
    EXPECT_NEAR(Intent(me).m_IntentionVectors[0].x, 1.0f, 1e-5f);
    target->SetPosition(CVector(3.5f, 0, 0));  // past 2 but within the near 4
    chase->Update(0.02f);
    EXPECT_TRUE(Strafing(me));
    target->SetPosition(CVector(4.5f, 0, 0));
    chase->Update(0.02f);
    EXPECT_FALSE(Strafing(me));
    EXPECT_GT(Speed(), 0.0f);
    chase->End();
    EXPECT_FALSE(Strafing(me));
}

// A target outside the chaser's tether: the chaser goes to the tether's
// edge nearest it, slowing as it gets there.
TEST_F(TargetLoco, ChaseStopsAtTheTetherEdge) {
    CPed* target = PedAt({0, 20, 0});
    me->m_PedTarget.SetTarget(target);
    me->m_PedTether.SetTetherToCoords(CVector(0, 0, 0), 5.0f);
    auto chase = Made<ChaseLocoTrack>("ChaseLoco");
    chase->Begin(&context);
    EXPECT_TRUE(chase->Update(0.02f));
    EXPECT_NEAR(Goal().y, 4.7f, 1e-4f);
    EXPECT_NEAR(me->m_PathFollower.m_fArrivalRadius, 2.0f, 1e-6f);
    EXPECT_NEAR(Speed(), 1.0f, 1e-6f);  // 0.5 x (4.7 - 2), at most 1
    me->SetPosition(CVector(0, 3.5f, 0));
    chase->Update(0.02f);
    EXPECT_NEAR(me->m_PathFollower.m_fArrivalRadius, 1.0f, 1e-6f) << "closer in after a step that moved";
    EXPECT_NEAR(Speed(), 0.1f, 1e-4f);
    me->m_PedTether.ClearTether();
}

// The kept distance is 2.9 from the target, or 1.7 from the player who may
// kiss the ped; the stored distances play no part.
TEST_F(TargetLoco, KeepDistanceKeepsItsOwnDistances) {
    struct Case {
        const char* what;
        bool kiss;
        float storedNear, storedFar, expected;
    };
    const Case cases[] = {
        {"anyone", false, 3.0f, 6.0f, 2.9f},
        {"anyone, other stored distances", false, 1.0f, 10.0f, 2.9f},
        {"the player she would kiss", true, 3.0f, 6.0f, 1.7f},
    };
    CPed* player = PlayerAt({0, 10, 0});
    me->m_nCreatedBy = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        me->SetPosition(CVector(0, 0, 0));
        me->m_PedTarget.SetTarget(player);
        me->m_PedSocial.m_pSocialPartner = c.kiss ? player : nullptr;
        me->m_PedFlags.Set(84, c.kiss);
        auto keep = Made<KeepDistanceLocoTrack>("KeepDistanceLoco");
        keep->m_fUnusedNear = c.storedNear;
        keep->m_fUnusedFar = c.storedFar;
        keep->Begin(&context);
        EXPECT_TRUE(keep->Update(0.02f));
        EXPECT_NEAR(Flat(Goal(), player->GetPosition()), c.expected, 1e-4f);
        EXPECT_LT(Goal().y, 10.0f) << "on the ped's side";
        EXPECT_FALSE(Strafing(me));
        // Standing on the kept distance: no move, facing the target.
        me->SetPosition(CVector(0, 10.0f - c.expected, 0));
        Intent(me).m_fThrottle = 1.0f;
        EXPECT_TRUE(keep->Update(0.02f));
        EXPECT_EQ(Intent(me).m_fThrottle, 0.0f);
        EXPECT_NEAR(Intent(me).m_IntentionVectors[1].y, 1.0f, 1e-5f);
        EXPECT_NEAR(Intent(me).m_IntentionVectors[0].y, 1.0f, 1e-5f);
    }
    me->m_PedSocial.m_pSocialPartner = nullptr;
}

// The guard stands between its charge and the target: no nearer the
// charge than the inner radius, no farther than the leash or than the
// target less the margin; it hurries when far from its place.
TEST_F(TargetLoco, GuardTakesItsPlaceBetweenChargeAndTarget) {
    struct Case {
        const char* what;
        CVector target;
        float goalY, speed;
    };
    const Case cases[] = {
        {"target far off: held at the leash", {0, 30, 0}, 17.0f, 1.25f},
        {"target close: the margin short of it", {0, 14, 0}, 13.4f, 1.25f},
        {"target on the charge: pushed out to the inner radius", {0, 10.5f, 0}, 11.0f, 1.25f},
    };
    CPed* charge = PedAt({0, 10, 0});
    me->m_pGuardedPed = charge;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPed* target = PedAt(c.target);
        me->m_PedTarget.SetTarget(target);
        auto guard = Made<GuardLocoTrack>("GuardLoco");
        guard->Begin(&context);
        EXPECT_TRUE(guard->Update(0.02f));
        EXPECT_NEAR(Goal().x, 0.0f, 1e-4f);
        EXPECT_NEAR(Goal().y, c.goalY, 1e-4f);
        EXPECT_NEAR(Speed(), c.speed, 1e-4f);
        EXPECT_FALSE(Strafing(me));
    }
    // At its place it strafes and faces the target.
    me->SetPosition(CVector(0, 10.95f, 0));
    auto guard = Made<GuardLocoTrack>("GuardLoco");
    guard->Begin(&context);
    EXPECT_TRUE(guard->Update(0.02f));
    EXPECT_TRUE(Strafing(me));
    EXPECT_TRUE(guard->m_bArrived);
    EXPECT_NEAR(Intent(me).m_IntentionVectors[1].y, -1.0f, 1e-5f);
    me->m_pGuardedPed = nullptr;
}

// The node's offset and radius hold while the track runs; the tether's
// own come back at the end.
TEST_F(TargetLoco, TetherOffsetAndRadiusLastWhileTheTrackRuns) {
    CPed* leader = PedAt({0, 6, 0});
    me->m_PedTether.SetTetherToEntity(leader, 4.0f, CVector(0, 0, 0));
    auto tether = Made<TetherLocoTrack>("TetherLoco");
    tether->m_fOffsetX = 1.5f;
    tether->m_fRadius = 2.0f;
    tether->Begin(&context);
    EXPECT_EQ(me->m_PedTether.m_Tether.m_vecOffset.x, 1.5f);
    EXPECT_EQ(me->m_PedTether.m_Tether.m_fRadius, 2.0f);
    me->m_PedTether.m_Tether.m_fRadius = 2.0f;
    tether->End();
    EXPECT_EQ(me->m_PedTether.m_Tether.m_vecOffset.x, 0.0f);
    EXPECT_EQ(me->m_PedTether.m_Tether.m_fRadius, 4.0f);
    // No tether when the track began: its end leaves a later one alone.
    me->m_PedTether.ClearTether();
    auto later = Made<TetherLocoTrack>("TetherLoco");
    later->m_fRadius = 2.0f;
    later->Begin(&context);
    me->m_PedTether.SetTetherToEntity(leader, 3.0f, CVector(0, 0, 0));
    later->End();
    EXPECT_EQ(me->m_PedTether.m_Tether.m_fRadius, 3.0f);
    me->m_PedTether.ClearTether();
}

// The follower's speed is the average of its recent speeds while the
// leader walks; once the leader stands the average is dropped and the
// follower's own distance speed holds at once.
TEST_F(TargetLoco, TetherEasesWhileTheLeaderWalksAndStopsWithHim) {
    TLReachLinks links;
    SetPedCombatLinks(&links);
    CPed* leader = PedAt({0, 6, 0});
    leader->m_vecMoveSpeed = CVector(0.05f, 0, 0);
    me->m_PedTether.SetTetherToEntity(leader, 4.0f, CVector(0, 0, 0));
    auto tether = Made<TetherLocoTrack>("TetherLoco");
    tether->Begin(&context);
    EXPECT_TRUE(tether->Update(0.02f));
    EXPECT_NEAR(Speed(), 1.25f, 1e-5f);  // (6 - 1) / 4
    EXPECT_NEAR(Goal().y, 6.0f, 1e-5f);
    me->SetPosition(CVector(0, 4, 0));
    EXPECT_TRUE(tether->Update(0.02f));
    EXPECT_NEAR(Speed(), 0.75f, 1e-5f) << "(1.25 + 0.25) / 2";
    leader->m_vecMoveSpeed = CVector(0, 0, 0);
    EXPECT_TRUE(tether->Update(0.02f));
    EXPECT_NEAR(Speed(), 0.25f, 1e-5f);
    // A leader out of reach: the follower stands and the track ends.
    links.offMesh_ = true;
    for (auto& kept : me->m_PedCombat.m_aReachCache) kept.frames = 0;  // forget the cached answer
    Intent(me).m_fThrottle = 0.5f;
    EXPECT_FALSE(tether->Update(0.02f));
    EXPECT_EQ(Intent(me).m_fThrottle, 0.0f);
    tether->End();
    me->m_PedTether.ClearTether();
}

// A ranged ped whose target stands on a ledge finds a spot on its own side
// of the target within one ring step, walks to it and reserves it; on the
// same level, or without a ranged weapon, it only faces the target.
TEST_F(TargetLoco, WaitingSpotForATargetOnALedge) {
    struct Case {
        const char* what;
        bool ranged;
        float targetZ;
        bool searches;
    };
    const Case cases[] = {
        {"ledge, ranged", true, 4.0f, true},
        {"same level", true, 0.5f, false},
        {"ledge, no ranged weapon", false, 4.0f, false},
    };
    TLRangedLinks links;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPedCombatLinks(c.ranged ? &links : nullptr);
        me->SetPosition(CVector(0, 0, 0));
        me->m_bReserveSpotSet = false;
        CPed* target = PedAt({0, 8, c.targetZ});
        me->m_PedTarget.SetTarget(target);
        auto wait = Made<WaitForTargetLocoTrack>("WaitForTargetLoco");
        wait->Begin(&context);
        EXPECT_GE(wait->m_fSearchStep, 1.0f);
        EXPECT_LE(wait->m_fSearchStep, 3.0f);
        EXPECT_TRUE(wait->Update(0.02f));
        EXPECT_TRUE(Strafing(me));
        EXPECT_NEAR(Intent(me).m_IntentionVectors[1].y, 1.0f, 1e-5f);
        ASSERT_EQ(wait->m_bSpotFound, c.searches);
        if (!c.searches) continue;
        EXPECT_NEAR(Flat(wait->m_vecSpot, target->GetPosition()), wait->m_fSearchStep, 1e-4f);
        EXPECT_NEAR(wait->m_vecSpot.x, 0.0f, 1e-4f);
        EXPECT_TRUE(wait->Update(0.02f));
        EXPECT_TRUE(me->m_bReserveSpotSet);
        EXPECT_NEAR(Goal().y, wait->m_vecSpot.y, 1e-4f);
        EXPECT_FALSE(Strafing(me)) << "walking there";
    }
}

// With no spot passing, one update tries four rings, each one step
// farther out; past the weapon's range a failed random try leaves the
// search as it was.
TEST_F(TargetLoco, WaitingSpotSearchGrowsOneStepPerRing) {
    TLRangedLinks links;
    SetPedCombatLinks(&links);
    CPed* target = PedAt({0, 8, 4});
    me->m_PedTarget.SetTarget(target);
    me->m_PedTether.SetTetherToCoords(CVector(0, 0, 0), 0.5f);  // every candidate lies outside
    auto wait = Made<WaitForTargetLocoTrack>("WaitForTargetLoco");
    wait->Begin(&context);
    EXPECT_TRUE(wait->Update(0.02f));
    EXPECT_FALSE(wait->m_bSpotFound);
    EXPECT_NEAR(wait->m_fSearchDistance, 4.0f * wait->m_fSearchStep, 1e-4f);
    EXPECT_TRUE(wait->Update(0.02f));
    EXPECT_FALSE(wait->m_bSpotFound);
    EXPECT_NEAR(wait->m_fSearchDistance, 4.0f * wait->m_fSearchStep, 1e-4f);
    me->m_PedTether.ClearTether();
}

// The circling goal lies on the circle a step round from the ped, in the
// track's sense.
TEST_F(TargetLoco, CircleStepsRoundTheTarget) {
    CPed* target = PedAt({0, -6, 0});
    me->m_PedTarget.SetTarget(target);
    for (int positive : {1, 0}) {
        SCOPED_TRACE(positive);
        auto circle = Made<CircleAroundTargetLocoTrack>("CircleAroundTargetLoco");
        circle->m_bPositive = positive;
        circle->Begin(&context);
        EXPECT_TRUE(circle->Update(0.02f));
        const float a = positive ? 0.35f : -0.35f;
        EXPECT_NEAR(Goal().x, 5.0f * std::sin(a), 1e-4f);
        EXPECT_NEAR(Goal().y, -6.0f + 5.0f * std::cos(a), 1e-4f);
        EXPECT_NEAR(Speed(), 1.5f, 1e-6f);
    }
}

// A wall in the way turns the goal on round the ped until it can be seen;
// walled in on every side, the turning stops after one full turn.
TEST_F(TargetLoco, CircleTurnsPastWallsAndGivesUpAfterOneTurn) {
    CPed* target = PedAt({0, -6, 0});
    me->m_PedTarget.SetTarget(target);
    Place<CBuilding>(aiconditions::kWallModel, {4.8f, -0.8f, 0});
    auto circle = Made<CircleAroundTargetLocoTrack>("CircleAroundTargetLoco");
    circle->Begin(&context);
    circle->Update(0.02f);
    const CVector open(5.0f * std::sin(0.35f), -6.0f + 5.0f * std::cos(0.35f), 0.0f);
    EXPECT_TRUE(CWorld::GetIsLineOfSightClear(me->GetPosition(), Goal(), CWorld::QUERY_BUILDINGS));
    EXPECT_NEAR(Flat(Goal(), me->GetPosition()), Flat(open, me->GetPosition()), 1e-3f);
    EXPECT_LT(Goal().x, 0.0f) << "turned on past the wall's end";

    target->SetPosition(CVector(0, -20, 0));
    Place<CBuilding>(aiconditions::kWallModel, {0, 2, 0});
    Place<CBuilding>(aiconditions::kWallModel, {0, -2, 0});
    Place<CBuilding>(kTLWallAcrossModel, {2, 0, 0});
    Place<CBuilding>(kTLWallAcrossModel, {-2, 0, 0});
    circle->Update(0.02f);
    EXPECT_FALSE(CWorld::GetIsLineOfSightClear(me->GetPosition(), Goal(), CWorld::QUERY_BUILDINGS));
}

// The tether goes for the ped's target only when both the node and the
// tether allow it; held short of the target, the ped strafes facing it.
TEST_F(TargetLoco, TetherGoesForTheTargetWhenAllowed) {
    struct Case {
        const char* what;
        int goForTarget;
        bool moveToTarget;
        float goalY;
    };
    const Case cases[] = {
        {"both allow", 1, true, 8.0f},
        {"the tether holds the ped back", 1, false, 0.0f},
        {"the node ignores the target", 0, true, 0.0f},
    };
    TLReachLinks links;
    SetPedCombatLinks(&links);
    CPed* target = PedAt({0, 8, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        me->SetPosition(CVector(0, -3, 0));
        me->m_PedTether.SetTetherToCoords(CVector(0, 0, 0), 10.0f);
        me->m_PedTether.m_bMoveToTarget = c.moveToTarget;
        me->m_PedTarget.SetTarget(target);
        auto tether = Made<TetherLocoTrack>("TetherLoco");
        tether->m_bGoForTarget = c.goForTarget;
        tether->Begin(&context);
        EXPECT_TRUE(tether->Update(0.02f));
        EXPECT_NEAR(Goal().y, c.goalY, 1e-4f);
        EXPECT_FALSE(Strafing(me));
        // At the goal: standing, strafing and facing the target when it
        // goes for one.
        me->SetPosition(CVector(0, c.goalY == 0.0f ? 0.0f : 7.5f, 0));
        EXPECT_TRUE(tether->Update(0.02f));
        EXPECT_EQ(Strafing(me), c.goForTarget == 1);
        if (c.goForTarget == 1) {
            EXPECT_NEAR(Intent(me).m_IntentionVectors[1].y, 1.0f, 1e-5f);
        }
        tether->End();
        EXPECT_FALSE(Strafing(me));
    }
    me->m_PedTether.ClearTether();
}
