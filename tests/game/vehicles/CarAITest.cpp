/*
 * Runs CCarAI::UpdateCarAI by hand and checks what it writes into a vehicle's autopilot: the
 * mission, the cruise speed, and a temporary action with its end time. A test makes vehicles in a
 * world without roads, sets a mission and its target, sets the clock and calls the update once for
 * each simulated frame. The clock, the time step and the controlled player are globals shared with
 * the code under test, so the fixture sets or clears them around each test. The last test needs no
 * vehicle: it calls the angle multiplier of CCarCtrl directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/Timer.h"
#include "game/peds/Ped.h"
#include "game/vehicles/CarAI.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/PathFind.h"
#include "game/world/ColStore.h"
#include "support/PathGraphs.h"
#include "support/TestVehicle.h"
#include "support/VehicleClasses.h"
#include "support/WorldTestSupport.h"

namespace {

// A vehicle that counts its horn.
class HornVehicle : public testvehicle::TestVehicle {
public:
    using TestVehicle::TestVehicle;
    // Counts the call in place of the base class's horn, so a test can tell one sounding from
    // several.
    void PlayCarHorn() override { ++horns; }
    int horns = 0;
};

// A vehicle with this heading looks along +y, so a larger y is ahead of it. The tests lay out most
// of their distances along y for that reason.
constexpr float kAIFaceNorth = 0.0f;

// Keeps the previous time 20 ms behind the current one, as if a frame had just passed. The values
// are unsigned, so now must be at least 20.
void SetAIClock(uint32_t now) {
    CTimer::m_snPreviousTimeInMilliseconds = now - 20;
    CTimer::m_snTimeInMilliseconds = now;
}

class CarAI : public ::testing::Test {
protected:
    void SetUp() override {
        kart_ = testvehicle::StartKartWorld();
        // A failure here leaves SetUp at once and skips the test body, but TearDown still runs. It
        // copes, because player_ is then null and vehicles_ is empty.
        ASSERT_NE(kart_, nullptr) << "the sample handling table";
        // Without path nodes a vehicle sent to a point gets the direct mission instead of the road
        // one, which ArrivingToParkSendsTheDriverOut counts on.
        path_fixture::Empty();
        player_ = std::make_unique<CPed>();
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_FrameCounter = 1;
        SetAIClock(10000);
    }
    void TearDown() override {
        // The order matters: the global lets go of the player before he is destroyed, and the
        // player goes before the vehicles he may point to. The model table is reset only when no
        // vehicle is left, and kart_ goes last, with the fixture's own members.
        g_Controller0Ped = nullptr;
        player_.reset();
        for (CVehicle* v : vehicles_) delete v;
        CModelInfo::Initialise();
    }
    // Returns a vehicle that the fixture owns through vehicles_; a test that wants it gone sooner
    // must use Forget. The physics status is what lets the update work on the mission, as a
    // vehicle with the player's status keeps its mission unchanged.
    HornVehicle* Make(unsigned char createdBy = CREATOR_SCRIPT, CVector at = CVector(0, 0, 0)) {
        auto* v = new HornVehicle("kart", createdBy);
        v->PlaceOnGround(at.x, at.y, at.z, kAIFaceNorth);
        v->SetStatus(VEHSTATUS_PHYSICS);
        vehicles_.push_back(v);
        return v;
    }
    // The player stands at the point (in his vehicle when one is given).
    void PlayerAt(const CVector& at, CVehicle* vehicle = nullptr) {
        player_->SetPosition(at);
        player_->m_pMyVehicle = vehicle;
        // The global only borrows the player, who stays owned by player_. SetUp does not fill it,
        // so a test that needs a player in the world has to call PlayerAt first.
        g_Controller0Ped = player_.get();
    }
    // Takes the vehicle off the list before deleting it, or TearDown would delete it a second
    // time. It must have come from Make, since erasing a vehicle that is not on the list is
    // undefined.
    void Forget(CVehicle* v) {
        vehicles_.erase(std::find(vehicles_.begin(), vehicles_.end(), v));
        delete v;
    }
    std::unique_ptr<CPed> player_;
    std::vector<CVehicle*> vehicles_;
    std::unique_ptr<coltest::Model> kart_;
};

// Each mission's stage change from where the vehicle stands (at the origin,
// target radius 20) to its point, its entity or the player.
TEST_F(CarAI, MissionStagesChangeByDistance) {
    HornVehicle* target = Make(CREATOR_SCRIPT, CVector(0, 500, 0));
    // Pairs of distances bracket a threshold: the direct mission stops at 2.9 but not at 3.1, the
    // accurate one at 0.9 but not at 2.0. Ramming an entity goes on at 24, beyond the radius of 20
    // where it starts, and falls back to the chase at 30, so a target near the radius does not
    // make the mission flip to and fro. A straight way to the target can stand in for closeness:
    // with it, the chase of the player turns to ramming even at 30.
    struct Case {
        int mission;
        float distance;  // to the point, the target entity and the player
        bool straight;
        int expected;
    } cases[] = {
        {CARMISSION_CHASE_PLAYER_ON_ROAD, 10, false, CARMISSION_RAM_PLAYER},
        {CARMISSION_CHASE_PLAYER_ON_ROAD, 30, false, CARMISSION_CHASE_PLAYER_ON_ROAD},
        {CARMISSION_CHASE_PLAYER_ON_ROAD, 30, true, CARMISSION_RAM_PLAYER},
        {CARMISSION_BLOCK_PLAYER_ON_ROAD, 10, false, CARMISSION_BLOCK_PLAYER},
        {CARMISSION_GOTO_COORDS_ON_ROAD, 19, false, CARMISSION_GOTO_COORDS_DIRECT},
        {CARMISSION_GOTO_COORDS_ON_ROAD, 21, false, CARMISSION_GOTO_COORDS_ON_ROAD},
        {CARMISSION_GOTO_COORDS_DIRECT, 2.9f, false, CARMISSION_STOPPED},
        {CARMISSION_GOTO_COORDS_DIRECT, 3.1f, false, CARMISSION_GOTO_COORDS_DIRECT},
        {CARMISSION_GOTO_COORDS_ACCURATE_ON_ROAD, 10, false, CARMISSION_GOTO_COORDS_ACCURATE_DIRECT},
        {CARMISSION_GOTO_COORDS_ACCURATE_DIRECT, 0.9f, false, CARMISSION_STOPPED},
        {CARMISSION_GOTO_COORDS_ACCURATE_DIRECT, 2.0f, false, CARMISSION_GOTO_COORDS_ACCURATE_DIRECT},
        {CARMISSION_CHASE_ENTITY_ON_ROAD, 10, false, CARMISSION_RAM_ENTITY},
        {CARMISSION_CHASE_ENTITY_ON_ROAD, 30, false, CARMISSION_CHASE_ENTITY_ON_ROAD},
        {CARMISSION_RAM_ENTITY, 30, false, CARMISSION_CHASE_ENTITY_ON_ROAD},
        {CARMISSION_RAM_ENTITY, 24, false, CARMISSION_RAM_ENTITY},
        {CARMISSION_BLOCK_ENTITY_ON_ROAD, 10, false, CARMISSION_BLOCK_ENTITY},
        {CARMISSION_BLOCK_ENTITY, 26, false, CARMISSION_BLOCK_ENTITY_ON_ROAD},
        {CARMISSION_BLOCK_ENTITY, 26, true, CARMISSION_BLOCK_ENTITY},
        {CARMISSION_APPROACH_COORDS, 1.4f, false, CARMISSION_APPROACH_PLAYER},
        {CARMISSION_APPROACH_COORDS, 1.6f, false, CARMISSION_APPROACH_COORDS},
        {CARMISSION_APPROACH_PLAYER, 12, false, CARMISSION_HOLD},
        {CARMISSION_APPROACH_PLAYER, 14, false, CARMISSION_APPROACH_PLAYER},
        {CARMISSION_SHADOW_PLAYER, 30, false, CARMISSION_BLOCK_PLAYER},  // the player has no vehicle
        {CARMISSION_FOLLOW_ENTITY, 30, false, CARMISSION_HOLD},          // nothing tracked
        {CARMISSION_PURSUE_ENTITY, 30, false, CARMISSION_HOLD},
        {CARMISSION_CRUISE, 5, false, CARMISSION_CRUISE},
    };
    for (const Case& c : cases) {
        HornVehicle* v = Make();
        // A police class, because some of the stage changes are expected to work the siren.
        testvehicles::SetVehicleClass(*v, VEHCLASS_COP_BIKE);
        const CVector there(0, c.distance, 0);
        PlayerAt(there);
        target->Teleport(there);
        CAutoPilot& pilot = v->m_autoPilot;
        pilot.m_nMission = static_cast<int8_t>(c.mission);
        pilot.m_vecTargetCoors = there;
        // Serves the chase, ram and block missions. Follow and pursue use m_pTrackedEntity, which
        // stays empty here, so both end in HOLD.
        pilot.m_pTargetEntity = target;
        pilot.m_bStraightToTarget = c.straight;
        // Not zero, so the check on APPROACH_PLAYER can see the hold bring it down to 0.
        pilot.m_nCruiseSpeed = 10;
        CCarAI::UpdateCarAI(v);
        EXPECT_EQ(pilot.m_nMission, c.expected) << "mission " << c.mission << " at " << c.distance;
        // The siren is switched by the change of stage itself, so it is checked only in cases
        // where the mission really changes.
        const bool changed = c.expected != c.mission;
        if (changed && (c.expected == CARMISSION_BLOCK_ENTITY || c.expected == CARMISSION_RAM_PLAYER)) {
            EXPECT_EQ(v->m_sirenOn, 1) << c.mission;
        }
        if (changed && c.expected == CARMISSION_BLOCK_ENTITY_ON_ROAD) {
            EXPECT_EQ(v->m_sirenOn, 0) << c.mission;
        }
        if (c.expected == CARMISSION_HOLD && c.mission == CARMISSION_APPROACH_PLAYER) {
            EXPECT_EQ(pilot.m_nCruiseSpeed, 0);
        }
        // Removed before the next case, so each one starts with a single new vehicle at the
        // origin.
        Forget(v);
    }
}

TEST_F(CarAI, OtherStatusesLeaveTheMissionOrStopIt) {
    HornVehicle* v = Make();
    v->m_autoPilot.m_nMission = CARMISSION_GOTO_COORDS_ACCURATE_ON_ROAD;
    v->m_autoPilot.m_nCruiseSpeed = 10;
    v->SetStatus(VEHSTATUS_PLAYER);
    CCarAI::UpdateCarAI(v);
    EXPECT_EQ(v->m_autoPilot.m_nMission, CARMISSION_GOTO_COORDS_ACCURATE_ON_ROAD);
    for (int status : {VEHSTATUS_ABANDONED, VEHSTATUS_WRECKED}) {
        // Set again in each round, because the status before it has already stopped the mission
        // and zeroed the speed.
        v->m_autoPilot.m_nMission = CARMISSION_CRUISE;
        v->m_autoPilot.m_nCruiseSpeed = 10;
        v->SetStatus(status);
        CCarAI::UpdateCarAI(v);
        EXPECT_EQ(v->m_autoPilot.m_nMission, CARMISSION_STOPPED) << status;
        EXPECT_EQ(v->m_autoPilot.m_nCruiseSpeed, 0) << status;
    }
}

TEST_F(CarAI, ArrivingToParkSendsTheDriverOut) {
    HornVehicle* v = Make();
    // The driver lives on the stack while the vehicle lives until TearDown, so he has to leave the
    // seat before the test returns.
    CPed driver;
    v->m_seatList.SetDriver(&driver);
    CVector far(0, 100, 0);
    const float distance = CCarAI::GetCarToParkAtCoors(v, &far);
    EXPECT_FLOAT_EQ(distance, 100.0f);
    CAutoPilot& pilot = v->m_autoPilot;
    EXPECT_EQ(v->GetStatus(), VEHSTATUS_PHYSICS);
    EXPECT_EQ(pilot.m_nDrivingMode, DRIVINGMODE_AVOID_CARS);
    EXPECT_EQ(pilot.m_nCruiseSpeed, 10);
    EXPECT_EQ(pilot.m_nMission, CARMISSION_GOTO_COORDS_DIRECT) << "no road: straight there";
    EXPECT_TRUE(v->m_vehicleFlags2 & CVehicle::kFlag2ParkOnArrival);
    // Sent to a point 1.5 from its target, the target stays; the distance
    // is still the new point's.
    CVector near(1.5f, 100, 0);
    EXPECT_NEAR(CCarAI::GetCarToGoToCoors(v, &near), std::sqrt(100.0f * 100.0f + 1.5f * 1.5f), 1e-3f);
    EXPECT_EQ(pilot.m_vecTargetCoors.x, 0.0f);
    // This point is 2.5 from the target still kept at x 0, but only 1.0 from the last request at
    // 1.5. The target moves, so the distance is measured from the kept target and not from the
    // last request.
    CVector moved(2.5f, 100, 0);
    CCarAI::GetCarToGoToCoors(v, &moved);
    EXPECT_EQ(pilot.m_vecTargetCoors.x, 2.5f);

    // Two units short of the target, which is inside the stopping distance of the direct mission.
    v->Teleport(CVector(2.5f, 98, 0));
    CCarAI::UpdateCarAI(v);
    EXPECT_EQ(pilot.m_nMission, CARMISSION_STOPPED);
    // The flag outlasted both calls of GetCarToGoToCoors and is used up on arrival, where the
    // driver gets a single objective.
    EXPECT_FALSE(v->m_vehicleFlags2 & CVehicle::kFlag2ParkOnArrival);
    EXPECT_EQ(driver.m_ObjectiveQueue.GetNumObjectives(), 1u);
    v->m_seatList.RemoveDriver();
}

TEST_F(CarAI, FollowingAtNoDistanceRamsAndALostTargetEndsItsMission) {
    HornVehicle* v = Make();
    auto* target = Make(CREATOR_SCRIPT, CVector(0, 50, 0));
    // A follow distance of zero selects the ramming mission, whose name speaks of the player
    // although the target here is another vehicle.
    CCarAI::GetCarToFollowEntity(v, target, 0.0f, 12.9f);
    EXPECT_EQ(v->m_autoPilot.m_nMission, CARMISSION_RAM_PLAYER);
    CCarAI::GetCarToFollowEntity(v, target, 4.0f, 12.9f);
    EXPECT_EQ(v->m_autoPilot.m_nMission, CARMISSION_FOLLOW_ENTITY);
    // The speed is cut to a whole number, not rounded: 12.9 becomes 12.
    EXPECT_EQ(v->m_autoPilot.m_nCruiseSpeed, 12);
    EXPECT_EQ(v->m_autoPilot.m_fFollowDistance, 4.0f);

    // The target entity of the entity missions is held registered: once it
    // is gone, the mission ends.
    HornVehicle* chaser = Make();
    chaser->m_autoPilot.m_nMission = CARMISSION_BLOCK_ENTITY_STOPPED;
    chaser->m_autoPilot.m_pTargetEntity = target;
    // Deleting the target empties both references without any help from the test. The updates
    // below then find null, and each mission ends in its own way: following holds, blocking stops.
    Forget(target);
    EXPECT_EQ(v->m_autoPilot.m_pTrackedEntity.GetEntity(), nullptr);
    EXPECT_EQ(chaser->m_autoPilot.m_pTargetEntity.GetEntity(), nullptr);
    CCarAI::UpdateCarAI(v);
    CCarAI::UpdateCarAI(chaser);
    EXPECT_EQ(v->m_autoPilot.m_nMission, CARMISSION_HOLD);
    EXPECT_EQ(chaser->m_autoPilot.m_nMission, CARMISSION_STOPPED);
}

TEST_F(CarAI, APursuitMatchesItsTargetsSpeedAndStopsHardWhenClose) {
    HornVehicle* cop = Make();
    CPed driver;
    cop->m_seatList.SetDriver(&driver);
    HornVehicle* runaway = Make(CREATOR_SCRIPT, CVector(0, 40, 0));
    CCarAI::GetCarToPursueEntity(cop, runaway, 6.0f, 15.7f);
    CAutoPilot& pilot = cop->m_autoPilot;
    EXPECT_EQ(cop->GetStatus(), VEHSTATUS_PHYSICS);
    EXPECT_EQ(pilot.m_nMission, CARMISSION_PURSUE_ENTITY);
    EXPECT_EQ(pilot.m_nDrivingMode, DRIVINGMODE_AVOID_CARS);
    EXPECT_EQ(pilot.m_nCruiseSpeed, 15);
    EXPECT_EQ(pilot.m_pTrackedEntity.GetEntity(), runaway);

    // Far off, nothing changes.
    runaway->m_vecMoveSpeed = CVector(0, 0.3f, 0);
    CCarAI::UpdateCarAI(cop);
    EXPECT_EQ(pilot.m_nCruiseSpeed, 15);
    // Close, it takes the target's speed along its own heading; going
    // fast, it keeps after it.
    runaway->Teleport(CVector(0, 7, 0));
    // With a follow distance of 6, a target 7 away already counts as close. The vehicle's own
    // speed of 0.8 is too high for it to hold, so the pursuit goes on.
    cop->m_vecMoveSpeed = CVector(0, 0.8f, 0);
    CCarAI::UpdateCarAI(cop);
    EXPECT_EQ(pilot.m_nCruiseSpeed, 15);
    EXPECT_EQ(pilot.m_nMission, CARMISSION_PURSUE_ENTITY);
    // A target backing away asks for no speed, never a negative one.
    runaway->m_vecMoveSpeed = CVector(0, -0.3f, 0);
    CCarAI::UpdateCarAI(cop);
    EXPECT_EQ(pilot.m_nCruiseSpeed, 0);
    // Stopping hard, it brakes with the handbrake; slow enough, it holds
    // and the driver gets out.
    pilot.m_bStopHardWhenClose = true;
    // At 0.1 it is slow enough to hold, which it was not at 0.8. One update gives the full brake,
    // the handbrake action and the hold together, and the action ends 500 ms after the clock's
    // 10000.
    cop->m_vecMoveSpeed = CVector(0, 0.1f, 0);
    CCarAI::UpdateCarAI(cop);
    EXPECT_EQ(cop->m_brakePedal, 1.0f);
    EXPECT_EQ(pilot.m_nTempAction, TEMPACT_HANDBRAKE_STOP);
    EXPECT_EQ(pilot.m_nTempActionEndTime, 10500u);
    EXPECT_EQ(pilot.m_nMission, CARMISSION_HOLD);
    EXPECT_EQ(driver.m_ObjectiveQueue.GetNumObjectives(), 1u);
    cop->m_seatList.RemoveDriver();
}

TEST_F(CarAI, AStuckVehicleReversesAndSoundsItsHorn) {
    // Whether a stuck vehicle reverses depends on creator, mission and driving mode together.
    // Cruising in AVOID_CARS, an ambient vehicle stays put while one from a car generator
    // reverses, though only for 700 ms instead of 1500. The ambient vehicle on its way to a point
    // also changes from SLOW_DOWN_FOR_CARS to AVOID_CARS, so the mode is checked in each case,
    // reversing or not.
    struct Case {
        unsigned char createdBy;
        int mission, mode;
        bool reverses;
        uint32_t duration;
        int modeAfter;
    } cases[] = {
        {CREATOR_SCRIPT, CARMISSION_GOTO_COORDS_DIRECT, DRIVINGMODE_STOP_FOR_CARS, true, 1500,
         DRIVINGMODE_STOP_FOR_CARS},
        {CREATOR_SCRIPT, CARMISSION_CRUISE, DRIVINGMODE_STOP_FOR_CARS, true, 1500, DRIVINGMODE_STOP_FOR_CARS},
        {CREATOR_AMBIENT, CARMISSION_GOTO_COORDS_ON_ROAD, DRIVINGMODE_SLOW_DOWN_FOR_CARS, true, 1500,
         DRIVINGMODE_AVOID_CARS},
        {CREATOR_AMBIENT, CARMISSION_CRUISE, DRIVINGMODE_AVOID_CARS, false, 0, DRIVINGMODE_AVOID_CARS},
        {CREATOR_CAR_GENERATOR, CARMISSION_CRUISE, DRIVINGMODE_AVOID_CARS, true, 700, DRIVINGMODE_AVOID_CARS},
        {CREATOR_AMBIENT, CARMISSION_GOTO_COORDS_ON_ROAD, DRIVINGMODE_STOP_FOR_CARS, false, 0,
         DRIVINGMODE_STOP_FOR_CARS},
        {CREATOR_SCRIPT, CARMISSION_GOTO_COORDS_DIRECT, DRIVINGMODE_STOP_FOR_CARS_NO_PEDS, false, 0,
         DRIVINGMODE_STOP_FOR_CARS_NO_PEDS},
        {CREATOR_SCRIPT, CARMISSION_HOLD, DRIVINGMODE_AVOID_CARS, false, 0, DRIVINGMODE_AVOID_CARS},
    };
    for (const Case& c : cases) {
        // The case before has moved the clock on to 12100, so it goes back to the start that
        // m_nTimeOfLastReasonToStop is set to below.
        SetAIClock(10000);
        HornVehicle* v = Make(c.createdBy);
        CAutoPilot& pilot = v->m_autoPilot;
        pilot.m_nMission = static_cast<int8_t>(c.mission);
        pilot.m_nDrivingMode = static_cast<int8_t>(c.mode);
        pilot.m_nCruiseSpeed = 10;
        pilot.m_nTimeOfLastReasonToStop = 10000;
        pilot.m_vecTargetCoors = CVector(0, 10, 0);
        // Pushing against a wall: a collision every frame, no movement.
        for (uint32_t t = 10000; t <= 12100 && pilot.m_nTempAction == TEMPACT_NONE; t += 100) {
            // The loop ends with the first temporary action, so the clock is left at the moment
            // the action began. At 12000 exactly 2000 ms have passed, which is not yet more than
            // 2000; the next step, 12100, is the one that reverses.
            SetAIClock(t);
            v->m_nLastCollisionTime = t;
            CCarAI::UpdateCarAI(v);
        }
        const uint32_t now = CTimer::m_snTimeInMilliseconds;
        EXPECT_EQ(pilot.m_nTempAction == TEMPACT_REVERSE, c.reverses) << int(c.createdBy) << " " << c.mission;
        EXPECT_EQ(v->horns, c.reverses ? 1 : 0) << int(c.createdBy) << " " << c.mission;
        if (c.reverses) {
            EXPECT_EQ(now, 12100u) << "after more than 2000 ms";
            // Reversing from 12100, a script vehicle is done at 13600 and one from a car generator
            // at 12800.
            EXPECT_EQ(pilot.m_nTempActionEndTime, now + c.duration);
        }
        EXPECT_EQ(pilot.m_nDrivingMode, c.modeAfter) << int(c.createdBy) << " " << c.mission;
    }

    // Standing without hitting anything is a reason to stand, not a jam.
    SetAIClock(20000);
    HornVehicle* v = Make();
    v->m_autoPilot.m_nMission = CARMISSION_GOTO_COORDS_DIRECT;
    v->m_autoPilot.m_vecTargetCoors = CVector(0, 10, 0);
    // The only thing that differs in kind from the jam above: no recent collision. Even 5000 ms of
    // standing then starts no action.
    v->m_nLastCollisionTime = 0;
    for (uint32_t t = 20000; t <= 25000; t += 100) {
        SetAIClock(t);
        CCarAI::UpdateCarAI(v);
    }
    EXPECT_EQ(v->m_autoPilot.m_nTempAction, TEMPACT_NONE);
}

TEST_F(CarAI, AVehicleOnItsRoofWaitsAsLongAsItLiesThere) {
    HornVehicle* v = Make();
    v->m_autoPilot.m_nMission = CARMISSION_HOLD;
    CMatrix m;
    v->GetTransform(&m);
    // Up and right are both turned round, which is a half turn about the vehicle's forward axis.
    // Turning only one of them would give a mirrored matrix and not a rotation.
    m.GetUp() = CVector(0, 0, -1);
    m.GetRight() = CVector(-1, 0, 0);
    v->SetMatrix(m, true);
    // The updates come 600 ms apart, less than the 1000 ms a wait lasts. The wait set at 10000
    // would end at 11000, but the update at 10600 already moves its end to 11600, so it never runs
    // out while the vehicle is upside down.
    for (uint32_t t : {10000u, 10600u, 11200u}) {
        SetAIClock(t);
        CCarAI::UpdateCarAI(v);
        EXPECT_EQ(v->m_autoPilot.m_nTempAction, TEMPACT_WAIT);
        EXPECT_EQ(v->m_autoPilot.m_nTempActionEndTime, t + 1000);
    }
}

TEST_F(CarAI, ACarAheadOfTheFasterPlayerMakesWay) {
    HornVehicle* theirs = Make(CREATOR_SCRIPT, CVector(0, 0, 0));
    theirs->m_vecMoveSpeed = CVector(0, 0.5f, 0);
    // The point (20, 10) is about 22 away, farther than the first case that does wait, so only its
    // angle rules it out: the arctangent of 20 / 10 is about 63 degrees off the player's way.
    struct Case {
        CVector at;
        bool waits;
    } cases[] = {
        {{0, 20, 0}, true},    // ahead, far enough
        {{0, 10, 0}, false},   // too close to stop for him
        {{20, 10, 0}, false},  // beside his way, more than 60 degrees off
        {{0, -20, 0}, false},  // behind him
    };
    PlayerAt(CVector(0, 0, 0), theirs);
    for (const Case& c : cases) {
        HornVehicle* v = Make(CREATOR_SCRIPT, c.at);
        v->m_autoPilot.m_nMission = CARMISSION_CHASE_PLAYER_ON_ROAD;
        // Smaller than the nearest distance in the table, 10, so no case is close enough for the
        // chase to turn into ramming.
        v->m_autoPilot.m_nTargetRadius = 5;
        v->m_vecMoveSpeed = CVector(0, 0.2f, 0);
        CCarAI::UpdateCarAI(v);
        EXPECT_EQ(v->m_autoPilot.m_nTempAction == TEMPACT_WAIT, c.waits) << c.at.x << "," << c.at.y;
        if (c.waits) {
            EXPECT_EQ(v->m_autoPilot.m_nTempActionEndTime, 10500u);
        }
    }
}

TEST_F(CarAI, TheSpeedMultiplierEasesTowardsTheRoadsClass) {
    HornVehicle* v = Make();
    CAutoPilot& pilot = v->m_autoPilot;
    pilot.m_nMission = CARMISSION_CRUISE;
    pilot.m_nCruiseSpeed = 0;
    pilot.m_nNextNodeSpeed = 3;
    // From 1.0 to 0.25 in steps of 0.09: nine frames, the last one snaps.
    for (int frame = 1; frame <= 8; ++frame) {
        CCarAI::UpdateCarAI(v);
        EXPECT_NEAR(pilot.m_fSpeedMultiplier, 1.0f - 0.09f * frame, 1e-5f) << frame;
    }
    // After eight steps the multiplier is 1.0 - 0.72 = 0.28. The 0.03 still to go is less than a
    // step, so it lands on 0.25 exactly instead of passing it, and the next check can ask for
    // equality.
    CCarAI::UpdateCarAI(v);
    EXPECT_EQ(pilot.m_fSpeedMultiplier, 0.25f);
    // Half a step per frame at half the time step.
    CTimer::ms_fTimeStep = 0.5f;
    pilot.m_nMission = CARMISSION_HOLD;
    // HOLD does not aim at the 0.25 of the road class, so the multiplier climbs again: 0.25 + 0.09
    // * 0.5 = 0.295.
    CCarAI::UpdateCarAI(v);
    EXPECT_NEAR(pilot.m_fSpeedMultiplier, 0.295f, 1e-5f);

    // The target depends on the class of the next node, and each class has a higher value while
    // the player has an anchor vehicle. The last row shows that the class does not count for a
    // mission to a point: class 3 gives 1.0 there, where cruising gives 0.25.
    struct Case {
        int mission, nodeSpeed;
        bool anchored;
        float target;
    } cases[] = {
        {CARMISSION_CRUISE, 0, false, 1.0f}, {CARMISSION_CRUISE, 1, false, 1.5f},
        {CARMISSION_CRUISE, 2, false, 2.0f}, {CARMISSION_CRUISE, 3, false, 0.25f},
        {CARMISSION_CRUISE, 0, true, 1.5f},  {CARMISSION_CRUISE, 1, true, 2.0f},
        {CARMISSION_CRUISE, 2, true, 2.6f},  {CARMISSION_CRUISE, 3, true, 0.9f},
        {CARMISSION_GOTO_COORDS_ON_ROAD, 3, false, 1.0f},
    };
    HornVehicle* anchor = Make();
    PlayerAt(CVector(0, -50, 0));
    for (const Case& c : cases) {
        // The anchor belongs to the player, yet it changes the target of v, a different vehicle.
        // That is why the player has to be registered through PlayerAt before the loop.
        player_->m_pAnchorVehicle = c.anchored ? anchor : nullptr;
        pilot.m_nMission = static_cast<int8_t>(c.mission);
        pilot.m_nNextNodeSpeed = static_cast<int8_t>(c.nodeSpeed);
        EXPECT_EQ(CCarAI::FindSpeedMultiplierTarget(v), c.target) << c.mission << " " << c.nodeSpeed;
    }
    // Leaves the player without a vehicle pointer before TearDown destroys him and the vehicles.
    player_->m_pAnchorVehicle = nullptr;
}

TEST_F(CarAI, SpeedMultiplierAcrossItsAngles) {
    // With the range 0.4 to 1.2 and a minimum of 0.4, the multiplier falls in a straight line: 0.8
    // is halfway, so 1.0 - 0.5 * 0.6 = 0.7. The sign of the angle does not matter, and a full turn
    // added to it is taken off first.
    struct Case {
        float angle, expected;
    } cases[] = {
        {0.0f, 1.0f},  {0.3f, 1.0f},  {0.4f, 1.0f},   {0.8f, 0.7f},  {-0.8f, 0.7f},
        {1.2f, 0.4f},  {2.5f, 0.4f},  {-3.0f, 0.4f},  {0.8f + 6.2831853f, 0.7f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CCarCtrl::FindSpeedMultiplier(c.angle, 0.4f, 1.2f, 0.4f), c.expected, 1e-5f) << c.angle;
    // A range of no width: full speed up to it, the minimum past it.
    EXPECT_EQ(CCarCtrl::FindSpeedMultiplier(0.5f, 0.5f, 0.5f, 0.2f), 1.0f);
    // The range has no width, so dividing by it would be a division by zero; an angle past its end
    // has to get the minimum without that step.
    EXPECT_EQ(CCarCtrl::FindSpeedMultiplier(0.6f, 0.5f, 0.5f, 0.2f), 0.2f);
}

}  // namespace
