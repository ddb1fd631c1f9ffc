// The ambient traffic on the sample town's roads: what it makes ahead of the
// camera and when it refuses, the spacing of its police, the driver it
// leaves behind when no vehicle can be had, and how far from the player its
// cars and bikes go.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/Timer.h"
#include "game/areas/DATManager.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/flow/TrafficPopulationAnswers.h"
#include "game/peds/AreaAmbientVehicleInfo.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/CarGenerators.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/TrafficPopulation.h"
#include "game/vehicles/VehicleListEnum.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/ColTestModels.h"
#include "support/StandIns.h"
#include "support/TownRoadsStage.h"

namespace {

// These tests call the ambient traffic and the car generators directly and judge them by what
// turns up in the vehicle pool. The fixture registers four vehicle models with consecutive ids,
// puts a player on the main street, and installs its own population and camera, through which the
// traffic asks for drivers and visibility. The traffic's state is global (pools, clock, model
// indices, current area), so set-up and tear-down must mirror one another or one test's vehicles
// and counts leak into the next. The second fixture adds the generator table on top of the same
// stage.
constexpr int kTrafficCar = 330, kTrafficPoliceCar = 331, kTrafficBike = 332, kTrafficCopBike = 333;
// The main street, looking east along it.
const CVector kTrafficPlayerAt(-62.5f, -387.5f, 0.2f);

// The population as the traffic sees it: room for everyone unless told, a
// driver made on request and every call counted.
class TrafficPopulationLog : public ITrafficPopulation {
public:
    bool StopPedProduction() const override { return stop; }
    bool RoomForAnotherAmbientPed() const override { return room; }
    int RandomDriverModel(int, bool) override { return 7; }
    CEntity* CreatePedForBike(const CVector& at, int) override { return MakeDriver(at); }
    // Records the kind of driver asked for, so a test can tell a police request from a
    // townsperson's. The ped starts at the origin, and WarpPedToVehicle is what brings it to its
    // vehicle.
    CEntity* RequestPedForVehicle(int type, int) override {
        types.push_back(type);
        return MakeDriver(CVector(0.0f, 0.0f, 0.0f));
    }
    // Counts the call even for a null vehicle. It moves the ped but neither seats it nor sets the
    // vehicle's owner, so an owner seen by a test was put there by the traffic code itself.
    void WarpPedToVehicle(CEntity* ped, CVehicle* vehicle) override {
        ++warps;
        if (vehicle != nullptr) ped->SetPosition(vehicle->GetPosition());
    }
    bool PlayerIsMostWanted() const override { return mostWanted; }
    float CreationRange() const override { return 60.0f; }
    bool PedIsVisible(const CVector&) const override { return true; }
    // The game's own answer from the loaded triggers, when asked for.
    bool TriggerVehicleNumbers(const CVector& at, int area, int period, CAmbientVehicleInfo& out) const override {
        // False unless a test opts in, and then out is left untouched. With the flag set the
        // question goes on to the game's own population, which reads the triggers that are loaded.
        return gameTriggers && GameTrafficPopulation().TriggerVehicleNumbers(at, area, period, out);
    }

    // Both kinds of driver request end here, so drivers counts every ped made. The count staying
    // at zero is how the tests show that a refusal came before the request.
    CEntity* MakeDriver(const CVector& at) {
        ++drivers;
        // Filling the pool here, after the traffic has decided to go ahead and before it has its
        // vehicle, reaches the case where the allocation itself fails. Filling it beforehand would
        // meet the earlier refusal for too few free slots instead. The fillers are script cars, so
        // they do not count as ambient.
        if (fillPoolOnDriver) {
            while (CPools::ms_pVehiclePool->GetNoOfUsedSpaces() < CPools::ms_pVehiclePool->GetSize())
                fillers.push_back(new CAutomobile(kTrafficCar, CREATOR_SCRIPT));
        }
        auto* ped = new CPed;
        ped->SetPosition(at);
        CWorld::Add(ped);
        // The log keeps the ped so that the fixture's TearDown can take it out of the world and
        // delete it.
        peds.push_back(ped);
        return GetPedAsEntity(ped);
    }

    bool stop = false, room = true, mostWanted = false, fillPoolOnDriver = false, gameTriggers = false;
    int drivers = 0, warps = 0;
    std::vector<int> types;
    std::vector<CPed*> peds;
    // Cars made only to use up pool slots. They are never added to the world, so deleting them
    // needs no CWorld::Remove.
    std::vector<CVehicle*> fillers;
};

// The camera on the player, looking east; what it sees is the test's.
class TrafficCamera : public standins::CameraServiceForwarder {
public:
    const CVector& Position() const override { return at; }
    const CVector& Forward() const override { return forward; }
    // One answer for all positions: false lets a vehicle out of range be removed at once, true
    // makes it fade out first.
    bool IsSphereVisible(const CVector&, float) const override { return seesAll; }
    CVector at = kTrafficPlayerAt;
    CVector forward = CVector(1.0f, 0.0f, 0.0f);
    bool seesAll = false;
};

class AmbientTraffic : public TownRoadsStage {
protected:
    void SetUp() override {
        TownRoadsStage::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so this one has to
        // look for the failure itself before building on a half-made stage.
        if (HasFatalFailure()) return;
        // TearDown puts these back by position, so the order here and the indices there must
        // change together.
        saved_ = {MI_POLICECAR, MI_BIKECOP, MI_CUSTOMBIKE, MI_CRAPBMX, MI_FIRSTCAR, MI_LASTCAR};
        // The first and last ids bracket all four models, 330 to 333, which is why those ids must
        // stay consecutive.
        MI_FIRSTCAR = kTrafficCar;
        MI_LASTCAR = kTrafficCopBike;
        Describe(kTrafficCar, "trafficcar", "saloon", VehicleListEnum::CAR, false);
        Describe(kTrafficPoliceCar, "trafficcop", "constab", VehicleListEnum::POLICECAR, false);
        Describe(kTrafficBike, "trafficbike", "bicycle", VehicleListEnum::BIKE, true);
        Describe(kTrafficCopBike, "trafficcopbike", "copbike", VehicleListEnum::BIKE, true);
        MI_POLICECAR = kTrafficPoliceCar;
        MI_BIKECOP = kTrafficCopBike;
        MI_CUSTOMBIKE = -1;
        // The town's collision counts as loaded for the main map.
        const int slot = CColStore::AddColSlot("trafficground");
        CColStore::GetBoundingBox(slot) = CRect(-300.0f, -200.0f, 300.0f, -700.0f);
        // Bit 0 of the mask stands for area 0, the main map, where the player is. The rectangle
        // set above reaches well past the street he stands on.
        CColStore::SetAreaMask(slot, 1ull);
        std::vector<uint8_t> none;
        ASSERT_TRUE(CColStore::LoadCol(slot, none.data(), 0));
        CAmbientVehicles::ReInitialise();
        // With no delay left, the very first Update may make a vehicle; otherwise a test would
        // have to run the countdown first.
        CAmbientVehicles::SetGenerationDelay(0);
        CAmbientVehicles::ResetAmbientTimers();
        // Taken at the same clock reading as the timer reset above, because the police test counts
        // its first permitted moment from this value.
        policeTime_ = CTimer::m_snTimeInMilliseconds;
        CGameState::currArea = 0;
        player_ = new CPed;
        player_->m_nPedType = 0;
        player_->SetPosition(kTrafficPlayerAt);
        CWorld::Add(player_);
        CWorld::Player.m_pPed = player_;
        // The traffic is given pointers to members of this fixture, so TearDown must withdraw them
        // before the fixture is destroyed.
        SetTrafficPopulation(&population_);
        SetCameraService(&camera_);
    }
    // Undoes SetUp in an order that matters: the services go first, then the vehicles with their
    // driver seats emptied, then the drivers, and the player last. Deleting the peds first would
    // leave vehicles holding drivers that no longer exist.
    void TearDown() override {
        SetCameraService(nullptr);
        SetTrafficPopulation(nullptr);
        CAmbientVehicles::DisableOverride();
        CGameState::currArea = 0;
        auto* pool = CPools::ms_pVehiclePool;
        // Walking the pool by slot finds whatever a test left behind, whoever created it, so tests
        // need not delete their own vehicles. Deleting inside the loop does not disturb the index.
        for (int i = 0; pool != nullptr && i < pool->GetSize(); ++i) {
            if (CVehicle* v = pool->GetSlot(i)) {
                v->m_seatList.RemoveDriver();
                CWorld::Remove(v);
                delete v;
            }
        }
        for (CPed* p : population_.peds) {
            CWorld::Remove(p);
            delete p;
        }
        CWorld::Player.m_pPed = nullptr;
        CWorld::Remove(player_);
        delete player_;
        MI_POLICECAR = saved_[0];
        MI_BIKECOP = saved_[1];
        MI_CUSTOMBIKE = saved_[2];
        MI_CRAPBMX = saved_[3];
        MI_FIRSTCAR = saved_[4];
        MI_LASTCAR = saved_[5];
        // Clears the traffic's own records after the model indices are back, so the next test does
        // not begin with this one's counts.
        CAmbientVehicles::ReInitialise();
        TownRoadsStage::TearDown();
    }
    // Registers one vehicle model with a single collision box: 1.8 by 4.4 by 1.3 units for a car,
    // 0.5 by 1.6 by 1.0 for a bike. The list type decides which of the wanted numbers the model is
    // counted under, so the police car is kept apart from ordinary cars while both bikes share one
    // list.
    void Describe(int index, const char* name, const char* handling, int list, bool bike) {
        coltest::ModelDesc body;
        body.boxes.push_back(bike ? coltest::Box({-0.25f, -0.8f, 0.0f}, {0.25f, 0.8f, 1.0f})
                                  : coltest::Box({-0.9f, -2.2f, 0.0f}, {0.9f, 2.2f, 1.3f}));
        // The fixture holds the collision model for the whole test, since the model info is given
        // a pointer to it below.
        models_.push_back(coltest::MakeModel(body));
        CVehicleModelInfo* mi = CModelInfo::AddVehicleModel(index, name, false);
        ASSERT_NE(mi, nullptr);
        mi->m_vehicleClass = bike ? 1 : 0;
        mi->m_wheelScale = 0.6f;
        mi->m_handlingId = static_cast<int16_t>(cHandlingDataMgr::GetHandlingId(handling));
        mi->m_vehicleListType = list;
        mi->m_tableValue = 4;
        mi->SetColModel(models_.back()->col, false);
    }
    // Sets the wanted numbers in place of the area's own until DisableOverride. The total comes
    // first and is a limit in its own right: Wanted(3, 0, 0, 3) asks for three vehicles, all of
    // them police.
    static void Wanted(int total, int cars, int bikes, int police) {
        const int numbers[] = {total, cars, bikes, police};
        CAmbientVehicles::Override(numbers);
    }
    // Lists vehicles of any creator, so script cars and blockers that a test makes itself are part
    // of the sizes it checks.
    static std::vector<CVehicle*> Vehicles() {
        std::vector<CVehicle*> found;
        auto* pool = CPools::ms_pVehiclePool;
        for (int i = 0; i < pool->GetSize(); ++i)
            if (CVehicle* v = pool->GetSlot(i)) found.push_back(v);
        return found;
    }
    // Measured on the ground plane; height is left out.
    static float DistanceTo(const CVehicle* v, const CVector& p) {
        const CVector d = v->GetPosition() - p;
        return std::sqrt(d.x * d.x + d.y * d.y);
    }

public:
    // Public because the case table's lambdas reach these members through an AmbientTraffic
    // reference, and C++ does not allow a derived test class to use protected members that way.
    TrafficPopulationLog population_;
    TrafficCamera camera_;
    CPed* player_ = nullptr;
    uint32_t policeTime_ = 0;
    std::vector<std::unique_ptr<coltest::Model>> models_;
    std::vector<int32_t> saved_;
};

TEST_F(AmbientTraffic, ACarWithItsDriverJoinsTheRoadAheadOfTheCamera) {
    Wanted(3, 3, 0, 0);
    ASSERT_TRUE(CAmbientVehicles::GenerateOneRandomVehicle());
    const std::vector<CVehicle*> made = Vehicles();
    ASSERT_EQ(made.size(), 1u);
    const CVehicle* car = made[0];
    EXPECT_EQ(car->m_nModelIndex, kTrafficCar);
    EXPECT_EQ(car->m_createdBy, CREATOR_AMBIENT);
    EXPECT_EQ(CAmbientVehicles::GetNumAmbientVehicles(), 1);
    EXPECT_EQ(CAmbientVehicles::GetNumOfList(VehicleListEnum::CAR), 1);
    // Ahead, on the circle's road, and cruising it with its driver.
    EXPECT_GT(car->GetPosition().x, kTrafficPlayerAt.x + 40.0f);
    // Allows 70 to 120 units from the player, while the check above wants the car at least 40
    // units to his east.
    EXPECT_NEAR(DistanceTo(car, kTrafficPlayerAt), 95.0f, 25.0f);
    EXPECT_EQ(car->m_autoPilot.m_nMission, CARMISSION_CRUISE);
    EXPECT_GE(car->m_autoPilot.m_nCruiseSpeed, 7);
    EXPECT_LE(car->m_autoPilot.m_nCruiseSpeed, 8);
    EXPECT_NE(car->m_pOwner.Get(), nullptr);
    EXPECT_EQ(population_.warps, 1);
    EXPECT_EQ(population_.types, std::vector<int>{CAmbientVehicles::kTownPersonType});
}

// Each refusal comes before the driver is asked for.
TEST_F(AmbientTraffic, RefusalsMakeNeitherDriverNorVehicle) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing and are handed the fixture
        // instead.
        void (*set)(AmbientTraffic&);
    };
    const Case cases[] = {
        {"the school's halls", [](AmbientTraffic&) { CGameState::currArea = CAmbientVehicles::kSchoolHallways; }},
        {"ped production stopped", [](AmbientTraffic& t) { t.population_.stop = true; }},
        {"no room for a ped", [](AmbientTraffic& t) { t.population_.room = false; }},
        {"nothing wanted", [](AmbientTraffic&) { Wanted(0, 0, 0, 0); }},
        {"the area's numbers met", [](AmbientTraffic&) { Wanted(3, 3, 0, 0);
                                                           // Raises the count without making vehicles. The
                                                           // three are counted as bikes while three cars are
                                                           // wanted, so it is the total that is met and not the
                                                           // number of cars.
                                                           for (int i = 0; i < 3; ++i)
                                                               CAmbientVehicles::IncAmbientPopulation(kTrafficBike); }},
        {"few free vehicle slots", [](AmbientTraffic& t) {
             for (int i = 0; i < 9; ++i) t.population_.fillers.push_back(new CAutomobile(kTrafficCar, CREATOR_SCRIPT));
         }},
        {"the player most wanted, only police wanted", [](AmbientTraffic& t) {
             Wanted(2, 0, 0, 2);
             t.population_.mostWanted = true;
             // Moves the clock past the police spacing, so the timer cannot be what refuses and
             // the player's wanted state is left as the reason. As the last case, it passes its
             // changed clock on to no other.
             CTimer::m_snTimeInMilliseconds += CAmbientVehicles::kPoliceSpacingMs + 1;
         }},
    };
    for (const Case& c : cases) {
        // Resets the flags, counters and lists in one go. The object keeps its address, so the
        // pointer installed in SetUp still holds. This and the default numbers must come before
        // the case's own change, which may replace them.
        population_ = TrafficPopulationLog{};
        Wanted(3, 3, 0, 0);
        CGameState::currArea = 0;
        // Remembered so that the loop at the end can take back just what the case added to the
        // count.
        const int ambient = CAmbientVehicles::GetNumAmbientVehicles();
        c.set(*this);
        EXPECT_FALSE(CAmbientVehicles::GenerateOneRandomVehicle()) << c.what;
        EXPECT_EQ(population_.drivers, 0) << c.what;
        for (CVehicle* v : Vehicles()) EXPECT_NE(v->m_createdBy, CREATOR_AMBIENT) << c.what;
        for (CVehicle* v : population_.fillers) delete v;
        while (CAmbientVehicles::GetNumAmbientVehicles() > ambient) CAmbientVehicles::DecAmbientPopulation(kTrafficBike);
    }
}

TEST_F(AmbientTraffic, ThirtyAmbientVehiclesStopTheFramesCreation) {
    // Forty wanted is more than the cap, so the area's numbers are not what stops creation. After
    // the counts are taken back, the same call asks for one driver.
    Wanted(40, 40, 0, 0);
    for (int i = 0; i < CAmbientVehicles::kMaxAmbientVehicles; ++i) CAmbientVehicles::IncAmbientPopulation(kTrafficBike);
    CAmbientVehicles::Update();
    EXPECT_EQ(population_.drivers, 0);
    for (int i = 0; i < CAmbientVehicles::kMaxAmbientVehicles; ++i) CAmbientVehicles::DecAmbientPopulation(kTrafficBike);
    CAmbientVehicles::Update();
    EXPECT_EQ(population_.drivers, 1);
}

TEST_F(AmbientTraffic, PoliceCarsAreTwentySecondsApartAndOneAtATime) {
    Wanted(3, 0, 0, 3);
    // The time must be strictly later than the reset plus the spacing, hence the extra
    // millisecond.
    CTimer::m_snTimeInMilliseconds = policeTime_ + CAmbientVehicles::kPoliceSpacingMs + 1;
    ASSERT_TRUE(CAmbientVehicles::GenerateOneRandomVehicle());
    ASSERT_EQ(Vehicles().size(), 1u);
    CVehicle* first = Vehicles()[0];
    EXPECT_EQ(first->m_nModelIndex, kTrafficPoliceCar);
    EXPECT_EQ(population_.types, std::vector<int>{CAmbientVehicles::kCopType});
    const uint32_t made = CTimer::m_snTimeInMilliseconds;
    EXPECT_EQ(CAmbientVehicles::GetPoliceCarTime(), made + CAmbientVehicles::kPoliceSpacingMs);

    // Within the spacing none; after it, still none while the first lives.
    CTimer::m_snTimeInMilliseconds = made + CAmbientVehicles::kPoliceSpacingMs;
    // At exactly the permitted time the answer is still no. One millisecond later the spacing is
    // over, and the living police car is then what refuses.
    EXPECT_FALSE(CAmbientVehicles::GenerateOneRandomVehicle());
    CTimer::m_snTimeInMilliseconds = made + CAmbientVehicles::kPoliceSpacingMs + 1;
    EXPECT_FALSE(CAmbientVehicles::GenerateOneRandomVehicle());
    EXPECT_EQ(population_.drivers, 1);
    // Removed by hand in the same order as in TearDown. The clock does not move again, so the
    // success that follows comes from the first car being gone.
    first->m_seatList.RemoveDriver();
    CWorld::Remove(first);
    delete first;
    EXPECT_TRUE(CAmbientVehicles::GenerateOneRandomVehicle());
}

TEST_F(AmbientTraffic, WithoutAVehicleTheDriverStaysAPed) {
    Wanted(3, 3, 0, 0);
    population_.fillPoolOnDriver = true;
    EXPECT_FALSE(CAmbientVehicles::GenerateOneRandomVehicle());
    ASSERT_EQ(population_.peds.size(), 1u);
    EXPECT_EQ(population_.warps, 0);
    EXPECT_EQ(CAmbientVehicles::GetNumAmbientVehicles(), 0);
    // A ped no longer in its pool would give a negative index.
    EXPECT_GE(CPools::ms_pPedPool->GetIndex(population_.peds[0]), 0) << "the driver is still in the ped pool";
    for (CVehicle* v : population_.fillers) delete v;
    // The pointers are dead after the loop above, so the list is emptied with them.
    population_.fillers.clear();
}

// Cars with a driver go beyond 125 units, riderless bikes beyond 31.67, and
// one still on screen fades out instead, until the player is near again.
TEST_F(AmbientTraffic, RemovalDistancesOfCarsAndBikes) {
    struct Case {
        const char* what;
        int model;
        unsigned char creator;
        bool owner;
        float distance;
        bool stays;
    };
    const Case cases[] = {
        {"driven car within range", kTrafficCar, CREATOR_AMBIENT, true, 124.0f, true},
        {"driven car beyond range", kTrafficCar, CREATOR_AMBIENT, true, 126.0f, false},
        {"riderless bike within", kTrafficBike, CREATOR_AMBIENT, false, 31.0f, true},
        {"riderless bike beyond", kTrafficBike, CREATOR_AMBIENT, false, 32.5f, false},
        {"generator's bike beyond the bike range", kTrafficBike, CREATOR_CAR_GENERATOR, false, 60.0f, true},
        {"script's car far away", kTrafficCar, CREATOR_SCRIPT, true, 500.0f, true},
    };
    for (const Case& c : cases) {
        CVehicle* v = nullptr;
        if (c.model == kTrafficBike) {
            v = new CBike(c.model, c.creator);
        } else {
            v = new CAutomobile(c.model, c.creator);
        }
        ASSERT_NE(v, nullptr);
        // Placed due north of the player with the camera seeing nothing, so a vehicle out of range
        // goes at once and does not fade.
        v->SetPosition(kTrafficPlayerAt + CVector(0.0f, c.distance, 0.0f));
        CWorld::Add(v);
        // The owner is what marks a vehicle as driven here, and the player's ped serves for it.
        if (c.owner) v->m_pOwner = GetPedAsEntity(player_);
        const int used = CPools::ms_pVehiclePool->GetNoOfUsedSpaces();
        CAmbientVehicles::PossiblyRemoveVehicle(v);
        EXPECT_EQ(CPools::ms_pVehiclePool->GetNoOfUsedSpaces(), c.stays ? used : used - 1) << c.what;
        // When the vehicle was to go, PossiblyRemoveVehicle has deleted it already and the pointer
        // must not be used again.
        if (c.stays) {
            CWorld::Remove(v);
            delete v;
        }
    }

    CVehicle* seen = new CAutomobile(kTrafficCar, CREATOR_AMBIENT);
    seen->SetPosition(kTrafficPlayerAt + CVector(130.0f, 0.0f, 0.0f));
    CWorld::Add(seen);
    seen->m_pOwner = GetPedAsEntity(player_);
    camera_.seesAll = true;
    CAmbientVehicles::PossiblyRemoveVehicle(seen);
    EXPECT_NE(seen->m_vehicleFlags & CVehicle::kFlagFadingOut, 0) << "on screen it fades out";
    // The car is now 110 units from the player, inside the 125, but still 130 from the camera,
    // which has not moved. The fading stops, so the range is measured from the player.
    player_->SetPosition(kTrafficPlayerAt + CVector(20.0f, 0.0f, 0.0f));
    CAmbientVehicles::PossiblyRemoveVehicle(seen);
    EXPECT_EQ(seen->m_vehicleFlags & CVehicle::kFlagFadingOut, 0) << "back within range it stops fading";
}

TEST_F(AmbientTraffic, StuckCarsShortenTheRangeOfOffScreenDrivenCars) {
    std::vector<CVehicle*> stuck;
    for (int i = 0; i < 2; ++i) {
        CVehicle* v = new CAutomobile(kTrafficCar, CREATOR_SCRIPT);
        v->SetPosition(kTrafficPlayerAt + CVector(10.0f * static_cast<float>(i), 10.0f, 0.0f));
        v->SetStatus(VEHSTATUS_ON_RAILS);
        CWorld::Add(v);
        // Six seconds without a reason to stop, together with the on-rails status, makes the car
        // count as stuck, as the assertion below confirms.
        v->m_autoPilot.m_nTimeOfLastReasonToStop = CTimer::m_snTimeInMilliseconds - 6000;
        stuck.push_back(v);
    }
    ASSERT_EQ(CCarCtrl::GetNumberOfCarsStuck(), 2);
    CVehicle* far = new CAutomobile(kTrafficCar, CREATOR_AMBIENT);
    // Fifty units is well inside the usual 125, so its removal can only come from the shortened
    // range.
    far->SetPosition(kTrafficPlayerAt + CVector(0.0f, -50.0f, 0.0f));
    CWorld::Add(far);
    far->m_pOwner = GetPedAsEntity(player_);
    CAmbientVehicles::PossiblyRemoveVehicle(far);
    ASSERT_EQ(Vehicles().size(), 3u) << "without its flag word 6 the car keeps the full range";
    far->SetFlag(6, true);
    CAmbientVehicles::PossiblyRemoveVehicle(far);
    EXPECT_EQ(Vehicles().size(), 2u);
}

// The square's trigger carries traffic numbers of its own: while the player
// stands in it they replace the town's, quieter and without police; outside
// it, or in another area, it has no say.
TEST_F(AmbientTraffic, TheSquaresOwnNumbersHoldWhileThePlayerStandsInIt) {
    CAreaAmbientVehicleInfo::Init();
    DATManager::LoadDat("town.dat", 0);
    DATManager::InitAfterLoad();
    const CVector square(-90.5f, -384.0f, 0.5f), street(-20.0f, -387.5f, 0.5f);
    // Needs one entry for each of the periods the loop runs through.
    const int totals[] = {3, 3, 2, 1};
    for (int period = 0; period < CAmbientVehicles::kNumPeriods; ++period) {
        SCOPED_TRACE(period);
        CAmbientVehicleInfo info;
        ASSERT_TRUE(GameTrafficPopulation().TriggerVehicleNumbers(square, 0, period, info));
        EXPECT_EQ(info.m_nTotal, totals[period]);
        EXPECT_EQ(info.GetNumOfType(VehicleListEnum::POLICECAR), 0);
        EXPECT_FALSE(GameTrafficPopulation().TriggerVehicleNumbers(street, 0, period, info));
        // The same point that was accepted above, asked for in another area.
        EXPECT_FALSE(GameTrafficPopulation().TriggerVehicleNumbers(square, 36, period, info));
    }

    population_.gameTriggers = true;
    // Numbers set through Override would otherwise hide both the trigger's and the area's.
    CAmbientVehicles::DisableOverride();
    CAmbientVehicles::UpdateCurrentVehicleInfo(square);
    EXPECT_EQ(CAmbientVehicles::GetCurrentInfo().m_nTotal, 3);
    EXPECT_EQ(CAmbientVehicles::GetCurrentInfo().GetNumOfType(VehicleListEnum::CAR), 2);
    CAmbientVehicles::UpdateCurrentVehicleInfo(street);
    // Compared with the area's own table and not a fixed number, so a change to the town's data
    // does not break the check.
    EXPECT_EQ(CAmbientVehicles::GetCurrentInfo().m_nTotal, CAmbientVehicles::GetAreaNumbers(0).periods[0].m_nTotal);
}

TEST_F(AmbientTraffic, APointInARotatedBox) {
    CMatrix m;
    // A quarter turn makes ahead point to -x. The first point lies (-3, 0.5) from the centre, so
    // it is 3 ahead and 0.5 to the side, inside the box's 4 and 1; its height of 30 is ignored.
    // The second point lies 3 behind, where the box starts at 0, and shows that both outputs may
    // be null.
    m.SetRotateZ(3.14159265f / 2.0f);  // facing west
    m.pos = CVector(10.0f, 5.0f, 0.0f);
    const CVector lo(-1.0f, 0.0f, 0.0f), hi(1.0f, 4.0f, 0.0f);
    float side = 0.0f, ahead = 0.0f;
    EXPECT_TRUE(CCarCtrl::IsPointInBox2D(CVector(7.0f, 5.5f, 30.0f), lo, hi, m, &side, &ahead));
    EXPECT_NEAR(ahead, 3.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(side), 0.5f, 1e-4f);
    EXPECT_FALSE(CCarCtrl::IsPointInBox2D(CVector(13.0f, 5.0f, 0.0f), lo, hi, m, nullptr, nullptr));
}

}  // namespace

namespace {

// A generator on the main street's kerb ahead of the player, the wanted
// numbers allowing traffic.
class CarGenerators : public AmbientTraffic {
protected:
    void SetUp() override {
        AmbientTraffic::SetUp();
        if (HasFatalFailure()) return;
        // Empties the table, so the first generator a test creates gets index 0.
        CTheCarGenerators::Init();
        Wanted(3, 3, 0, 0);
        camera_.seesAll = true;
    }
    void TearDown() override {
        CTheCarGenerators::Init();
        AmbientTraffic::TearDown();
    }
    // Four frames: every generator is visited once.
    static void Visit() {
        // One Update covers a share of the table, so a single call could pass over the generator
        // being tested.
        for (int i = 0; i < 4; ++i) CTheCarGenerators::Update();
    }
    // Twenty units east of the player and 3.3 to the north.
    static constexpr float kSpotX = -42.5f, kSpotY = -384.2f;
};

TEST_F(CarGenerators, DelaysBetweenVehiclesAndTheTableLimit) {
    const int g = CTheCarGenerators::CreateCarGenerator(kSpotX, kSpotY, 2.0f, 90.0f, kTrafficCar, -1, -1, false, false,
                                                        false, 0, 0, false);
    ASSERT_EQ(g, 0);
    const uint32_t start = CTimer::m_snTimeInMilliseconds;
    Visit();
    EXPECT_TRUE(Vehicles().empty()) << "equal delays: 4000 ms first";
    CTimer::m_snTimeInMilliseconds = start + 4000;
    Visit();
    ASSERT_EQ(Vehicles().size(), 1u);
    CVehicle* parked = Vehicles()[0];
    EXPECT_EQ(parked->m_createdBy, CREATOR_CAR_GENERATOR);
    EXPECT_EQ(parked->GetStatus(), VEHSTATUS_ON_RAILS);
    EXPECT_NEAR(parked->GetPosition().x, kSpotX, 0.01f);

    // Driven away by the player: the next one no sooner than a minute on.
    parked->SetStatus(VEHSTATUS_PLAYER);
    Visit();
    // Making the car at start + 4000 had already moved the next time on to start + 8000, and
    // finding it driven by the player adds the longer delay on top.
    EXPECT_EQ(CTheCarGenerators::Get(g)->m_nNextGenTime, start + 8000 + CTheCarGenerators::kDrivenAwayDelayMs);

    // Negative or non-vehicle models make none; the 51st is refused.
    EXPECT_EQ(CTheCarGenerators::CreateCarGenerator(0, 0, 0, 0, -5, -1, -1, false, false, false, 0, 0, false), -1);
    EXPECT_EQ(CTheCarGenerators::CreateCarGenerator(0, 0, 0, 0, 7, -1, -1, false, false, false, 0, 0, false), -1);
    // Starts at 1 because the first generator still holds slot 0. That the next index is 1 also
    // shows that the two refused calls used up no slot.
    for (int i = 1; i < CTheCarGenerators::kMaxGenerators; ++i)
        EXPECT_EQ(CTheCarGenerators::CreateCarGenerator(0, 0, 0, 0, kTrafficCar, -1, -1, false, false, false, 0, 0, false), i);
    EXPECT_EQ(CTheCarGenerators::CreateCarGenerator(0, 0, 0, 0, kTrafficCar, -1, -1, false, false, false, 0, 0, false), -1);
    EXPECT_EQ(CTheCarGenerators::m_iNumOfCarGenerators, CTheCarGenerators::kMaxGenerators);
}

TEST_F(CarGenerators, OutsideTheMainMapOrBlockedNothingIsMade) {
    CTheCarGenerators::CreateCarGenerator(kSpotX, kSpotY, 2.0f, 90.0f, kTrafficCar, -1, -1, false, false, false, 0, 0,
                                          false);
    CTimer::m_snTimeInMilliseconds += 4000;
    CGameState::currArea = 36;
    Visit();
    EXPECT_TRUE(Vehicles().empty());
    CGameState::currArea = 0;

    // A car standing on the spot pushes the next try 4000 ms on.
    CVehicle* blocker = new CAutomobile(kTrafficCar, CREATOR_SCRIPT);
    blocker->SetPosition(CVector(kSpotX, kSpotY, 0.2f));
    // The blocker has to be in the world to be found standing on the spot.
    CWorld::Add(blocker);
    const uint32_t due = CTheCarGenerators::Get(0)->m_nNextGenTime;
    Visit();
    // The one vehicle is the blocker itself.
    EXPECT_EQ(Vehicles().size(), 1u);
    EXPECT_EQ(CTheCarGenerators::Get(0)->m_nNextGenTime, due + CTheCarGenerators::kBlockedDelayMs);
}

// Once the traffic's delay after a restart has run out, the generators
// make their vehicles at once for twenty frames, whatever their next time:
// a parked bike lies on its side unless it is to stand, when it leans a
// little on its stand.
TEST_F(CarGenerators, AfterARestartTheyMakeAtOnceAndBikesLieOrStand) {
    const int lying = CTheCarGenerators::CreateCarGenerator(kSpotX, kSpotY, 2.0f, 0.0f, kTrafficBike, -1, -1, false,
                                                            false, false, 20000, 30000, false);
    const int standing = CTheCarGenerators::CreateCarGenerator(kSpotX + 8.0f, kSpotY, 2.0f, 0.0f, kTrafficBike, -1, -1,
                                                               false, false, false, 20000, 30000, true);
    ASSERT_EQ(lying, 0);
    ASSERT_EQ(standing, 1);
    CAmbientVehicles::OnRestart();
    // Nothing is wanted while the delay runs down, so these updates add no ambient traffic to the
    // vehicles counted below.
    Wanted(0, 0, 0, 0);
    while (CAmbientVehicles::GetGenerationDelay() > 0) CAmbientVehicles::Update();
    EXPECT_EQ(CTheCarGenerators::m_GenerateEvenIfCloseCounter, 20);
    Wanted(3, 0, 3, 0);
    Visit();
    ASSERT_EQ(Vehicles().size(), 2u) << "made long before their next time";
    for (CVehicle* bike : Vehicles()) {
        ASSERT_TRUE(bike->IsBike());
        // The two spots are eight units apart, so half a unit is enough to tell which generator a
        // bike came from.
        const bool stands = std::fabs(bike->GetPosition().x - (kSpotX + 8.0f)) < 0.5f;
        // The up vector's z is the cosine of the lean: between 0.98 and 0.999 is roughly 3 to 11
        // degrees off upright, and below 0.05 is within about 3 degrees of flat.
        const float upZ = bike->GetUpVector().z;
        if (stands) {
            EXPECT_GT(upZ, 0.98f) << "the standing bike is upright";
            EXPECT_LT(upZ, 0.999f) << "leaning a little";
        } else {
            EXPECT_LT(std::fabs(upZ), 0.05f) << "the other lies on its side";
        }
    }
    // Four of the twenty frames went in Visit above, and these sixteen use up the rest.
    for (int i = 0; i < 16; ++i) CTheCarGenerators::Update();
    EXPECT_EQ(CTheCarGenerators::m_GenerateEvenIfCloseCounter, 0) << "for twenty frames only";
}

}  // namespace
