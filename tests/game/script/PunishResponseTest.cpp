// The authorities' response to a ped's points: levels, the most wanted
// ped, patrol authorities by area and hours, police vehicles counted and
// set to pursue, and a police vehicle's creation that finds no road.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "formats/WorldData.h"
#include "game/ai/AttackObjectives.h"
#include "game/areas/DATManager.h"
#include "game/areas/TriggerManager.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/peds/PedEnums.h"
#include "game/progress/ClassSchedule.h"
#include "game/progress/Clock.h"
#include "game/script/Punish.h"
#include "game/tuning/GlobalButes.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/WorldDataFixture.h"
#include "game/world/WorldQueryFixture.h"
#include "support/TuningTreeDisc.h"
#include "support/StandIns.h"

namespace {

using query_fixture::QueryWorld;
using query_fixture::SphereModel;

constexpr int kPedModel = 2660, kCarModel = 2661, kBikeModel = 2662, kRideModel = 2663;
// The school area trigger is built around the origin, so x = 0 lies within the grounds and x = 500
// well outside them.
const CVector kInSchool(0.0f, 0.0f, 0.5f);
const CVector kInTown(500.0f, 0.0f, 0.5f);

// Curfew runs across midnight, from 23 to 6, and night is a period of its own with type 2. The
// hours used below, 12, 21 and 23, each fall in a different period. There is no Punishment bank
// here, so peds are given their points directly.
const char* const kScheduleTree = R"(
track per_day TimePeriodButes m_sName "DAY" m_nStartHour 6 m_nEndHour 20
track per_night TimePeriodButes m_sName "NIGHT" m_nStartHour 20 m_nEndHour 23 m_nType 2
track per_curfew TimePeriodButes m_sName "CURFEW" m_nStartHour 23 m_nEndHour 6 m_nType 3
bank GlobalsBank {
  playable Globals {
    bank TimeCycle {
      playable TimePeriods {
        leaf Day play per_day
        leaf Night play per_night
        leaf Curfew play per_curfew
      }
    }
  }
}
)";

// What the doubles were asked.
std::vector<int> gPatrolTypes;
std::vector<int> gVehicleModels;
// Read by the spawnPosition link at the time of the call, so a case can move the spawn without
// setting the links again.
CVector gSpawnAt;
CPed* gPatrolStandIn = nullptr;

// Punish reaches spawning through the ResponseLinks, and the doubles set here log the requests and
// create nothing. A test gives a ped its points, calls RespondToPed and compares the logs. The
// disc and its triggers last for the suite; links, model indices, clock and area are put back
// after each test.
class Response : public QueryWorld {
protected:
    static void SetUpTestSuite() {
        QueryWorld::SetUpTestSuite();
        formats::DatFile f;
        f.groups.push_back(formats::DatTriggerGroup{Square(50.0f), {NamedTrigger("AMB_SCHOOL_AREA")}});
        f.groups.push_back(formats::DatTriggerGroup{Square(5.0f), {NamedTrigger("PUN_BDORM", 200.0f)}});
        f.groups.push_back(formats::DatTriggerGroup{Square(5.0f), {NamedTrigger("PUN_GDORM", 300.0f)}});
        disc = MountTuningTree(kScheduleTree,
                               formats::BuildWorldDataArchive({{"school.dat", formats::BuildDatText(f)}}));
        DATManager::Init();
        DATManager::LoadDat("school.dat", 2);
    }
    static void TearDownTestSuite() {
        DATManager::Shutdown();
        Punish::Shutdown();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
        disc.reset();
    }
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kPedModel, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
        AddModel(kCarModel, MODELINFO_VEHICLE, SphereModel({0, 0, 0}, 1.0f));
        AddModel(kBikeModel, MODELINFO_VEHICLE, SphereModel({0, 0, 0}, 0.6f));
        AddModel(kRideModel, MODELINFO_VEHICLE, SphereModel({0, 0, 0}, 1.0f));
        savedModels[0] = MI_POLICECAR, savedModels[1] = MI_BIKECOP;
        // Police vehicles are known by these two indices, so they are pointed at the test's own
        // models; the old values go back in TearDown.
        MI_POLICECAR = kCarModel, MI_BIKECOP = kBikeModel;
        savedArea = CGameState::currArea;
        CGameState::currArea = 0;
        CTimer::m_snTimeInMilliseconds = 50000;
        g_ClassSchedule.Init();
        SetClock(12);
        Punish::Initialise();
        gPatrolTypes.clear();
        gVehicleModels.clear();
        gSpawnAt = kInTown;
        // The same ped answers each patrol request, so requests can be counted without a new ped
        // being made.
        gPatrolStandIn = PedAt(CVector(900.0f, 0.0f, 0.5f), PedTypeEnum::DEFAULT, 0);
        Punish::ResponseLinks links;
        links.spawnPosition = [](CVector* out) {
            *out = gSpawnAt;
            return true;
        };
        links.requestPatrolPed = [](int type, const CVector&) {
            gPatrolTypes.push_back(type);
            return gPatrolStandIn;
        };
        links.policeVehicleReady = [](int) { return true; };
        links.spawnPoliceVehicle = [](int model) {
            gVehicleModels.push_back(model);
            return true;
        };
        Punish::SetResponseLinks(links);
    }
    void TearDown() override {
        Punish::SetResponseLinks({});
        // The vehicles were made with new in Police and are not in the base fixture's list, so
        // they are taken out of the world and deleted here.
        for (CVehicle* v : vehicles) {
            CWorld::Remove(v);
            delete v;
        }
        vehicles.clear();
        MI_POLICECAR = savedModels[0], MI_BIKECOP = savedModels[1];
        CGameState::currArea = savedArea;
        g_ClassSchedule.Reset();
        g_ClassSchedule.Term();
        Clock::SetGameClock(12, 0);
        Punish::ReInitialise();
        QueryWorld::TearDown();
    }

    static void SetClock(int hour) {
        Clock::SetGameClock(static_cast<unsigned char>(hour), 0);
        g_ClassSchedule.Update();
    }
    // The hold time is set 10 seconds ahead because a patrol is brought in only while the hold
    // lasts; with a hold that had run out, the patrol cases below would log nothing.
    CPed* PedAt(const CVector& at, int type, int points) {
        CPed* ped = Place<CPed>(kPedModel, at);
        ped->m_nPedType = type;
        ped->m_nPunishmentPoints = points;
        ped->m_nPunishmentHoldTime = CTimer::m_snTimeInMilliseconds + 10000;
        return ped;
    }
    // Builds a CAutomobile for cars and bikes alike and then overwrites the vehicle type, 1 for
    // the bike model and 0 otherwise. The ambient creator matters: vehicles made by script are not
    // counted as police already out. A null driver is allowed. The fixture owns the result.
    CVehicle* Police(int model, CPed* driver) {
        auto* v = new CAutomobile();
        v->SetModelIndexNoCreate(model);
        v->m_createdBy = CREATOR_AMBIENT;
        v->m_vehicleType = static_cast<VehicleType>(model == kBikeModel ? 1 : 0);
        v->SetPosition(CVector(600.0f, 0.0f, 0.0f));
        v->m_seatList.SetDriver(driver);
        CWorld::Add(v);
        vehicles.push_back(v);
        return v;
    }

    static inline std::unique_ptr<CacheDisc> disc;
    std::vector<CVehicle*> vehicles;
    int32_t savedModels[2] = {-1, -1};
    int savedArea = 0;
};

TEST_F(Response, LevelsFollowTheThresholds) {
    // The second threshold has to be passed and the third only reached: 200 gives nothing and 201
    // a most wanted ped with one patrol, while exactly 300 already gives two patrols and a
    // vehicle.
    const struct {
        int points;
        bool mostWanted;
        int patrols, vehicles;
    } cases[] = {{100, false, 0, 0}, {150, false, 0, 0}, {200, false, 0, 0}, {201, true, 1, 0},
                 {299, true, 1, 0},  {300, true, 2, 1},  {900, true, 2, 1}};
    for (const auto& c : cases) {
        const Punish::Response r = Punish::ResponseForPoints(c.points);
        EXPECT_EQ(r.mostWanted, c.mostWanted) << c.points;
        EXPECT_EQ(r.patrolPeds, c.patrols) << c.points;
        EXPECT_EQ(r.policeVehicles, c.vehicles) << c.points;
    }
}

TEST_F(Response, PatrolsAndVehiclesByAreaHoursAndWho) {
    const std::vector<int> none, prefect = {PedTypeEnum::PREFECT}, cop = {PedTypeEnum::COP};
    const std::vector<int> prefects = {PedTypeEnum::PREFECT, PedTypeEnum::PREFECT};
    const std::vector<int> cops = {PedTypeEnum::COP, PedTypeEnum::COP};
    // The field at is where the offender stands, and spawn is where an authority would appear. In
    // area 0 either one inside the grounds turns the patrol into prefects, but the vehicle depends
    // on the offender: at 300 points he gets none when he is at school, and one when he is in town
    // even if the spawn is in the grounds. In the school building at night 250 points bring
    // nobody, while 300 still bring two prefects.
    const struct {
        const char* what;
        int area, hour;
        CVector at;
        int type, points;
        bool playerOnly;
        CVector spawn;
        std::vector<int> patrols;
        int vehicles;
    } cases[] = {
        {"player at school outdoors", 0, 12, kInSchool, PedTypeEnum::PLAYER1, 250, false, kInTown, prefect, 0},
        {"player at school at the top", 0, 12, kInSchool, PedTypeEnum::PLAYER1, 300, false, kInTown, prefects, 0},
        {"player in town", 0, 12, kInTown, PedTypeEnum::PLAYER1, 250, false, kInTown, cop, 0},
        {"player in town at the top", 0, 12, kInTown, PedTypeEnum::PLAYER1, 300, false, kInTown, cops, 1},
        {"a spawn inside the grounds", 0, 12, kInTown, PedTypeEnum::JOCK, 300, false, kInSchool, prefects, 1},
        {"below the second threshold", 0, 12, kInTown, PedTypeEnum::PLAYER1, 200, false, kInTown, none, 0},
        {"girls' dormitory", 14, 12, kInTown, PedTypeEnum::PLAYER1, 300, false, kInTown, none, 0},
        {"area 20", 20, 12, kInTown, PedTypeEnum::PLAYER1, 300, false, kInTown, none, 0},
        {"no authority in area 1", 1, 12, kInTown, PedTypeEnum::PLAYER1, 300, false, kInTown, none, 0},
        {"players only", 0, 12, kInTown, PedTypeEnum::JOCK, 300, true, kInTown, none, 0},
        {"school building by day", 2, 12, kInTown, PedTypeEnum::NERD, 250, false, kInTown, prefect, 0},
        {"school building at night", 2, 21, kInTown, PedTypeEnum::NERD, 250, false, kInTown, none, 0},
        {"school building at night, top", 2, 21, kInTown, PedTypeEnum::NERD, 300, false, kInTown, prefects, 0},
        {"grounds in curfew", 0, 23, kInSchool, PedTypeEnum::NERD, 250, false, kInTown, none, 0},
        {"grounds at night are not off hours", 0, 21, kInSchool, PedTypeEnum::NERD, 250, false, kInTown, prefect, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gPatrolTypes.clear();
        gVehicleModels.clear();
        CGameState::currArea = c.area;
        SetClock(c.hour);
        Punish::ms_bRespondToPlayerOnly = c.playerOnly;
        gSpawnAt = c.spawn;
        CPed* ped = PedAt(c.at, c.type, c.points);
        Punish::RespondToPed(ped);
        EXPECT_EQ(gPatrolTypes, c.patrols);
        EXPECT_EQ(static_cast<int>(gVehicleModels.size()), c.vehicles);
        CWorld::Remove(ped);
        // The ped is dropped from the base fixture's list before it is deleted, or the list would
        // keep a dangling pointer. A fresh ped per case also keeps one case's most wanted ped out
        // of the next.
        placed_.erase(std::find(placed_.begin(), placed_.end(), ped));
        delete ped;
    }
    Punish::ms_bRespondToPlayerOnly = false;

    // Once the drain's hold has passed no patrol is brought in.
    CPed* late = PedAt(kInTown, PedTypeEnum::PLAYER1, 300);
    CGameState::currArea = 0;
    SetClock(12);
    // A hold equal to the current time counts as run out. A player with the same 300 points in
    // town got two cops in the table above.
    late->m_nPunishmentHoldTime = CTimer::m_snTimeInMilliseconds;
    gPatrolTypes.clear();
    Punish::RespondToPed(late);
    EXPECT_TRUE(gPatrolTypes.empty());
}

TEST_F(Response, TheMostWantedIsThePlayerOrTheWorstOffender) {
    CPed* bad = PedAt(kInTown, PedTypeEnum::JOCK, 220);
    CPed* worse = PedAt(kInTown, PedTypeEnum::GREASER, 260);
    CPed* excused = PedAt(kInTown, PedTypeEnum::DROPOUT, 290);
    excused->m_bMayBePunished = false;
    Punish::SetMostWanted(bad);
    // 260 replaces 220, and 220 cannot take the place back. The excused ped below has 290, the
    // most of the three, and is still refused because he may not be punished.
    Punish::SetMostWanted(worse);
    Punish::SetMostWanted(bad);
    EXPECT_EQ(Punish::GetMostWanted(), worse);
    Punish::SetMostWanted(excused);
    EXPECT_EQ(Punish::GetMostWanted(), worse);
    CPed* player = PedAt(kInTown, PedTypeEnum::PLAYER1, 201);
    Punish::SetMostWanted(player);
    EXPECT_EQ(Punish::GetMostWanted(), player) << "at once, with fewer points";
    // Even 99 points more than the player's 201 do not move him.
    worse->m_nPunishmentPoints = 300;
    Punish::SetMostWanted(worse);
    EXPECT_EQ(Punish::GetMostWanted(), player);
    // Deleted, it reads null.
    CWorld::Remove(player);
    placed_.erase(std::find(placed_.begin(), placed_.end(), player));
    delete player;
    EXPECT_EQ(Punish::GetMostWanted(), nullptr);
}

TEST_F(Response, PoliceVehiclesAlreadyOutCountAndTakeUpThePursuit) {
    CPed* player = PedAt(kInTown, PedTypeEnum::PLAYER1, 300);
    CPed* cop = PedAt(CVector(600, 0, 0.5f), PedTypeEnum::COP, 0);
    CPed* biker = PedAt(CVector(610, 0, 0.5f), PedTypeEnum::COP, 0);
    CVehicle* car = Police(kCarModel, cop);
    standins::SetCarMission(*car, 1);
    CVehicle* bike = Police(kBikeModel, biker);
    // One call does the whole response: it makes the player most wanted, finds two vehicles out
    // against the one that 300 points ask for, and sets them on him. The car pursues through its
    // autopilot with the siren on; the bike's rider gets an attack objective in his own queue.
    Punish::RespondToPed(player);
    EXPECT_TRUE(gVehicleModels.empty()) << "two out already";
    EXPECT_EQ(Punish::GetMostWanted(), player);
    EXPECT_EQ(car->m_autoPilot.m_nMission, CARMISSION_PURSUE_ENTITY);
    EXPECT_EQ(car->m_autoPilot.m_pTrackedEntity.GetEntity(), GetPedAsEntity(player));
    EXPECT_EQ(standins::Siren(*car), 1);
    auto* attack = ObjectiveCast<AttackPedObjective>(biker->m_ObjectiveQueue.GetCurrentObjective());
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->GetTarget(), player);
    EXPECT_EQ(attack->m_eTargetRule, 2);
    // A bike already attacking is left alone; vehicles that may not be
    // deleted do not count.
    const uint32_t queued = biker->m_ObjectiveQueue.GetNumObjectives();
    // Taken out of the count by its creator, the car leaves the bike as the one vehicle needed, so
    // nothing is requested. Once the bike is changed in the same way the count is 0 and a car is
    // asked for.
    car->m_createdBy = CREATOR_SCRIPT;
    Punish::RespondToPed(player);
    EXPECT_EQ(biker->m_ObjectiveQueue.GetNumObjectives(), queued);
    EXPECT_TRUE(gVehicleModels.empty()) << "the bike still counts";
    bike->m_createdBy = CREATOR_SCRIPT;
    Punish::RespondToPed(player);
    EXPECT_EQ(gVehicleModels, std::vector<int>{kCarModel});
    // Riding a vehicle of his own, the player is chased by a bike.
    CVehicle* ride = Police(kRideModel, nullptr);
    player->m_pMyVehicle = ride;
    player->m_bInVehicle = true;
    gVehicleModels.clear();
    Punish::RespondToPed(player);
    EXPECT_EQ(gVehicleModels, std::vector<int>{kBikeModel});
    // TearDown deletes the ride before it runs the base fixture's TearDown, so the player's
    // pointer to it is cleared first.
    player->m_pMyVehicle = nullptr;
}

TEST_F(Response, APoliceVehicleNeedsAWantedPedAndARoadAhead) {
    // Without the doubles the real creation code runs. The same car model is asked for twice: the
    // first time it fails for want of a wanted ped, the second for want of a road, and in between
    // a model of -1 is refused.
    Punish::SetResponseLinks({});
    EXPECT_FALSE(Punish::SpawnAmbientPoliceVehicle(kCarModel)) << "nobody is wanted";
    CPed* player = PedAt(kInTown, PedTypeEnum::PLAYER1, 300);
    Punish::SetMostWanted(player);
    EXPECT_FALSE(Punish::SpawnAmbientPoliceVehicle(-1));
    // No road graph here: no creation point, and the attempt ends.
    EXPECT_FALSE(Punish::SpawnAmbientPoliceVehicle(kCarModel));
}

}  // namespace
