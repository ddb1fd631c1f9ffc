// The sample disc's bicycle in the town's main street: parked on its stand
// at the town's point it comes to rest, and the player, warped onto it,
// wakes it. Each picture must be the stored one (tests/data/pictures); with
// MARROWFEN_UPDATE_PICTURES=1 the pictures drawn are stored instead
// (scripts/update-pictures.sh runs it so).
//
// Every frame is the world's frame step: the bike's control and collision
// shift, the rider placed on it, the animations posed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "base/Random.h"
#include "base/Timer.h"
#include "formats/AnimFiles.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimationManager.h"
#include "game/collision/ColModel.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/StopSignManager.h"
#include "game/core/AiPaths.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/ColTestModels.h"
#include "support/PadPress.h"
#include "support/TestVehicle.h"
#include "support/TownBikeRide.h"
#include "support/TownRoutes.h"
#include "support/TownStage.h"
#include "support/TownStreet.h"
#include "writers/formats/SampleBikes.h"
#include "writers/formats/SampleTownPaths.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownModels.h"
#include "SampleDiscSetup.h"
#include "StreetView.h"

namespace {

constexpr float kDegrees = 3.1415927f / 180.0f;

class BikePicture : public StreetView {
protected:
    void SetUp() override {
        // As start-up does: the animation model lists with the vehicles',
        // and the bikes' hierarchies, before the level names its models.
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartVehicleModelLists));
        CColStore::GenerateAllBoundingBoxes();
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        m_savedTimer = SavedTimer{};
        // Some of the world's work runs on every n-th frame: the same
        // count each time, so a ride does not hang on how many frames the
        // scenes before it played.
        CTimer::m_FrameCounter = 0;
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::ms_fTimeStepNonClipped = 1.0f;
    }
    void TearDown() override {
        m_savedTimer.Restore();
        CVehicle* bike = m_bike;
        DeleteVehicleAndPed(bike, m_rider);
        m_bike = nullptr;
        m_figure.Release();
        townstreet::LetGo();
        StreetView::TearDown();
    }

    // The disc's bicycle on its stand at the town's point, facing east.
    void MakeBike() {
        const formats::DatPoint& stand = SampleTownPoint("TownBikeStand");
        const CVector at(stand.position[0], stand.position[1], stand.position[2]);
        // The bicycle first: the frames streaming it in would let go of a
        // street whose camera they take to be elsewhere.
        ASSERT_TRUE(sample_disc::UpdateUntilLoaded(formats::kSampleBicycleIndex, STREAMFLAGS_REQUIRED));
        ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(at));
        CVehicleModelInfo* mi = CModelInfo::GetVehicleModelInfo(formats::kSampleBicycleIndex);
        ASSERT_NE(mi, nullptr);
        // The disc's bicycle has no collision of its own yet: a body box
        // clear of the ground (the model's origin is at the wheels' feet).
        coltest::ModelDesc body;
        body.boxes.push_back(coltest::Box({-0.25f, -0.5f, 0.4f}, {0.25f, 0.5f, 1.2f}));
        m_body = coltest::MakeModel(body);
        mi->SetColModel(m_body->col, false);
        m_bike = new CBike(formats::kSampleBicycleIndex, CREATOR_AMBIENT);
        m_bike->PlaceOnGround(at.x, at.y, at.z, stand.yaw * kDegrees);
        m_bike->m_bikeFlags |= CBike::kParked;
        m_bike->SetStatus(VEHSTATUS_ABANDONED);  // left there by its owner
        CWorld::Add(m_bike);
        // The camera by the bike from the start: how much of its work a
        // vehicle does hangs on how far the camera stands, which must not
        // be wherever the scenes before left it.
        LookAtBike(-1.5f, 3.0f);
    }

    // The townsfolk's figure as the player's ped, standing beside the bike.
    void MakeRider() {
        ASSERT_NO_FATAL_FAILURE(m_figure.Describe());
        m_rider = new CPed(m_figure.Index());
        m_rider->SetPosition(m_bike->GetPosition() + CVector(0.0f, 1.0f, 0.0f));
        m_rider->m_nPedType = PedTypeEnum::PLAYER1;
        CWorld::Player.m_pPed = m_rider;
        CWorld::Add(m_rider);
        ASSERT_EQ(RV_AnimationManager::gAnimationManager.PlayAnimExclusive(
                          m_rider->m_pAnimInstance, formats::kHumanoidIdle, nullptr, 3, 1.0f, 0.0f),
                  0);
    }

    // A frame of the world's step at 50 a second.
    static void Step() {
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 20;
        CWorld::Process();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
    }

    // The camera behind the bike's right shoulder, looking at it.
    void LookAtBike(float back, float side) {
        const CVector at = m_bike->GetPosition();
        const CVector f = m_bike->GetForwardVector(), r = m_bike->GetRightVector();
        Look(at - f * back + r * side + CVector(0.0f, 0.0f, 1.5f), at);
    }

    SavedTimer m_savedTimer;
    std::unique_ptr<coltest::Model> m_body;
    CBike* m_bike = nullptr;
    CPed* m_rider = nullptr;
    townstreet::FigureModel m_figure;
};

TEST_F(BikePicture, TheBicycleRestsOnItsStandAndIsWokenByThePlayerWarpedOntoIt) {
    ASSERT_NO_FATAL_FAILURE(MakeBike());
    LookAtBike(-2.0f, 4.0f);
    for (int frame = 0; frame < 60; ++frame) Step();
    EXPECT_NE(m_bike->m_bikeFlags & CBike::kParked, 0) << "still on its stand";
    EXPECT_TRUE(m_bike->GetFlag(EF_STATIC)) << "at rest";
    LookAtBike(0.5f, 3.5f);
    EXPECT_GT(PixelsOf({m_bike}), 500) << "the bicycle shows";
    ExpectStoredPicture("bike-on-stand");

    ASSERT_NO_FATAL_FAILURE(MakeRider());
    m_rider->WarpPedOnBike(m_bike);
    ASSERT_EQ(m_bike->Rider(), m_rider);
    EXPECT_EQ(m_bike->GetStatus(), VEHSTATUS_PLAYER);

    // Woken from its rest by the rider, it is stepped again: the rider
    // sits on it, and it comes off its stand.
    for (int frame = 0; frame < 10; ++frame) Step();
    EXPECT_FALSE(m_bike->GetFlag(EF_STATIC));
    LookAtBike(-1.0f, 3.0f);
    EXPECT_GT(PixelsOf({m_rider}), 1000) << "the rider shows on the bicycle";
    ExpectStoredPicture("bike-mounted");
}

// Two bicycles of the one model each pose their own skeleton: a wheel
// turned on one stays as it was on the other.
TEST_F(BikePicture, TwoBicyclesOfOneModelKeepTheirOwnPoses) {
    ASSERT_NO_FATAL_FAILURE(MakeBike());
    auto* other = new CBike(formats::kSampleBicycleIndex, CREATOR_AMBIENT);
    const CVector at = m_bike->GetPosition() + m_bike->GetRightVector() * 2.0f;
    other->PlaceOnGround(at.x, at.y, at.z, m_bike->GetHeading());
    other->m_bikeFlags |= CBike::kParked;
    other->SetStatus(VEHSTATUS_ABANDONED);
    CWorld::Add(other);
    ASSERT_NE(m_bike->m_pAnimInstance, nullptr);
    ASSERT_NE(other->m_pAnimInstance, nullptr);
    ASSERT_GE(m_bike->m_frontWheelJoint, 0);
    EXPECT_NE(m_bike->m_pAnimInstance->m_pClump, other->m_pAnimInstance->m_pClump);
    EXPECT_NE(m_bike->m_pAnimInstance->m_pClump, m_bike->m_pAnimInstance->m_pModel->m_pClump);

    m_bike->m_wheelRotation[0] = 1.2f;
    other->m_wheelRotation[0] = 0.0f;
    m_bike->AnimProcControl();
    other->AnimProcControl();
    const CMatrix* turned = m_bike->m_pAnimInstance->GetJointMatrix(m_bike->m_frontWheelJoint);
    const CMatrix* still = other->m_pAnimInstance->GetJointMatrix(other->m_frontWheelJoint);
    ASSERT_NE(turned, nullptr);
    ASSERT_NE(still, nullptr);
    EXPECT_GT((turned->up - still->up).Magnitude(), 0.5f) << "the turned wheel is not the other's";

    CWorld::Remove(other);
    delete other;
}

// Pedalled as the riding tracks pedal it, the disc's bicycle gains speed
// down the street under the world's step, upright, and carries its rider
// along: he sits still on it, yet must not come to rest and stay behind.
TEST_F(BikePicture, ThePedalledBicycleGainsSpeedDownTheStreet) {
    // The same ride whatever scenes ran before it.
    base::SeedRandom(3141);
    base::SeedRandomMT(3141);
    CTimer::m_snTimeInMilliseconds = 600000;
    ASSERT_NO_FATAL_FAILURE(MakeBike());
    for (int frame = 0; frame < 60; ++frame) Step();
    ASSERT_NO_FATAL_FAILURE(MakeRider());
    m_rider->WarpPedOnBike(m_bike);
    const CVector start = m_bike->GetPosition();
    const float top = m_bike->m_pHandling->m_transmission.m_maxVelocity;
    float halfway = 0.0f;
    for (int frame = 0; frame < 100; ++frame) {
        m_bike->m_desiredSpeed = top;
        m_bike->m_gasPedal = 1.0f;
        if (frame % 15 == 0) m_bike->IncBoost(BikeButes::Current().m_fSprintBoost);
        Step();
        if (frame == 49) halfway = m_bike->m_forwardSpeed;
    }
    EXPECT_GT(halfway, 0.1f);
    EXPECT_GT(m_bike->m_forwardSpeed, halfway + 0.03f) << "still gaining";
    const CVector travelled = m_bike->GetPosition() - start;
    EXPECT_GT(DotProduct(travelled, m_bike->GetForwardVector()), 10.0f) << "down the street";
    EXPECT_LT(std::fabs(DotProduct(travelled, m_bike->GetRightVector())), 0.5f) << "straight";
    EXPECT_GT(m_bike->GetUpVector().z, 0.95f) << "upright";
    EXPECT_EQ(m_bike->Rider(), m_rider);
    LookAtBike(-1.5f, 3.0f);
    EXPECT_GT(PixelsOf({m_rider}), 1000) << "the rider shows on the bicycle";
    ExpectStoredPicture("bike-riding");
}

// The player rides the bicycle down the street by the stick, pedalling as
// the riding tracks pedal it (the desired speed from the stick, a stroke
// every 300 ms); short of the middle crossing the stick goes hard right
// until the bollard on its far corner lies dead ahead. The bicycle leans
// into the turn and, ridden into the bollard, throws its rider off.
TEST_F(BikePicture, TheRiddenBicycleLeansThroughTheCrossingAndThrowsItsRiderAgainstABollard) {
    base::SeedRandom(2718);
    base::SeedRandomMT(2718);
    CTimer::m_snTimeInMilliseconds = 600000;
    ASSERT_NO_FATAL_FAILURE(MakeBike());
    for (int frame = 0; frame < 60; ++frame) Step();
    ASSERT_NO_FATAL_FAILURE(MakeRider());
    padpress::Stick stick;
    m_rider->WarpPedOnBike(m_bike);
    ASSERT_EQ(m_bike->Rider(), m_rider);

    float lean = 0.0f;
    bool aimed = false, thrown = false;
    int turning = 0, afterThrow = 0;
    for (int frame = 0; frame < 1500 && afterThrow < 25; ++frame) {
        const float x = townbikeride::SidePush(*m_bike, aimed);
        stick.Push(x, 1.0f);
        if (!thrown) townbikeride::PedalAsTheRidingTracks(*m_bike, frame);
        Step();
        if (m_bike->GetPosition().x > townbikeride::kTurnFromX) lean = std::max(lean, m_bike->m_leanAngle);
        if (x != 0.0f && ++turning == 15) {
            // Well into the turn, seen from behind on the outside of it.
            EXPECT_LT(m_bike->GetUpVector().z, 0.98f) << "the body leans";
            LookAtBike(3.0f, -2.5f);
            EXPECT_GT(PixelsOf({m_rider}), 500) << "the rider shows on the leaning bicycle";
            ExpectStoredPicture("bike-leaning");
        }
        thrown = thrown || m_bike->Rider() == nullptr;
        if (thrown) ++afterThrow;
    }
    EXPECT_GT(lean, 0.1f) << "leaned right through the turn";
    ASSERT_TRUE(thrown) << "thrown off at " << m_bike->GetPosition().x << " " << m_bike->GetPosition().y;
    EXPECT_LT((m_bike->GetPosition() - townbikeride::kBollard).Magnitude(), 3.0f) << "against the bollard";
    EXPECT_EQ(m_rider->GetMyVehicle(), nullptr) << "off the bicycle";
    EXPECT_FALSE(m_rider->m_bInVehicle);
    EXPECT_EQ(m_bike->GetStatus(), VEHSTATUS_ABANDONED);
    LookAtBike(3.0f, 3.0f);
    EXPECT_GT(PixelsOf({m_bike}), 300) << "the bicycle shows by the bollard";
    ExpectStoredPicture("bike-crashed");
}

// The disc's bicycle, ridden by a townsman, set on rails: on the road graph
// down the west road it pauses at the stop zone before the main street;
// on the route round the square it rides along the square's north side.
class BikeRailsPicture : public BikePicture {
protected:
    void SetUp() override {
        BikePicture::SetUp();
        if (HasFatalFailure()) return;
        CPathFind::LoadPathsFromTool("GRIDS.dat");
        StopSignManager::Init();
        SetAiPaths(&m_routes);
        base::SeedRandom(1618);
        base::SeedRandomMT(1618);
        CTimer::m_snTimeInMilliseconds = 600000;
        CTimer::m_snPreviousTimeInMilliseconds = 599980;
    }
    void TearDown() override {
        SetAiPaths(nullptr);
        StopSignManager::Shutdown();
        CPathFind::Init();
        BikePicture::TearDown();
    }
    // The bicycle at the point facing the heading, a townsman riding it on
    // rails at cruise speed 8.
    void RideOnRails(const CVector& at, float heading) {
        ASSERT_NO_FATAL_FAILURE(MakeBike());
        m_bike->m_bikeFlags &= static_cast<uint8_t>(~CBike::kParked);
        m_bike->PlaceOnGround(at.x, at.y, at.z, heading);
        ASSERT_NO_FATAL_FAILURE(MakeRider());
        CWorld::Player.m_pPed = nullptr;
        m_rider->m_nPedType = PedTypeEnum::TOWNPERSON;
        m_rider->WarpPedOnBike(m_bike);
        ASSERT_EQ(m_bike->Rider(), m_rider);
        m_bike->SetStatus(VEHSTATUS_ON_RAILS);
        m_bike->m_autoPilot.m_nCruiseSpeed = 8;
    }
    static void RailStep() {
        CTimer::m_snPreviousTimeInMilliseconds = CTimer::m_snTimeInMilliseconds;
        Step();
    }
    TownRoutes m_routes;
};

TEST_F(BikeRailsPicture, TheRiddenBicyclePausesAtTheStopZoneOnTheRoadGraph) {
    ASSERT_GT(StopSignManager::GetCount(), 0u) << "the town's stop zones";
    ASSERT_NO_FATAL_FAILURE(RideOnRails(CVector(-115.0f, -335.0f, 0.0f), 3.1415927f));
    CAutoPilot& pilot = m_bike->m_autoPilot;
    pilot.m_nMission = CARMISSION_CRUISE;
    CCarCtrl::JoinCarWithRoadSystem(m_bike, nullptr);
    ASSERT_NE(pilot.GetNewNode(), nullptr);
    pilot.m_fSpeed = 0.0f;
    pilot.ModifySpeed(8.0f);
    bool pictured = false, rodeOn = false;
    int held = 0;
    for (int frame = 0; frame < 1200 && !rodeOn; ++frame) {
        RailStep();
        if (m_bike->m_vecMoveSpeed.Magnitude() < 1e-4f && pilot.m_nTempAction == TEMPACT_MISSION_STEERS) ++held;
        if (held == 20 && !pictured) {
            pictured = true;
            EXPECT_LT(m_bike->GetPosition().y, -360.0f) << "short of the main street";
            EXPECT_GT(m_bike->GetUpVector().z, 0.95f);
            LookAtBike(-2.0f, 5.0f);
            EXPECT_GT(PixelsOf({m_rider}), 500) << "the rider shows on the waiting bicycle";
            ExpectStoredPicture("bike-rails-stop");
        }
        rodeOn = pictured && m_bike->m_vecMoveSpeed.Magnitude() > 0.1f;
    }
    EXPECT_TRUE(pictured) << "held at the stop zone";
    EXPECT_TRUE(rodeOn) << "and rode on";
}

TEST_F(BikeRailsPicture, TheRiddenBicycleFollowsTheRouteRoundTheSquare) {
    const int route = m_routes.Index(formats::kTownSquareRoute);
    ASSERT_GE(route, 0);
    const CVector start = m_routes.RoutePointPosition(route, 0);
    const CVector second = m_routes.RoutePointPosition(route, 1);
    ASSERT_NO_FATAL_FAILURE(RideOnRails(start, std::atan2(-(second.x - start.x), second.y - start.y)));
    m_bike->FollowRoute(route, true, true);
    ASSERT_EQ(m_bike->m_autoPilot.m_nMission, CARMISSION_FOLLOW_ROUTE_LOOPED);
    // On to the square's north side, westbound.
    for (int frame = 0; frame < 2000 && m_bike->m_autoPilot.m_nRoutePoint < 6; ++frame) RailStep();
    ASSERT_EQ(m_bike->m_autoPilot.m_nRoutePoint, 6);
    EXPECT_LT(m_bike->GetForwardVector().x, -0.9f) << "westbound";
    EXPECT_NEAR(m_bike->GetPosition().y, -385.0f, 1.0f);
    EXPECT_GT(m_bike->GetUpVector().z, 0.95f);
    LookAtBike(-2.0f, -5.0f);
    EXPECT_GT(PixelsOf({m_rider}), 500) << "the rider shows on the bicycle";
    ExpectStoredPicture("bike-rails-route");
}

}  // namespace
