// The race track: racers held on the line until the start, aggression
// raised by place, the arcade car's rockets by time and range, and a
// rider's side-step past a rival that walls on both sides forbid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/RaceTrack.h"
#include "game/minigames/race/Race.h"
#include "game/vehicles/Automobile.h"
#include "game/world/Building.h"
#include "game/world/WorldQueryFixture.h"
#include "support/VehicleClasses.h"

namespace {

using query_fixture::BoxModel;
using query_fixture::QueryWorld;

constexpr int kRaceWallModel = 2661;

// A race whose answers the test sets.
class RaceDouble : public CRace {
public:
    bool UpdateRacer(CPed*) override { return racing; }
    CRacerInfo* GetRacerInfo(CPed*) override { return racing ? &info : nullptr; }
    CVector& GetSmoothedTarget(CVector& out, CPed*, float) override { return out = target; }
    float GetRacerSpeed(CPed*) override { return speed; }
    int GetRacerPositionInRace(CPed*) override { return place; }
    float GetDistanceOfPedBehindPlayer(CPed*) override { return behind; }

    bool racing = true;
    CRacerInfo info;
    CVector target{0.0f, 10.0f, 0.0f};
    float speed = 0.8f;
    int place = 1;
    float behind = 5.0f;
};

class RaceTrackTest : public QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        savedPlayer_ = CWorld::Player.m_pPed;
        savedClock_ = CTimer::m_snTimeInMilliseconds;
        race_.m_bRunning = true;
        Minigame::ms_pCurMinigame = &race_;
        racer_ = new CPed(static_cast<unsigned int>(-1), 1);
        racer_->m_nRandomSeed = 0;
        rival_ = new CPed(static_cast<unsigned int>(-1), 1);
        CWorld::Player.m_pPed = rival_;
        context_.m_Ped = racer_;
        track_.Reset();
        track_.Begin(&context_);
    }
    void TearDown() override {
        context_.m_Ped = nullptr;
        racer_->m_pMyVehicle = nullptr;
        rival_->m_pMyVehicle = nullptr;
        for (CVehicle* v : vehicles_) delete v;
        vehicles_.clear();
        delete racer_;
        delete rival_;
        CWorld::Player.m_pPed = savedPlayer_;
        Minigame::ms_pCurMinigame = nullptr;
        CTimer::m_snTimeInMilliseconds = savedClock_;
        QueryWorld::TearDown();
    }
    CVehicle* Ride(CPed* rider, VehicleType type, const CVector& at, int vehicleClass = VEHCLASS_CAR) {
        auto* v = new CAutomobile;
        vehicles_.push_back(v);
        testvehicles::SetVehicleClass(*v, vehicleClass);
        v->m_vehicleType = type;
        v->SetPosition(at);
        rider->SetPosition(at);
        rider->m_pMyVehicle = v;
        return v;
    }

    RaceDouble race_;
    RaceTrack track_;
    ActionContext context_;
    CPed* racer_ = nullptr;
    CPed* rival_ = nullptr;
    CPed* savedPlayer_ = nullptr;
    uint32_t savedClock_ = 0;
    std::vector<CVehicle*> vehicles_;
};

// Before the start every racer stands: no throttle, no direction, its
// vehicle still; a car is also held by its autopilot.
TEST_F(RaceTrackTest, RacersAreHeldOnTheLineUntilTheStart) {
    race_.m_bStarted = false;
    EXPECT_EQ(track_.m_bKeepNodeAlive, 1);
    struct Case {
        const char* name;
        bool hasVehicle;
        VehicleType type;
        int heldAction;
    };
    const Case cases[] = {
        {"on foot", false, VEHICLE_TYPE_CAR, 0},
        {"on a bike", true, VEHICLE_TYPE_BIKE, 0},
        {"in a car", true, VEHICLE_TYPE_CAR, 1},
    };
    for (const Case& c : cases) {
        racer_->m_pMyVehicle = nullptr;
        CVehicle* v = c.hasVehicle ? Ride(racer_, c.type, CVector(0, 0, 0)) : nullptr;
        if (v != nullptr) {
            v->m_vecMoveSpeed = CVector(0.2f, 0.1f, 0.0f);
            v->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.05f);
        }
        ActionIntention& intention = *racer_->GetActionIntention();
        intention.m_fThrottle = 1.0f;
        intention.m_IntentionVectors[0] = CVector(0.0f, 1.0f, 0.0f);
        EXPECT_TRUE(track_.Update(0.02f)) << c.name;
        EXPECT_EQ(intention.m_fThrottle, 0.0f) << c.name;
        EXPECT_EQ(intention.m_IntentionVectors[0].MagnitudeSqr(), 0.0f) << c.name;
        if (v != nullptr) {
            EXPECT_EQ(v->m_vecMoveSpeed.MagnitudeSqr(), 0.0f) << c.name;
            EXPECT_EQ(v->m_vecTurnSpeed.MagnitudeSqr(), 0.0f) << c.name;
            EXPECT_EQ(v->m_autoPilot.m_nTempAction, c.heldAction) << c.name;
        }
    }
    // Once under way a racer the race drops, or any racer when the
    // minigame is not the race, ends the track.
    race_.m_bStarted = true;
    race_.racing = false;
    EXPECT_FALSE(track_.Update(0.02f));
    race_.racing = true;
    race_.m_bRunning = false;
    EXPECT_FALSE(track_.Update(0.02f));
}

TEST_F(RaceTrackTest, AggressionRisesWithPlace) {
    struct Case {
        float base;
        int place;
        float aggression;
    };
    const Case cases[] = {{0.5f, 1, 0.55f}, {0.5f, 6, 0.8f}, {0.9f, 6, 1.0f}, {-0.5f, 2, 0.0f}};
    for (const Case& c : cases) {
        race_.info.m_fAggression = c.base;
        race_.place = c.place;
        EXPECT_NEAR(RaceTrack::Aggression(race_, racer_, race_.info), c.aggression, 1e-6f)
            << c.base << " in place " << c.place;
    }
}

// The arcade car fires at the player it faces only once the race has run
// 6 s, and only within sqrt(200) m of him.
TEST_F(RaceTrackTest, RocketsWaitSixSecondsAndReachFourteenMetres) {
    race_.m_bStarted = true;
    race_.info.m_fAggression = 0.5f;
    race_.info.m_fNormalSpeed = 20.0f;
    race_.info.m_fCatchUpDistance = race_.info.m_fSlowDownDistance = 100.0f;
    Ride(racer_, VEHICLE_TYPE_CAR, CVector(0, 0, 0), VEHCLASS_ARCADE_CAR);
    ASSERT_EQ(racer_->m_pMyVehicle->GetVehicleClass(), RaceTrack::kRocketVehicleClass);
    struct Case {
        const char* name;
        uint32_t sinceStart;
        float playerAhead;
        bool fires;
    };
    const Case cases[] = {
        {"under way 5 s", 5000, 10.0f, false},
        {"just 6 s", 6000, 10.0f, false},
        {"under way 7 s", 7000, 10.0f, true},
        {"14.2 m away", 7000, 14.2f, false},
        {"14.0 m away", 7000, 14.0f, true},
    };
    trace::Enable(true);
    for (const Case& c : cases) {
        rival_->SetPosition(CVector(0.0f, c.playerAhead, 0.0f));
        race_.target = CVector(0.0f, 20.0f, 0.0f);
        race_.m_nStartTime = 50000;
        CTimer::m_snTimeInMilliseconds = race_.m_nStartTime + c.sinceStart;
        CTimer::m_FrameCounter = 15;  // a frame of the racer's 16-frame check
        trace::Clear();
        EXPECT_TRUE(track_.Update(0.02f)) << c.name;
        int fired = 0;
        for (const std::string& entry : trace::Take()) fired += entry == "RaceTrack::FireRocket" ? 1 : 0;
        EXPECT_EQ(fired, c.fires ? 1 : 0) << c.name;
    }
    // Off the 16-frame check nothing is fired.
    CTimer::m_FrameCounter = 16;
    trace::Clear();
    track_.Update(0.02f);
    for (const std::string& entry : trace::Take()) EXPECT_NE(entry, "RaceTrack::FireRocket");
}

// A mild rider overtaken by a rival side-steps (autopilot mission 25)
// when it has room beside it; with walls on both sides it keeps its line
// and the step does not count (mission 8).
TEST_F(RaceTrackTest, ASideStepNeedsRoomOnOneSide) {
    race_.m_bStarted = true;
    race_.info.m_fAggression = 0.2f;
    race_.place = 1;
    race_.target = CVector(0.0f, 10.0f, 0.0f);
    CVehicle* mine = Ride(racer_, VEHICLE_TYPE_BIKE, CVector(0, 0, 0));
    CVehicle* theirs = Ride(rival_, VEHICLE_TYPE_BIKE, CVector(1.5f, -1.5f, 0.0f));
    theirs->m_vecMoveSpeed = CVector(0.0f, 0.2f, 0.0f);  // coming up from behind on the right
    track_.Update(0.02f);
    EXPECT_EQ(mine->m_autoPilot.m_nMission, 25) << "room on the left";

    AddModel(kRaceWallModel, MODELINFO_SIMPLE, BoxModel({-1.0f, -6.0f, -1.0f}, {1.0f, 6.0f, 3.0f}));
    Place<CBuilding>(kRaceWallModel, CVector(-2.0f, 0.0f, 0.0f));
    Place<CBuilding>(kRaceWallModel, CVector(2.0f, 0.0f, 0.0f));
    mine->m_autoPilot.m_nMission = 0;
    track_.Update(0.02f);
    EXPECT_EQ(mine->m_autoPilot.m_nMission, 8) << "walled in on both sides";
}

}  // namespace
