// The ped's shift through the collision world: walls it slides along, steps
// and ground it lands on, other peds it is pushed apart from, the player's
// wall and corner tracking, the candidate gather and the switch-off rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/General.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/anim/AnimRenObj.h"
#include "support/ServiceDoubles.h"
#include "game/peds/PedActionTree.h"
#include "game/tuning/PedButes.h"
#include "game/physics/Projectile.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/world/PhysicalFixture.h"
#include "game/world/TempColModels.h"
#include "game/vehicles/Automobile.h"
#include "support/StandIns.h"

namespace {

using query_fixture::BoxModel;
using query_fixture::NewModel;
using query_fixture::TriangleModel;

constexpr int kFloor = 9601, kWallX = 9602, kWallY = 9603, kStep = 9604, kShiftWalker = 9605, kSlope = 9606,
              kPost = 9607, kHighStep = 9608;
constexpr float kR = 0.35f;

// The ped's capsule: feet, middle and head spheres over its origin.
CColModel* CapsuleModel() {
    CColModel* model = NewModel({-kR, -kR, 0.0f}, {kR, kR, 1.9f});
    model->m_boundingSphere.Set(1.0f, {0, 0, 1});
    CColData& d = *model->m_pColData;
    d.m_pSpheres = static_cast<CColSphere*>(CColData::AllocArray(3, sizeof(CColSphere)));
    d.m_pSpheres[0].Set(kR, {0, 0, kR}, 26, 0);
    d.m_pSpheres[1].Set(kR, {0, 0, 0.95f}, 26, 0);
    d.m_pSpheres[2].Set(kR, {0, 0, 1.55f}, 26, 0);
    d.m_numSpheres = 3;
    return model;
}

class PedCollision : public physical_fixture::PhysicalWorld {
protected:
    void SetUp() override {
        PhysicalWorld::SetUp();
        CTempColModels::Initialise();
        AddModel(kFloor, MODELINFO_SIMPLE, BoxModel({-40, -40, -1}, {40, 40, 0}));
        // Faces at x = 9.5 and y = 9.5 of walls placed at 10.
        AddModel(kWallX, MODELINFO_SIMPLE, BoxModel({-0.5f, -20, -1}, {0.5f, 20, 10}));
        AddModel(kWallY, MODELINFO_SIMPLE, BoxModel({-20, -0.5f, -1}, {20, 0.5f, 10}));
        AddModel(kStep, MODELINFO_SIMPLE, BoxModel({0, -5, 0}, {5, 5, 0.2f}));
        AddModel(kHighStep, MODELINFO_SIMPLE, BoxModel({0, -5, 0}, {5, 5, 1.2f}));
        AddModel(kShiftWalker, MODELINFO_PED, CapsuleModel());
        // Falls 1 in x for every 1 across: a 45 degree incline.
        AddModel(kSlope, MODELINFO_SIMPLE, TriangleModel({0, -10, 0}, {-10, -10, 10}, {0, 10, 0}));
        AddModel(kPost, MODELINFO_SIMPLE, BoxModel({-0.1f, -0.1f, 0}, {0.1f, 0.1f, 0.3f}));
        ResetPlayerStatics();
    }
    void TearDown() override {
        ResetPlayerStatics();
        CPed::gUnpenetratingPed = nullptr;
        PhysicalWorld::TearDown();
    }
    static void ResetPlayerStatics() {
        CPed::gPlayerLockedOntoWall = 0;
        CPed::gPlayerInCorner = 0;
        CPed::gNumPlayerLateralShifts = 0;
        CPed::gPlayerWallHistoryNormal = CVector(0, 0, 0);
        CPed::gPlayerCornerLineRatios[0] = CPed::gPlayerCornerLineRatios[1] = 1.0f;
        CPed::avgPlayerSpeed = 0.0f;
    }
    CPed* Walker(const CVector& at, bool player = false) {
        CPed* ped = Place<CPed>(kShiftWalker, at);
        ped->m_nPedType = player ? 13 : 0;
        ped->m_vecPreviousPosition = at;
        return ped;
    }
    // One frame of the world's step for the ped: the start-of-frame position
    // is recorded, then the ped shifts by the speed it was given. Peds move
    // by their root motion, so the horizontal speed is handed over as the
    // root translation of the frame, in the ped's own frame.
    static void Step(CPed* ped, const CVector& speed) {
        ped->m_vecPreviousPosition = ped->GetPosition();
        const CVector f = ped->GetForwardVector();
        const float h = CGeneral::GetRadianAngleBetweenPoints(f.x, f.y, 0.0f, 0.0f);
        ped->m_fCurrentHeading = h;
        const float c = std::cos(h), s = std::sin(h), step = CTimer::ms_fTimeStep;
        ped->m_vecRootTranslation = CVector(speed.x * c + speed.y * s, -speed.x * s + speed.y * c, 0.0f) * step;
        ped->m_vecMoveSpeed = speed;
        ped->ProcessShift(false);
    }
};

// While a store screen has the clothing catalogue loaded, a ped's collision
// only forgets what it stands on: it neither moves nor lands.
TEST_F(PedCollision, WhileTheClothingScreenIsUpPedsStandStill) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    CPed* ped = Walker({3, 4, 0.01f});
    Step(ped, {0, 0, -0.05f});
    ASSERT_NE(ped->m_pStandingOnEntity, nullptr);
    CClothingManager::SetImpl(new ClothingManagerImpl());
    const CVector before = ped->GetPosition();
    Step(ped, {0.2f, 0, -0.05f});
    CClothingManager::SetImpl(nullptr);
    EXPECT_EQ(ped->m_pStandingOnEntity, nullptr);
    EXPECT_EQ(ped->GetPosition(), before);
    Step(ped, {0.2f, 0, -0.05f});
    EXPECT_NE(ped->GetPosition(), before) << "once the screen is gone it walks on";
    EXPECT_NE(ped->m_pStandingOnEntity, nullptr);
}

TEST_F(PedCollision, WalkingIntoAWallSlidesAlongItAndStaysOnTheGround) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    CBuilding* wall = Place<CBuilding>(kWallX, {10, 0, 0});
    CPed* ped = Walker({8.8f, 0, 0.01f});
    ped->SetHeading(static_cast<float>(-M_PI / 2));  // facing the wall
    for (int i = 0; i < 6; ++i) Step(ped, {0.3f, 0.3f, -0.05f});
    const CVector p = ped->GetPosition();
    // Held off the face by the feet sphere, carried on along it.
    EXPECT_LE(p.x, 9.5f - kR + 0.03f);
    EXPECT_GT(p.x, 9.5f - kR - 0.1f);
    EXPECT_GT(p.y, 1.5f);
    EXPECT_NEAR(p.z, 0.0f, 0.02f);
    EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagOnGround));
    EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagInAir));
    EXPECT_EQ(ped->m_nHorizontalContactSet, 1);
    EXPECT_NEAR(ped->m_vecHorizontalContactNormal.x, -1.0f, 1e-3f);
    EXPECT_EQ(static_cast<CEntity*>(ped->m_pStandingOnEntity)->m_nModelIndex, kFloor);
    EXPECT_NEAR(ped->m_vecWalkableGroundNormal.z, 1.0f, 1e-4f);
    EXPECT_GT(ped->m_fShiftSpeed, 0.0f);
    // Faced head on, the wall is captured for the frame.
    EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagWallContactCaptured));
    EXPECT_EQ(static_cast<CEntity*>(ped->m_pWallEntity), wall);
    EXPECT_NEAR(ped->m_vecWallNormal.x, -1.0f, 1e-3f);
    // Walking away lets it go; a ped turned along the wall captures none.
    Step(ped, {-0.3f, 0, -0.05f});
    EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagWallContactCaptured));
    EXPECT_EQ(ped->m_pWallEntity, nullptr);
    ped->SetHeading(0.0f);
    for (int i = 0; i < 3; ++i) Step(ped, {0.3f, 0.3f, -0.05f});
    EXPECT_EQ(ped->m_nHorizontalContactSet, 1);
    EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagWallContactCaptured));
}

TEST_F(PedCollision, AWallCapturedAheadSlowsTheWalkIntoItButNotAlongIt) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    Place<CBuilding>(kWallX, {10, 0, 0});
    CPed* ped = Walker({8.8f, 0, 0.01f});
    ASSERT_NE(ped->m_pPedActionTree, nullptr);
    ped->SetHeading(static_cast<float>(-M_PI / 2));  // facing the wall
    for (int i = 0; i < 6; ++i) Step(ped, {0.3f, 0.3f, -0.05f});
    ASSERT_TRUE(ped->m_PedFlags.Get(kPedFlagWallContactCaptured));
    // Head on: drawn from a run towards the wall speed.
    ped->m_pPedActionTree->m_fThrottle = 1.0f;
    ped->m_pPedActionTree->Update(0.1f);
    const float t = CPedActionTree::kPedWallSpeed;
    EXPECT_NEAR(ped->m_pPedActionTree->m_fThrottle, t + (1.0f - t) * 0.3f, 1e-4f);
    // Turned along the wall nothing is captured, and the run keeps its speed.
    ped->SetHeading(0.0f);
    Step(ped, {0.3f, 0.3f, -0.05f});
    ASSERT_FALSE(ped->m_PedFlags.Get(kPedFlagWallContactCaptured));
    ped->m_pPedActionTree->m_fThrottle = 1.0f;
    ped->m_pPedActionTree->Update(0.1f);
    EXPECT_FLOAT_EQ(ped->m_pPedActionTree->m_fThrottle, 1.0f);
}

TEST_F(PedCollision, WithHorizontalPassesOffAPedWalksThroughWallsButStillLands) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    Place<CBuilding>(kWallX, {10, 0, 0});
    CPed* ped = Walker({9.0f, 0, 0.01f});
    ped->m_PedFlags.Set(kPedFlagHorizontalCollision, false);
    for (int i = 0; i < 4; ++i) Step(ped, {0.5f, 0, -0.05f});
    EXPECT_GT(ped->GetPosition().x, 10.5f);
    EXPECT_NEAR(ped->GetPosition().z, 0.0f, 0.02f);
    EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagOnGround));
}

TEST_F(PedCollision, ALowStepIsClimbedAndAHighOneStopsThePed) {
    struct Case {
        int model;
        bool climbs;
    };
    for (const Case c : {Case{kStep, true}, Case{kHighStep, false}}) {
        CBuilding* floor = Place<CBuilding>(kFloor, {0, 0, 0});
        CBuilding* step = Place<CBuilding>(c.model, {10, 0, 0});
        CPed* ped = Walker({8.5f, 0, 0.01f});
        for (int i = 0; i < 12; ++i) Step(ped, {0.25f, 0, -0.05f});
        const CVector p = ped->GetPosition();
        if (c.climbs) {
            EXPECT_GT(p.x, 10.5f) << c.model;
            EXPECT_NEAR(p.z, 0.2f, 0.03f) << c.model;
            EXPECT_EQ(static_cast<CEntity*>(ped->m_pStandingOnEntity), step) << c.model;
        } else {
            EXPECT_LT(p.x, 10.0f - kR + 0.05f) << c.model;
            EXPECT_NEAR(p.z, 0.0f, 0.03f) << c.model;
            EXPECT_EQ(static_cast<CEntity*>(ped->m_pStandingOnEntity), floor) << c.model;
        }
        EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagOnGround)) << c.model;
        for (CEntity* e : {static_cast<CEntity*>(ped), static_cast<CEntity*>(step), static_cast<CEntity*>(floor)}) {
            CWorld::Remove(e);
            std::erase(placed_, e);
            delete e;
        }
    }
}

TEST_F(PedCollision, WithoutGroundThePedIsInTheAirAndFallsOnlyWhenItMay) {
    // Ground far below, out of this frame's reach.
    Place<CBuilding>(kFloor, {0, 0, 0});
    for (const bool mayFall : {true, false}) {
        CPed* ped = Walker({0, 0, 5.0f});
        if (!mayFall) ped->m_nGravityFlags = 2;
        Step(ped, {0, 0, -0.2f});
        EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagInAir)) << mayFall;
        EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagOnGround)) << mayFall;
        EXPECT_EQ(ped->m_pStandingOnEntity, nullptr) << mayFall;
        if (mayFall) {
            EXPECT_LT(ped->GetPosition().z, 4.85f);
        } else {
            EXPECT_FLOAT_EQ(ped->GetPosition().z, 5.0f);
        }
        CWorld::Remove(ped);
        std::erase(placed_, ped);
        delete ped;
    }
}

TEST_F(PedCollision, APhysicsDrivenPedLandingOnASlopeIsPushedDownItAndHurtByAHardFall) {
    Place<CBuilding>(kSlope, {0, 0, 0});
    struct Case {
        float fall;
        bool hurt;
    };
    for (const Case c : {Case{-0.2f, false}, Case{-0.5f, true}}) {
        // Over the incline where its surface is at height 2.
        CPed* ped = Walker({-2.0f, 0, 2.3f});
        ped->m_PedFlags.Set(kPedFlagSkateLocomotion, true);
        ped->m_fHealth = 50.0f;
        Step(ped, {0, 0, c.fall});
        ASSERT_TRUE(ped->m_PedFlags.Get(kPedFlagOnGround)) << c.fall;
        // The slope falls towards +x: the landing pushes that way and no
        // speed is left going up.
        EXPECT_GT(ped->m_vecMoveSpeed.x, 0.0f) << c.fall;
        EXPECT_LE(ped->m_vecMoveSpeed.z, 0.0f) << c.fall;
        EXPECT_FLOAT_EQ(ped->m_fHealth, c.hurt ? 49.0f : 50.0f) << "a hard landing costs a point" << c.fall;
        // Its feet found the incline.
        for (const CColPoint& probe : ped->m_aFootProbes) {
            EXPECT_NE(probe.m_pEntity, nullptr) << c.fall;
            EXPECT_NEAR(probe.m_normal.z, std::sqrt(0.5f), 1e-3f) << c.fall;
        }
        CWorld::Remove(ped);
        std::erase(placed_, ped);
        delete ped;
    }
}

TEST_F(PedCollision, FootProbesSampleTheGroundAroundTheFeetInOrder) {
    CBuilding* floor = Place<CBuilding>(kFloor, {0, 0, 0});
    CPed* ped = Walker({3, 4, 0.01f});
    ped->m_PedFlags.Set(kPedFlagSkateboarding, true);
    Step(ped, {0, 0, -0.05f});
    ASSERT_TRUE(ped->m_PedFlags.Get(kPedFlagOnGround));
    const CVector forward = ped->GetForwardVector(), right = ped->GetRightVector();
    const float offsets[4][2] = {{0.1f, 0.1f}, {-0.1f, 0.1f}, {-0.1f, -0.1f}, {0.1f, -0.1f}};
    for (int i = 0; i < 4; ++i) {
        const CColPoint& probe = ped->m_aFootProbes[i];
        EXPECT_EQ(static_cast<CEntity*>(probe.m_pEntity), floor) << i;
        const CVector expected = ped->m_GroundColPoint.m_point + forward * offsets[i][0] + right * offsets[i][1];
        EXPECT_NEAR(probe.m_point.x, expected.x, 1e-3f) << i;
        EXPECT_NEAR(probe.m_point.y, expected.y, 1e-3f) << i;
        EXPECT_NEAR(probe.m_point.z, 0.0f, 1e-3f) << i;
    }
    // A ped driven by animation alone does not probe.
    CPed* walker = Walker({-3, 4, 0.01f});
    Step(walker, {0, 0, -0.05f});
    for (const CColPoint& probe : walker->m_aFootProbes) EXPECT_EQ(probe.m_pEntity, nullptr);
}

TEST_F(PedCollision, APedWalkingIntoAnotherPushesItselfApart) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    CPed* mover = Walker({-3.0f, 0, 0.01f});
    CPed* other = Walker({0.5f, 0, 0.01f});
    Step(other, {0, 0, -0.05f});
    Step(mover, {0, 0, -0.05f});
    ASSERT_TRUE(mover->m_PedFlags.Get(kPedFlagOnGround));
    // Overlapping from the start: nearer than three quarters of a radius.
    mover->SetPosition({0.3f, 0.05f, mover->GetPosition().z});
    Step(mover, {0.05f, 0, -0.05f});
    EXPECT_EQ(CPed::gUnpenetratingPed, other);
    EXPECT_LT(mover->GetPosition().x, 0.3f);
    EXPECT_EQ(other->GetPosition().x, 0.5f);
    // A ped that does not collide with peds walks through.
    CPed::gUnpenetratingPed = nullptr;
    CPed* ghost = Walker({-2.0f, 0, 0.01f});
    ghost->m_PedFlags.Set(kPedFlagNoPedCollision, true);
    Step(ghost, {0, 0, -0.05f});
    ghost->SetPosition({0.4f, 0.0f, ghost->GetPosition().z});
    Step(ghost, {0.05f, 0, -0.05f});
    EXPECT_NEAR(ghost->GetPosition().x, 0.45f, 1e-4f);
    EXPECT_EQ(CPed::gUnpenetratingPed, nullptr);
}

TEST_F(PedCollision, ThePlayerAgainstAWallIsLockedOntoItUntilItLeaves) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    Place<CBuilding>(kWallX, {10, 0, 0});
    CPed* player = Walker({9.0f, 0, 0.01f}, true);
    for (int i = 0; i < 3; ++i) Step(player, {0.2f, 0.1f, -0.05f});
    EXPECT_GT(CPed::gPlayerLockedOntoWall, 0u);
    EXPECT_GT(CPed::gNumPlayerLateralShifts, 0u);
    // The line turned towards the wall struck it.
    EXPECT_LT(std::min(CPed::gPlayerCornerLineRatios[0], CPed::gPlayerCornerLineRatios[1]), 1.0f);
    EXPECT_NEAR(CPed::gPlayerWallHistoryNormal.x, -1.0f, 1e-3f);
    EXPECT_EQ(CPed::gPlayerInCorner, 0u);
    // Walking away clears the lock and the history.
    Step(player, {-0.3f, 0, -0.05f});
    EXPECT_EQ(CPed::gPlayerLockedOntoWall, 0u);
    EXPECT_EQ(CPed::gPlayerWallHistoryNormal, CVector(0, 0, 0));
}

// The player carries a fourth sphere only for a while after he attacks: not
// in the first seconds of the clock when he has never attacked at all.
TEST_F(PedCollision, ThePlayersCombatSphereComesWithHisAttacksOnly) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    CPed* player = Walker({3.0f, 0, 0.01f}, true);
    const CColData* model = CTempColModels::ms_colModelPed1_PlayerCombatAndSwimming.m_pColData;
    ASSERT_NE(model, nullptr);
    const uint32_t savedClock = CTimer::m_snTimeInMilliseconds;
    struct Case {
        uint32_t now, lastAttack;
        int spheres;
    } const cases[] = {
        {1000, PedMemory::kNeverAttacked, 3},
        {3998, PedMemory::kNeverAttacked, 3},
        {6000, 5000, 4},
        {9500, 5000, 3},
    };
    for (const Case& c : cases) {
        CTimer::m_snTimeInMilliseconds = c.now;
        player->m_PedMemory.m_nLastAttackTime = c.lastAttack;
        Step(player, {0, 0, -0.05f});
        EXPECT_EQ(model->m_numSpheres, c.spheres) << c.now << " " << c.lastAttack;
    }
    CTimer::m_snTimeInMilliseconds = savedClock;
}

TEST_F(PedCollision, ThePlayerHeldInACornerIsPutBackAtItsStartOfFrame) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    Place<CBuilding>(kWallX, {10, 0, 0});
    Place<CBuilding>(kWallY, {0, 10, 0});
    CPed* player = Walker({8.9f, 8.9f, 0.01f}, true);
    uint32_t corner = 0;
    int frames = 0;
    while (CPed::gPlayerInCorner <= CPed::gPlayerCornerFrameCounter && frames < 20) {
        Step(player, {0.2f, 0.2f, -0.05f});
        EXPECT_GE(CPed::gPlayerInCorner, corner);
        corner = CPed::gPlayerInCorner;
        ++frames;
    }
    ASSERT_GT(CPed::gPlayerInCorner, CPed::gPlayerCornerFrameCounter);
    // Both lines found a steep wall, each with its own normal.
    EXPECT_LT(CPed::gPlayerCornerLineRatios[0], 1.0f);
    EXPECT_LT(CPed::gPlayerCornerLineRatios[1], 1.0f);
    // From now on, pressing into the corner leaves the player where the
    // frame began, on the ground.
    const CVector held = player->GetPosition();
    Step(player, {0.2f, 0.2f, -0.05f});
    EXPECT_NEAR(player->GetPosition().x, held.x, 1e-4f);
    EXPECT_NEAR(player->GetPosition().y, held.y, 1e-4f);
    EXPECT_NEAR(player->GetPosition().z, held.z, 0.01f);
    EXPECT_LT(held.x, 9.5f - kR + 0.05f);
    EXPECT_LT(held.y, 9.5f - kR + 0.05f);
}

TEST_F(PedCollision, StaticCandidatesAreGatheredAfterAMoveOfOneAndOverflowIntoTheSectors) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    CPed* ped = Walker({0, 0, 0.01f});
    Step(ped, {0, 0, -0.05f});
    EXPECT_EQ(ped->m_nStaticCandidatesOverflow, 0);
    EXPECT_EQ(ped->m_nNumStaticCandidates, 1);
    // A post put down near the ped is not seen until it has moved 1.
    Place<CBuilding>(kPost, {2, 2, 0});
    Step(ped, {0.5f, 0, -0.05f});
    EXPECT_EQ(ped->m_nNumStaticCandidates, 1);
    Step(ped, {0.6f, 0, -0.05f});
    EXPECT_EQ(ped->m_nNumStaticCandidates, 2);
    // The 25th candidate switches to the sector lists.
    for (int i = 0; i < 24; ++i) Place<CBuilding>(kPost, {1.0f + 0.1f * i, -2.0f, 0});
    Step(ped, {1.1f, 0, -0.05f});
    EXPECT_EQ(ped->m_nStaticCandidatesOverflow, 1);
    // Still held by the ground through the sectors.
    Step(ped, {0.1f, 0, -0.05f});
    EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagOnGround));
    EXPECT_NEAR(ped->GetPosition().z, 0.0f, 0.02f);
}

// An object moved along a path is no static candidate, yet the ped still
// walks into it as into a movable; one standing still is a static candidate.
TEST_F(PedCollision, AnObjectOnAPathIsAMovableAndNoStaticCandidate) {
    for (const bool onPath : {false, true}) {
        SCOPED_TRACE(onPath);
        Place<CBuilding>(kFloor, {0, 0, 0});
        CObject* wall = Place<CObject>(kWallX, {10, 0, 0});
        wall->m_bFollowsPath = onPath;
        CPed* ped = Walker({8.8f, 0, 0.01f});
        ped->SetHeading(static_cast<float>(-M_PI / 2));
        for (int i = 0; i < 4; ++i) Step(ped, {0.3f, 0, -0.05f});
        EXPECT_EQ(ped->m_nNumStaticCandidates, onPath ? 1 : 2);
        EXPECT_LE(ped->GetPosition().x, 9.5f - kR + 0.03f) << "held off the face either way";
        for (CEntity* e : placed_) {
            CWorld::Remove(e);
            delete e;
        }
        placed_.clear();
    }
}

TEST_F(PedCollision, SwitchOffRules) {
    CPed* self = Walker({0, 0, 0});
    CPed* other = Walker({1, 0, 0});
    CVehicle* car = Place<CAutomobile>(kPost, {3, 0, 0});
    CProjectile* ball = Place<CProjectile>(kPost, {0, 0, 3});
    ball->SetFlag(EF_PROJECTILE, true);
    ball->m_nInfoIndex = 0;
    auto reset = [&] {
        for (CPed* p : {self, other}) {
            p->m_PedFlags.Clear();
            p->m_bIsDead = false;
            p->m_bIsRat = false;
            p->m_pGrappleTarget = nullptr;
            p->m_pMyVehicle = nullptr;
            p->m_PedMemory.SetTarget(nullptr);
            p->m_PedMemory.m_pRememberedVehicle = nullptr;
        }
        car->m_seatList.SetDriver(nullptr);
        car->m_vehicleType = VEHICLE_TYPE_CAR;
        car->SetStatus(0);
        CPed::gUnpenetratingPed = nullptr;
        CProjectileInfo::ms_aProjectileInfo[0].m_pOwner = nullptr;
    };
    struct Case {
        const char* name;
        std::function<void()> setup;
        bool peds, weapon, target, rider, objective;
    };
    const Case cases[] = {
        {"plain", [] {}, false, false, false, false, false},
        {"rat", [&] { self->m_bIsRat = true; }, true, false, false, false, false},
        {"other rat", [&] { other->m_bIsRat = true; }, true, false, false, false, false},
        {"no ped collision", [&] { self->m_PedFlags.Set(kPedFlagNoPedCollision, true); }, true, false, false, false,
         false},
        {"other dead", [&] { other->m_bIsDead = true; }, true, false, false, false, false},
        {"other lacks flag 10", [&] { other->m_PedFlags.Set(kPedFlagCollidesWithPeds, false); }, true, false, false,
         false, false},
        {"other in a vehicle",
         [&] {
             other->m_pMyVehicle = car;
             other->m_bInVehicle = true;
         },
         true, false, false, false, false},
        {"unpenetrating", [&] { CPed::gUnpenetratingPed = other; }, true, false, false, false, false},
        {"grappling each other",
         [&] {
             self->m_pGrappleTarget = other;
             other->m_pGrappleTarget = self;
         },
         true, false, false, false, false},
        {"grapple kept",
         [&] {
             self->m_pGrappleTarget = other;
             other->m_pGrappleTarget = self;
             other->m_PedFlags.Set(kPedFlagKeepsGrappleCollision, true);
         },
         false, false, false, false, false},
        {"own projectile", [&] { CProjectileInfo::ms_aProjectileInfo[0].m_pOwner = self; }, false, true, false, false,
         false},
        {"target without flag 40",
         [&] {
             self->m_PedMemory.SetTarget(other);
             self->m_PedFlags.Set(kPedFlagCollidesWithTarget, false);
         },
         false, false, true, false, false},
        {"target with flag 40", [&] { self->m_PedMemory.SetTarget(other); }, false, false, false, false, false},
        {"own vehicle", [&] { self->m_pMyVehicle = car; self->m_bInVehicle = true; }, false, false, false, true, false},
        {"rides it", [&] { car->m_seatList.SetDriver(self); }, false, false, false, true, false},
        {"remembered without flag 41",
         [&] {
             self->m_PedMemory.m_pRememberedVehicle = car;
             self->m_PedFlags.Set(kPedFlagCollidesWithVehicle, false);
         },
         false, false, false, false, true},
        {"remembered with flag 41", [&] { self->m_PedMemory.m_pRememberedVehicle = car; }, false, false, false, false,
         false},
        {"remembered bike at status 7",
         [&] {
             self->m_PedMemory.m_pRememberedVehicle = car;
             car->m_vehicleType = VEHICLE_TYPE_BIKE;
             car->SetStatus(7);
         },
         false, false, false, false, true},
    };
    for (const Case& c : cases) {
        reset();
        c.setup();
        EXPECT_EQ(self->SwitchOffCollisionBetweenPeds(other), c.peds) << c.name;
        EXPECT_EQ(self->SwitchOffCollisionBetweenPedAndWeapon(ball), c.weapon) << c.name;
        EXPECT_EQ(self->SwitchOffCollisionBetweenPedAndTarget(other), c.target) << c.name;
        EXPECT_EQ(self->SwitchOffCollisionBetweenRiderAndVehicle(car), c.rider) << c.name;
        EXPECT_EQ(self->SwitchOffCollisionBetweenPedAndObjectiveVehicle(car), c.objective) << c.name;
    }
    reset();
    // A ped never collides with itself; a thrown object is not a ped.
    EXPECT_TRUE(self->SwitchOffCollisionBetweenPeds(self));
    EXPECT_FALSE(self->SwitchOffCollisionBetweenPedAndWeapon(other));
}

TEST_F(PedCollision, LimbSpheresSitOnTheJointsTheFightRecordNames) {
    FightCollisionButes butes;
    butes.Reset();
    butes.m_nBone0 = 3;
    butes.m_fRadius0 = 0.25f;
    butes.m_nBone1 = 40;  // outside the skeleton
    FightCollisionButes* saved = FightCollisionButes::s_pFightCollisionButes;
    FightCollisionButes::s_pFightCollisionButes = &butes;
    CPed* ped = Walker({10, 20, 0});
    ped->SetHeading(static_cast<float>(-M_PI / 2));  // facing +x
    CMatrix joints[17];
    for (int i = 0; i < 17; ++i) joints[i].pos = CVector(10.0f, 20.0f, 0.1f * i);
    joints[3].pos = CVector(10.5f, 20.0f, 1.2f);
    AM_RenObj body;
    standins::SetJoints(body, joints, 17);
    ped->m_pAnimInstance = &body;
    CTempColModels::SetupSpecificPedCollision(ped);
    ped->m_pAnimInstance = nullptr;
    FightCollisionButes::s_pFightCollisionButes = saved;

    const CColSphere* spheres = CTempColModels::ms_colModelPed1_specific.m_pColData->m_pSpheres;
    // Joint 3, half a unit ahead of the ped.
    EXPECT_NEAR(spheres[0].m_center.x, 0.0f, 1e-5f);
    EXPECT_NEAR(spheres[0].m_center.y, 0.5f, 1e-5f);
    EXPECT_NEAR(spheres[0].m_center.z, 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(spheres[0].GetRadius(), 0.25f);
    // A joint the skeleton lacks leaves its limb at the ped's feet.
    EXPECT_EQ(CVector(spheres[1].m_center.x, spheres[1].m_center.y, spheres[1].m_center.z), CVector(0, 0, 0));
    // The record's other pairs as they stand: joint 16 with radius 0.2.
    EXPECT_NEAR(spheres[2].m_center.z, 1.6f, 1e-5f);
    EXPECT_FLOAT_EQ(spheres[2].GetRadius(), 0.2f);
}

TEST_F(PedCollision, FightSpheresReachingIntoAWallHoldThePedBack) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    Place<CBuilding>(kWallX, {10, 0, 0});
    struct Case {
        bool fighting, sectors;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        const bool fighting = c.fighting;
        CPed* ped = Walker({8.6f, 0, 0.01f});
        ped->SetHeading(static_cast<float>(-M_PI / 2));  // facing the wall
        // Two fists held 0.4 ahead of the ped, clear of its capsule's reach.
        ped->m_aFightSphereCentre[0] = CVector(0, 0.4f, 0.9f);
        ped->m_aFightSphereCentre[1] = CVector(0, 0.4f, 1.3f);
        ped->m_aFightSphereRadius[0] = ped->m_aFightSphereRadius[1] = 0.3f;
        ped->m_PedFlags.Set(kPedFlagFightSpheres, fighting);
        // Gathered in place; the sectors may stand in for the list.
        Step(ped, {0, 0, -0.05f});
        if (c.sectors) ped->m_nStaticCandidatesOverflow = 1;
        Step(ped, {0.3f, 0, -0.05f});
        if (fighting) {
            // The fists stop at the face instead of the ped's body.
            EXPECT_LT(ped->GetPosition().x, 9.5f - 0.7f + 0.01f) << c.sectors;
            EXPECT_EQ(ped->m_nFullBodyContactSet, 1) << c.sectors;
            EXPECT_NEAR(ped->m_vecFullBodyContactNormal.x, -1.0f, 1e-3f) << c.sectors;
        } else {
            EXPECT_NEAR(ped->GetPosition().x, 8.9f, 1e-4f);
            EXPECT_EQ(ped->m_nFullBodyContactSet, 0);
        }
        EXPECT_FALSE(CPed::gFullBodyCollisionCheck);
        CWorld::Remove(ped);
        std::erase(placed_, ped);
        delete ped;
    }
}

// The full-body pass reaches 60 from the camera times its zoom: a camera
// 100 away runs it only while zoomed in two times.
TEST_F(PedCollision, FullBodyPassReachesFurtherWithTheCameraZoomedIn) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    Place<CBuilding>(kWallX, {10, 0, 0});
    struct FarCamera : standins::CameraServiceForwarder {
        const CVector& Position() const override { return at; }
        float ZoomPercent() const override { return zoom; }
        CVector at{8.6f, 100.0f, 0.0f};
        float zoom = 1.0f;
    } camera;
    SetCameraService(&camera);
    for (float zoom : {1.0f, 2.0f}) {
        camera.zoom = zoom;
        CPed* ped = Walker({8.6f, 0, 0.01f});
        ped->SetHeading(static_cast<float>(-M_PI / 2));  // facing the wall
        ped->m_aFightSphereCentre[0] = CVector(0, 0.4f, 0.9f);
        ped->m_aFightSphereCentre[1] = CVector(0, 0.4f, 1.3f);
        ped->m_aFightSphereRadius[0] = ped->m_aFightSphereRadius[1] = 0.3f;
        ped->m_PedFlags.Set(kPedFlagFightSpheres, true);
        Step(ped, {0, 0, -0.05f});
        Step(ped, {0.3f, 0, -0.05f});
        EXPECT_EQ(ped->m_nFullBodyContactSet, zoom > 1.0f ? 1 : 0) << zoom;
        CWorld::Remove(ped);
        std::erase(placed_, ped);
        delete ped;
    }
    SetCameraService(camera.m_inner);
}

TEST_F(PedCollision, TheCarryFlagDragsTheGrapplePartnerAlongTheFlatMove) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    CPed* holder = Walker({0, 0, 0.01f});
    CPed* held = Walker({0, 1.0f, 0.01f});
    holder->SetGrappleTarget(held);
    for (CPed* p : {holder, held}) Step(p, {0, 0, -0.05f});
    const CVector heldBefore = held->GetPosition();
    const CVector holderBefore = holder->GetPosition();
    holder->m_vecPreviousPosition = holderBefore;
    holder->m_vecMoveSpeed = CVector(0.2f, 0, 0);
    holder->ProcessShift(true);
    const CVector moved = holder->GetPosition() - holderBefore;
    EXPECT_NEAR(held->GetPosition().x - heldBefore.x, moved.x, 1e-4f);
    EXPECT_NEAR(held->GetPosition().y, heldBefore.y, 1e-4f);
    // Without the flag the partner stays.
    holder->m_vecPreviousPosition = holder->GetPosition();
    const CVector heldNow = held->GetPosition();
    holder->m_vecMoveSpeed = CVector(0.2f, 0, 0);
    holder->ProcessShift(false);
    EXPECT_EQ(held->GetPosition(), heldNow);
}

TEST_F(PedCollision, ASweptSphereFindsTheNearestBuildingFromTheListOrTheSectors) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    CBuilding* wall = Place<CBuilding>(kWallX, {10, 0, 0});
    for (const bool overflow : {false, true}) {
        CPed* ped = Walker({8, 0, 0.01f});
        Step(ped, {0, 0, -0.05f});
        ASSERT_EQ(ped->m_nStaticCandidatesOverflow, 0);
        if (overflow) ped->m_nStaticCandidatesOverflow = 1;
        CColPoint point;
        // Face at 9.5, radius 0.2: struck at 1.3 of the 3 travelled.
        ASSERT_TRUE(ped->ProcessSweptSphereCheckBuildings({8, 0, 1}, {11, 0, 1}, 0.2f, point)) << overflow;
        EXPECT_EQ(static_cast<CEntity*>(point.m_pEntity), wall) << overflow;
        EXPECT_NEAR(point.m_depth, 1.3f / 3.0f, 1e-3f) << overflow;
        EXPECT_FALSE(ped->ProcessSweptSphereCheckBuildings({8, 0, 1}, {8, 3, 1}, 0.2f, point)) << overflow;
        CWorld::Remove(ped);
        std::erase(placed_, ped);
        delete ped;
    }
}

TEST_F(PedCollision, DuringAMinigameABallLyingAtThePedsFeetIsNoObstacle) {
    CPed* ped = Walker({0, 0, 0});
    CProjectile* ball = Place<CProjectile>(kPost, {0.3f, 0, 0.2f});
    ball->SetFlag(EF_PROJECTILE, true);
    ball->m_nInfoIndex = 0;
    struct Case {
        bool minigame;
        float height, speed;
        bool passes;
    };
    // Low means less than 0.5 above the ped's height plus 0.184794.
    const Case cases[] = {{false, 0.2f, 0.0f, false}, {true, 0.2f, 0.0f, true}, {true, 0.2f, 0.2f, false},
                          {true, 0.7f, 0.0f, false}, {true, 0.65f, 0.05f, true}};
    struct SwitchedMinigame final : MinigameServiceDouble {
        bool MinigameActive() override { return running; }
        bool running = false;
    } minigame;
    for (const Case& c : cases) {
        minigame.running = c.minigame;
        ball->SetPosition({0.3f, 0, c.height});
        ball->m_vecMoveSpeed = CVector(c.speed, 0, 0);
        EXPECT_EQ(ped->SwitchOffCollisionBetweenPedAndWeapon(ball), c.passes) << c.minigame << " " << c.height;
    }
}

TEST_F(PedCollision, APedSunkIntoTheGroundIsLiftedBackOntoIt) {
    CBuilding* floor = Place<CBuilding>(kFloor, {0, 0, 0});
    // Its feet sphere buried in the floor, as after a bad frame.
    CPed* ped = Walker({0, 0, -0.3f});
    Step(ped, {0, 0, -0.05f});
    EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagOnGround));
    EXPECT_EQ(static_cast<CEntity*>(ped->m_pStandingOnEntity), floor);
    EXPECT_NEAR(ped->GetPosition().z, 0.0f, 0.02f);
}

TEST_F(PedCollision, AnInclineThePlayerWalksUpIsNoWallToLockOnto) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    Place<CBuilding>(kSlope, {0, 0, 0});
    CPed* player = Walker({1.0f, 0, 0.01f}, true);
    bool touched = false;
    for (int i = 0; i < 12; ++i) {
        Step(player, {-0.2f, 0.05f, -0.05f});
        touched |= player->m_nHorizontalContactSet != 0;
        EXPECT_EQ(CPed::gPlayerLockedOntoWall, 0u) << i;
        EXPECT_EQ(CPed::gNumPlayerLateralShifts, 0u) << i;
    }
    EXPECT_TRUE(touched);
    // It went up the incline rather than being stopped at its foot.
    const CVector p = player->GetPosition();
    EXPECT_LT(p.x, -0.5f);
    // The feet sphere rests on the incline: the ped's origin stands
    // r (sqrt 2 - 1) above the surface under it.
    EXPECT_NEAR(p.z, -p.x + kR * (std::sqrt(2.0f) - 1.0f), 0.01f);
    EXPECT_TRUE(player->m_PedFlags.Get(kPedFlagOnGround));
}

}  // namespace
