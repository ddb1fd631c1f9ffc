// Local avoidance: the fan of what lies ahead, the side kept for a while,
// sides closed for a time when their way is blocked, and the speed chosen.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Timer.h"
#include "game/ai/nav/AvoidanceManager.h"
#include "game/ai/nav/ObstacleManager.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/Building.h"
#include "game/weapons/PropAnim.h"
#include "game/world/TempColModels.h"
#include "game/world/WorldQueryFixture.h"
#include "game/vehicles/Automobile.h"
#include "support/PropModelTestSupport.h"
#include "support/StandIns.h"
#include "NavTestMeshes.h"

namespace {

using NPathFinding::CAvoidanceManager;
using query_fixture::BoxModel;
using query_fixture::QueryWorld;

constexpr int kAvoidCrate = 9621, kAvoidVan = 9622, kAvoidDoor = 9623;
const CVector kAvoidGoal(0, 10, 0);

class Avoidance : public QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        CObstacleManager::DeregisterAllEntities();
        AddModel(kAvoidCrate, MODELINFO_SIMPLE, BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}));
        CModelInfo::GetSimpleModelInfo(kAvoidCrate)->m_flags |= CSimpleModelInfo::FLAG_PED_AVOID;
        AddModel(kAvoidVan, MODELINFO_VEHICLE, BoxModel({-1, -2, 0}, {1, 2, 1.5f}));
        AddModel(kAvoidDoor, MODELINFO_PANIM, BoxModel({-0.6f, -0.05f, 0}, {0.6f, 0.05f, 2.5f}));
        MakeTestDoor(*CModelInfo::GetPAnimModelInfo(kAvoidDoor), true);
        CModelInfo::GetPAnimModelInfo(kAvoidDoor)->SetSecondaryColModel(1);  // the leaf swung open along y
        CTimer::m_snTimeInMilliseconds = 5000;
        // Obstacles stand on the walkable mesh, and the sides a walker on a
        // mesh path may take are walked on it.
        standins::SetPathsFound(true);
        walker_ = NewPed({0, 0, 0});
        Walk(walker_, 1.5f);
        // Straight at the goal until a test puts him on a mesh path.
        walker_->m_PathFollower.m_bUsePath = 0;
    }
    void TearDown() override {
        for (CPed* p : peds_) delete p;
        peds_.clear();
        CObstacleManager::DeregisterAllEntities();
        standins::SetPathsFound(false);
        QueryWorld::TearDown();
    }
    CPed* NewPed(const CVector& at) {
        CPed* ped = new CPed;
        peds_.push_back(ped);
        ped->SetPosition(at);
        ped->SetFlag(EF_USES_COLLISION, true);
        return ped;
    }
    // Up the y axis at this many units a second.
    static void Walk(CPed* ped, float perSecond) { ped->m_vecMoveSpeed = CVector(0, perSecond / 50.0f, 0); }
    CPed* Near(const CVector& at) {
        CPed* other = NewPed(at);
        PedMemory& memory = walker_->m_PedMemory;
        memory.m_apKnownPeds[memory.m_nKnownPeds++] = other;
        return other;
    }
    CBuilding* Crate(const CVector& at) {
        CBuilding* b = Place<CBuilding>(kAvoidCrate, at);
        CObstacleManager::RegisterEntity(b);
        return b;
    }
    // One pass toward the goal; the direction that comes out.
    CVector Step(uint32_t advanceMs = 0, float speed = 1.0f, bool smooth = false) {
        CTimer::m_snTimeInMilliseconds += advanceMs;
        CVector direction(0, 1, 0);
        // The node under him, as his follower finds it before each pass.
        walker_->m_PathFollower.FindPositionNode();
        Avoid().GetAvoidDirection(kAvoidGoal, direction, speed, smooth);
        return direction;
    }
    uint8_t Flags() const { return walker_->m_PathFollower.GetAvoidance().GetFlags(); }
    CAvoidanceManager& Avoid() { return walker_->m_PathFollower.GetAvoidance(); }

    CPed* walker_ = nullptr;
    std::vector<CPed*> peds_;
};

TEST_F(Avoidance, APedOffTheLineLeavesTheDirectionAlone) {
    Near({2.0f, 3, 0});
    const CVector d = Step();
    EXPECT_FLOAT_EQ(d.x, 0.0f);
    EXPECT_FLOAT_EQ(d.y, 1.0f);
    EXPECT_FALSE(Avoid().GetIsAvoiding());
    EXPECT_FLOAT_EQ(Avoid().GetMoveSpeed(), 1.0f);
}

// Another ped's heading is where its own follower sends it: one on its way
// across the walker's line is avoided, the same ped going nowhere is not.
TEST_F(Avoidance, AnotherPedsWayIsReadFromItsPathFollower) {
    struct Case {
        const char* what;
        bool sent;
        bool avoided;
    };
    for (const Case& c : {Case{"sent across his line", true, true}, Case{"never sent anywhere", false, false}}) {
        SCOPED_TRACE(c.what);
        CPed* other = Near({3, 3, 0});
        other->m_vecMoveSpeed = CVector(-1.5f / 50.0f, 0, 0);
        other->m_PathFollower.m_bUsePath = 0;
        if (c.sent) other->m_PathFollower.SetDestination(CVector(-3, 3, 0), nullptr);
        Step(5000);
        EXPECT_EQ((Flags() & CAvoidanceManager::kAvoidingPed) != 0, c.avoided);
        // The next case starts from nobody near.
        walker_->m_PedMemory.m_nKnownPeds = 0;
        other->m_PathFollower.Reset();
    }
}

TEST_F(Avoidance, TheCheaperSideIsKeptForASecondUnlessTheCostsDifferWidely) {
    CPed* other = Near({0, 3, 0});
    CVector d = Step();
    EXPECT_TRUE(Flags() & CAvoidanceManager::kAvoidingPed);
    EXPECT_TRUE(Flags() & CAvoidanceManager::kPassingRight) << "dead ahead the right is cheaper";
    EXPECT_GT(d.x, 0.1f);
    EXPECT_NEAR(d.Magnitude(), 1.0f, 1e-4f);
    EXPECT_EQ(walker_->m_nBlockedByPeds, 0);

    // The ped steps a little right: the left becomes cheaper, but not by
    // 2 / speed, so the right is kept within the second.
    other->SetPosition(CVector(0.15f, 3, 0));
    d = Step(500);
    EXPECT_TRUE(Flags() & CAvoidanceManager::kPassingRight);
    EXPECT_GT(d.x, 0.0f);
    d = Step(501);
    EXPECT_FALSE(Flags() & CAvoidanceManager::kPassingRight) << "a second on, the cheaper side";
    EXPECT_LT(d.x, 0.0f);

    // Back to dead ahead at a run: the costs differ by more than 2 / speed
    // and the side changes at once.
    Walk(walker_, 10.0f);
    other->SetPosition(CVector(-0.15f, 3, 0));
    d = Step(10);
    EXPECT_TRUE(Flags() & CAvoidanceManager::kPassingRight);
    EXPECT_GT(d.x, 0.0f);
}

TEST_F(Avoidance, ABlockedSideIsClosedForTwoToFourSecondsAndTheOtherTried) {
    Near({0, 3, 0});
    walker_->m_PathFollower.m_bUsePath = 1;
    // The pavement ends 0.3 to the walker's right.
    standins::SetPathsFound(false);
    navtest::GridSpec lane;
    lane.cells = navtest::Rect(-6, -3, -1, 12);
    auto pavement = navtest::MakeGrid(lane, CVector(0.3f, 0, 0));
    CVector d = Step();
    EXPECT_FALSE(Flags() & CAvoidanceManager::kPassingRight) << "the right's way is blocked";
    EXPECT_FALSE(Flags() & CAvoidanceManager::kNoWayThrough);
    EXPECT_LT(d.x, 0.0f);

    // Widened: the right is open again, but stays closed for its time.
    lane.cells = navtest::Rect(-6, -3, 5, 12);
    pavement = navtest::MakeGrid(lane, CVector(0.3f, 0, 0));
    d = Step(1999);
    EXPECT_LT(d.x, 0.0f) << "the right stays closed";
    d = Step(2002);
    EXPECT_TRUE(Flags() & CAvoidanceManager::kPassingRight) << "open again after at most 4 s";
    EXPECT_GT(d.x, 0.0f);
}

TEST_F(Avoidance, BothSidesClosedStopsBesideANearPedAndElseHeadsStraightOn) {
    walker_->m_PathFollower.m_bUsePath = 1;
    CPed* other = Near({0, 1.2f, 0});
    // An alley too narrow to step aside in.
    standins::SetPathsFound(false);
    navtest::GridSpec alley;
    alley.size = 0.3f;
    alley.cells = navtest::Rect(-1, -4, 0, 40);
    auto ground = navtest::MakeGrid(alley);
    CVector d = Step();
    EXPECT_TRUE(Flags() & CAvoidanceManager::kNoWayThrough);
    EXPECT_FLOAT_EQ(Avoid().GetMoveSpeed(), 0.0f);
    EXPECT_EQ(walker_->m_nBlockedByPeds, 1);

    other->SetPosition(CVector(0, 3, 0));
    d = Step(100);
    EXPECT_TRUE(Flags() & CAvoidanceManager::kNoWayThrough) << "both sides are still closed";
    EXPECT_FLOAT_EQ(Avoid().GetMoveSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(d.x, 0.0f);
    EXPECT_FLOAT_EQ(d.y, 1.0f);
}

TEST_F(Avoidance, StationaryPedsRatsAndPedsNearInCarsLeaveTheDirection) {
    Near({0, 3, 0});
    ASSERT_NE(walker_->m_pPedActionTree, nullptr);
    walker_->m_pPedActionTree->m_bStationary = true;
    CVector d = Step(0, 2.0f);
    EXPECT_FLOAT_EQ(Avoid().GetMoveSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(d.x, 0.0f);
    walker_->m_pPedActionTree->m_bStationary = false;

    const int savedRat = MI_RATPED;
    MI_RATPED = 9630;
    walker_->m_nModelIndex = MI_RATPED;
    d = Step(0, 2.0f);
    EXPECT_FLOAT_EQ(Avoid().GetMoveSpeed(), 2.0f);
    EXPECT_FLOAT_EQ(d.x, 0.0f) << "a rat never avoids";
    walker_->m_nModelIndex = -1;
    MI_RATPED = savedRat;

    CPed* driver = Near({1.0f, 4, 0});
    CVehicle* car = Place<CAutomobile>(kAvoidVan, {1.0f, 4, 0});
    driver->SetVehicle(car);
    d = Step(0, 2.0f);
    EXPECT_FLOAT_EQ(d.x, 0.0f) << "the pass ends at a ped seated in a car";
    EXPECT_FALSE(Avoid().GetIsAvoiding() && (Flags() & CAvoidanceManager::kPassingRight));
    driver->SetVehicle(nullptr);
}

TEST_F(Avoidance, AParkedVanAheadIsPassedByItsCorners) {
    Place<CAutomobile>(kAvoidVan, {0.3f, 5, 0});
    const CVector d = Step();
    EXPECT_TRUE(Flags() & CAvoidanceManager::kAvoidingVehicle);
    // Its nearer end spans x -0.7 to 1.3: the fan clears those corners.
    const float clearance = std::fabs(d.x / d.y) * 3.0f;
    EXPECT_GT(clearance, d.x > 0 ? 1.3f : 0.7f);
}

TEST_F(Avoidance, AnObstacleIsAvoidedOnlyWithinItsHeights) {
    Crate({0, 3, 0});
    Avoid().RefreshCloseObstacles();
    ASSERT_EQ(Avoid().GetNumCloseObstacles(), 1);
    CVector d = Step();
    EXPECT_TRUE(Flags() & CAvoidanceManager::kAvoidingObstacle);
    EXPECT_NE(d.x, 0.0f);

    walker_->SetPosition(CVector(0, 0, 2.0f));  // above the crate's range
    d = Step(10);
    EXPECT_FALSE(Flags() & CAvoidanceManager::kAvoidingObstacle);
    EXPECT_TRUE(Flags() & CAvoidanceManager::kWasAvoiding);
    EXPECT_FLOAT_EQ(d.x, 0.0f);
}

TEST_F(Avoidance, AnObstacleRemovedBetweenRefreshesIsNotRead) {
    CBuilding* crate = Crate({0, 3, 0});
    Avoid().RefreshCloseObstacles();
    Step();
    EXPECT_TRUE(Flags() & CAvoidanceManager::kAvoidingObstacle);
    CObstacleManager::DeregisterEntity(crate);
    const CVector d = Step(10);
    EXPECT_EQ(Avoid().GetNumCloseObstacles(), 0);
    EXPECT_FALSE(Flags() & CAvoidanceManager::kAvoidingObstacle);
    EXPECT_FLOAT_EQ(d.x, 0.0f);
    CVector out;
    EXPECT_FALSE(Avoid().PushPointOutOfObstacles(out, CVector(0, 3, 0.5f), 0.35f));
}

TEST_F(Avoidance, APointInsideOrBesideAnObstacleIsPushedOut) {
    Crate({0, 3, 0});
    Avoid().RefreshCloseObstacles();
    CVector out;
    ASSERT_TRUE(Avoid().PushPointOutOfObstacles(out, CVector(0.3f, 3, 0.5f), 0.35f));
    EXPECT_NEAR(out.x, 0.3f + 0.35f + 0.2f + 0.05f, 1e-4f) << "out through the nearest edge";
    EXPECT_FLOAT_EQ(out.y, 3.0f);
    ASSERT_TRUE(Avoid().PushPointOutOfObstacles(out, CVector(0, 2.3f, 0.5f), 0.35f));
    EXPECT_NEAR(out.y, 2.3f - 0.15f - 0.05f, 1e-4f);
    EXPECT_FALSE(Avoid().PushPointOutOfObstacles(out, CVector(0, 1.5f, 0.5f), 0.35f));
}

TEST_F(Avoidance, ThePlayerCountsOnlyWithinFive) {
    CPed* player = Near({0, 5.5f, 0});
    player->SetHeading(3.1415927f);  // walking straight at the walker
    Walk(player, 0.0f);
    g_Controller0Ped = player;
    CVector d = Step();
    EXPECT_FALSE(Avoid().GetIsAvoiding()) << "5.5 away";
    EXPECT_FLOAT_EQ(d.x, 0.0f);
    player->SetPosition(CVector(0, 4.5f, 0));
    d = Step(10);
    EXPECT_TRUE(Flags() & CAvoidanceManager::kAvoidingPed);
    EXPECT_NE(d.x, 0.0f);
}

TEST_F(Avoidance, SmoothingTurnsTowardTheSideOverSeveralFrames) {
    Near({0, 3, 0});
    const CVector sharp = Step();
    Avoid().RestartSmoothing();
    CTimer::ms_fTimeStep = 1.0f;
    float last = 0.0f;
    for (int frame = 0; frame < 3; ++frame) {
        const CVector d = Step(20, 1.0f, true);
        EXPECT_GT(d.x, last) << "frame " << frame << ": further toward the right each frame";
        EXPECT_LE(d.x, sharp.x + 1e-4f);
        last = d.x;
    }
    EXPECT_LT(last, sharp.x) << "not there yet after three frames";
}

TEST_F(Avoidance, AnOpenDoorIsAvoidedAndAClosedOneIsNot) {
    CTempColModels::Initialise();  // the shared open-door models
    CPropAnim* door = Place<CPropAnim>(kAvoidDoor, {1.32f, 2.5f, 0});
    Avoid().RefreshCloseDoors();
    ASSERT_EQ(Avoid().GetNumCloseDoors(), 1);
    CVector d = Step();
    EXPECT_FALSE(Flags() & CAvoidanceManager::kAvoidingDoor) << "closed";
    standins::SetDoorOpenCollision(*door, true);
    d = Step(10);
    EXPECT_TRUE(Flags() & CAvoidanceManager::kAvoidingDoor);
    EXPECT_NE(d.x, 0.0f);
    door->SetPosition(CVector(30, 2.5f, 0));
    CWorld::Remove(door);
    CWorld::Add(door);
    Avoid().RefreshCloseDoors();
    EXPECT_EQ(Avoid().GetNumCloseDoors(), 0) << "beyond 20";
}

TEST(AvoidanceGeometry, ContactTimesAndPerimeters) {
    using namespace NPathFinding::avoidance;
    // Straight at a disc 4 ahead, radius 1, over a line of 10: touched at 0.3.
    EXPECT_NEAR(GetContactTime({0, 0, 0}, {0, 10, 0}, {0, 4, 0}, 1.0f), 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(GetContactTime({0, 0, 0}, {0, 10, 0}, {2, 4, 0}, 1.0f), -1.0f);
    EXPECT_FLOAT_EQ(GetContactTime({0, 0, 0}, {0, 10, 0}, {0, 0.5f, 0}, 1.0f), 0.0f) << "already touching";
    EXPECT_NEAR(GetAngleDiff(2.0f, 1.0f), 0.5236f, 1e-4f);
    EXPECT_NEAR(GetAngleDiff(0.5f, 1.0f), 1.5708f, 1e-4f);
    EXPECT_FLOAT_EQ(CalcCost(0.05f, -1.0f, 0.0f), 4.0f + 2.0f + 0.025f);

    // An upright box: four corners anticlockwise.
    CVector corners[8];
    for (int i = 0; i < 8; ++i) corners[i] = CVector((i & 1) ? 1.0f : -1.0f, (i & 2) ? 2.0f : -2.0f, (i & 4) ? 1.0f : 0.0f);
    int indices[6];
    ASSERT_EQ(GeneratePerimeterFromBox(corners, indices), 4);
    float area = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const CVector& a = corners[indices[i]];
        const CVector& b = corners[indices[(i + 1) % 4]];
        area += a.x * b.y - a.y * b.x;
    }
    EXPECT_FLOAT_EQ(area, 16.0f) << "twice the area, positive: anticlockwise";

    // A disc of 0.5 moving up x = 0 meets the edge y = 5 half a unit early;
    // an edge ending beside the line is clipped at its end.
    const CLine m(CVector(0, 0, 0), CVector(0, 10, 0));
    float t = 0.0f, s = 0.0f;
    ASSERT_TRUE(GetTimesAtDistToLine(m, CLine(CVector(-1, 5, 0), CVector(1, 5, 0)), 0.5f, t, s));
    EXPECT_NEAR(t, 0.45f, 1e-5f);
    EXPECT_NEAR(s, 0.5f, 1e-5f);
    ASSERT_TRUE(GetTimesAtDistToLine(m, CLine(CVector(0.3f, 5, 0), CVector(2, 5, 0)), 0.5f, t, s));
    EXPECT_FLOAT_EQ(s, 0.0f);
    EXPECT_NEAR(t, (5.0f - std::sqrt(0.25f - 0.09f)) / 10.0f, 1e-5f);
    EXPECT_FALSE(GetTimesAtDistToLine(m, CLine(CVector(0.6f, 5, 0), CVector(2, 5, 0)), 0.5f, t, s));
    EXPECT_FALSE(GetTimesAtDistToLine(m, CLine(CVector(-1, -5, 0), CVector(1, -5, 0)), 0.5f, t, s)) << "behind";
}

}  // namespace
