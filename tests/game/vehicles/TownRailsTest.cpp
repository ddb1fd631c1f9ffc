// Ridden bikes on rails in the sample town, headless: one set on the road
// graph rides south down the west road, halts at the stop zone before the
// main street and rides on, keeping to its side of the road round the
// blocks; another follows the authored route round the square.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/areas/DATManager.h"
#include "game/core/AiPaths.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/StopSignManager.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/CacheDisc.h"
#include "support/ColTestModels.h"
#include "support/PathGraphs.h"
#include "support/TestVehicle.h"
#include "support/TownRoadsStage.h"
#include "support/TownRoutes.h"
#include "support/TownStage.h"
#include "support/WorldTestSupport.h"
#include "writers/formats/GridsWriter.h"
#include "writers/formats/SampleTownPaths.h"
#include "writers/formats/SampleWorldData.h"

namespace {

constexpr int kRailBikeModel = 11985;
constexpr float kRailsPi = 3.1415927f;
// The town's roads: the middles of the north-south and the east-west ones.
constexpr float kRoadXs[] = {-112.5f, -12.5f, 112.5f};
constexpr float kRoadYs[] = {-287.5f, -387.5f, -512.5f};
// The stop zone on the west road before the main street, southbound.
constexpr float kZoneMinX = -120.0f, kZoneMaxX = -115.0f, kZoneMinY = -373.0f, kZoneMaxY = -369.0f;

// A rider who leaves the pedals to the rails.
class RailRider : public CPed {
public:
    CVector GetMotionIntentionDirection() const override { return CVector(0.0f, 0.0f, 0.0f); }
};

class TownRails : public TownRoadsStage {
protected:
    void SetUp() override {
        TownRoadsStage::SetUp();
        if (HasFatalFailure()) return;
        DescribeBike();
    }
    void TearDown() override {
        for (CBike* b : bikes_) {
            b->m_seatList.RemoveDriver();
            CWorld::Remove(b);
            delete b;
        }
        for (CPed* p : riders_) delete p;
        TownRoadsStage::TearDown();
    }
    void DescribeBike() {
        coltest::ModelDesc body;
        body.boxes.push_back(coltest::Box({-0.25f, -0.5f, 0.0f}, {0.25f, 0.5f, 1.0f}));
        model_ = coltest::MakeModel(body);
        CVehicleModelInfo* mi = CModelInfo::AddVehicleModel(kRailBikeModel, "railbike", false);
        ASSERT_NE(mi, nullptr);
        mi->m_vehicleClass = 1;
        mi->m_wheelScale = 0.6f;
        mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId("bicycle"));
        mi->SetColModel(model_->col, false);
    }
    // A ridden bike on rails at the point, facing the heading.
    CBike* RiddenBike(const CVector& at, float heading) {
        auto* b = new CBike(kRailBikeModel, CREATOR_AMBIENT);
        bikes_.push_back(b);
        b->PlaceOnGround(at.x, at.y, at.z, heading);
        CWorld::Add(b);
        auto* rider = new RailRider();
        riders_.push_back(rider);
        b->AddRider(rider);
        b->SetStatus(VEHSTATUS_ON_RAILS);
        return b;
    }
    // A frame of the bike as the world steps it.
    static void Step(CBike& b) {
        NextFrame();
        b.ProcessControl();
        b.ProcessShift(false);
    }

    std::unique_ptr<coltest::Model> model_;
    std::vector<CBike*> bikes_;
    std::vector<CPed*> riders_;
};

// How far right of the middle of the road it rides on (negative: left of
// it); nothing near a crossing, where no one side holds.
bool SideOfRoad(const CVector& p, const CVector& v, float& right) {
    for (float x : kRoadXs) {
        if (std::fabs(p.x - x) > 12.5f) continue;
        for (float y : kRoadYs)
            if (std::fabs(p.y - y) < 15.0f) return false;
        if (std::fabs(v.y) < 1e-4f) return false;
        right = v.y < 0.0f ? x - p.x : p.x - x;
        return true;
    }
    for (float y : kRoadYs) {
        if (std::fabs(p.y - y) > 12.5f) continue;
        for (float x : kRoadXs)
            if (std::fabs(p.x - x) < 15.0f) return false;
        if (std::fabs(v.x) < 1e-4f) return false;
        right = v.x > 0.0f ? y - p.y : p.y - y;
        return true;
    }
    return false;
}

TEST_F(TownRails, ABikeOnTheRoadGraphKeepsItsLaneHaltsAtTheStopZoneAndRidesOn) {
    base::SeedRandom(2024);
    CBike* b = RiddenBike(CVector(-115.0f, -330.0f, 0.0f), kRailsPi);  // southbound
    CAutoPilot& pilot = b->m_autoPilot;
    pilot.m_nMission = CARMISSION_CRUISE;
    pilot.m_nDrivingMode = DRIVINGMODE_STOP_FOR_CARS;
    pilot.m_nCruiseSpeed = 8;
    CCarCtrl::JoinCarWithRoadSystem(b, nullptr);
    ASSERT_NE(pilot.GetNewNode(), nullptr) << "on the road graph";
    pilot.m_fSpeed = 0.0f;
    pilot.ModifySpeed(8.0f);
    ASSERT_NE(pilot.m_nTimeEnteredCurve, CAutoPilot::kNoCurve);

    float travelled = 0.0f, worstRight = 99.0f, widestRight = 0.0f, lowestUp = 1.0f;
    int framesHeldInZone = 0, sides = 0;
    bool paused = false, rodeOn = false, backwards = false;
    CVector last = b->GetPosition();
    // Left off at a dead end, it would turn back under physics: the ride
    // ends there.
    for (int frame = 0; frame < 3000 && (travelled < 260.0f || !rodeOn) && b->GetStatus() == VEHSTATUS_ON_RAILS;
         ++frame) {
        Step(*b);
        const CVector p = b->GetPosition();
        const CVector v = b->m_vecMoveSpeed;
        travelled += (p - last).Magnitude2D();
        last = p;
        lowestUp = std::min(lowestUp, b->GetUpVector().z);
        backwards = backwards || DotProduct(b->GetForwardVector(), v) < -1e-4f;
        const bool inZone = p.x > kZoneMinX - 2.0f && p.x < kZoneMaxX + 2.0f && p.y > kZoneMinY - 2.0f &&
                            p.y < kZoneMaxY + 2.0f;
        if (inZone && v.Magnitude() < 1e-4f) ++framesHeldInZone;
        paused = paused || pilot.m_nTempAction == TEMPACT_MISSION_STEERS;
        rodeOn = rodeOn || (paused && framesHeldInZone > 0 && v.Magnitude() > 0.1f);
        float right = 0.0f;
        if (SideOfRoad(p, v, right)) {
            ++sides;
            worstRight = std::min(worstRight, right);
            widestRight = std::max(widestRight, right);
        }
    }
    EXPECT_TRUE(paused) << "the stop zone gave it its pause";
    // A bike's pause lasts 1.2 to 3.2 s; braking into it takes some frames.
    EXPECT_GE(framesHeldInZone, 40) << "held still at the stop zone";
    EXPECT_LE(framesHeldInZone, 170);
    EXPECT_TRUE(rodeOn) << "and rode on";
    EXPECT_GT(travelled, 180.0f) << "two blocks on";
    ASSERT_GT(sides, 100);
    EXPECT_GT(worstRight, 1.5f) << "always right of the middle of the road";
    EXPECT_LT(widestRight, 11.0f) << "never off its two lanes";
    EXPECT_GT(lowestUp, 0.95f) << "upright on the ground";
    EXPECT_FALSE(backwards) << "set on the road facing away from its way, it turned to it";
    EXPECT_LT(std::fabs(b->GetPosition().z - 0.0f), 0.5f);
}

TEST_F(TownRails, ABikeFollowsTheRouteRoundTheSquare) {
    const int route = routes_.Index(formats::kTownSquareRoute);
    ASSERT_GE(route, 0);
    const int count = routes_.RoutePointCount(route);
    ASSERT_GE(count, 4);
    const CVector start = routes_.RoutePointPosition(route, 0);
    const CVector second = routes_.RoutePointPosition(route, 1);
    CBike* b = RiddenBike(start, std::atan2(-(second.x - start.x), second.y - start.y));
    b->m_autoPilot.m_nCruiseSpeed = 8;
    b->FollowRoute(route, true, true);
    ASSERT_EQ(b->m_autoPilot.m_nMission, CARMISSION_FOLLOW_ROUTE_LOOPED);

    // Each point of the route passed in turn, and the first again.
    std::vector<float> nearest(static_cast<size_t>(count) + 1, 1e9f);
    int restarts = 0, lastPoint = 1;
    for (int frame = 0; frame < 4000 && (restarts < 1 || lastPoint < 2); ++frame) {
        Step(*b);
        const int point = b->m_autoPilot.m_nRoutePoint;
        if (point < lastPoint) ++restarts;
        lastPoint = point;
        const int lap = restarts;
        for (int i = 0; i < count; ++i) {
            const float d = (b->GetPosition() - routes_.RoutePointPosition(route, i)).Magnitude2D();
            const size_t slot = lap == 0 ? static_cast<size_t>(i) : static_cast<size_t>(count);
            if (lap == 0 || i == 1) nearest[slot] = std::min(nearest[slot], d);
        }
        EXPECT_GT(b->GetUpVector().z, 0.95f) << frame;
    }
    EXPECT_EQ(restarts, 1) << "the route started again at its end";
    for (int i = 1; i < count; ++i) EXPECT_LT(nearest[static_cast<size_t>(i)], 2.0f) << "point " << i;
    EXPECT_LT(nearest[static_cast<size_t>(count)], 2.0f) << "round again";
}

}  // namespace
