// The town's traffic by day, the player on the main street's pavement by
// the middle crossing: with cars wanted and the game's population answering for
// their drivers, the traffic makes its cars on the roads ahead of the
// camera, each fading in from nearly clear, and they drive the streets with
// the disc's townsfolk at the wheel. The picture shows such a car on the
// street, its driver in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionController.h"
#include "game/actiontree/tracks/AnimationTrack.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimTrack.h"
#include "game/peds/Ped.h"
#include "game/ai/MoveObjectives.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/anim/AnimationManager.h"
#include "game/core/AiPaths.h"
#include "game/core/Pools.h"
#include "game/flow/TrafficPopulationAnswers.h"
#include "game/peds/Population.h"
#include "game/peds/SpawnManager.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/core/ModelIndices.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/CarGenerators.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/StopSignManager.h"
#include "game/vehicles/TrafficPopulation.h"
#include "game/vehicles/VehicleListEnum.h"
#include "game/world/World.h"
#include "support/EngineHeard.h"
#include "support/TestVehicle.h"
#include "support/TownRoutes.h"
#include "SampleMissionScripts.h"
#include "TownSoundStage.h"
#include "TownSquareView.h"

namespace {

// On the main street's south pavement by the middle crossing, looking east
// down the street: the circle ahead of him meets the street where the
// blocks streamed round him still hold its ground.
const CVector kTrafficWatcher(5.0f, -396.5f, 0.2f);
const CVector kTrafficEye(-1.0f, -395.0f, 4.0f);
const CVector kTrafficAt(40.0f, -389.0f, 0.0f);

// The game's answers, but with room for the drivers however full the
// square's crowd has made the ped pool.
class SceneTrafficPopulation : public ITrafficPopulation {
public:
    bool StopPedProduction() const override { return false; }
    bool RoomForAnotherAmbientPed() const override { return true; }
    int EvaluateAmbientVehicleModelRequest(int model) override {
        return Game().EvaluateAmbientVehicleModelRequest(model);
    }
    int RandomDriverModel(int type, bool female) override { return Game().RandomDriverModel(type, female); }
    CEntity* CreatePedForBike(const CVector& at, int bike) override { return Game().CreatePedForBike(at, bike); }
    CEntity* RequestPedForVehicle(int type, int model) override { return Game().RequestPedForVehicle(type, model); }
    void SetAsleep(CEntity* ped) override { Game().SetAsleep(ped); }
    void WarpPedToVehicle(CEntity* ped, CVehicle* vehicle) override { Game().WarpPedToVehicle(ped, vehicle); }
    bool IsInVehicle(const CEntity* ped) const override { return Game().IsInVehicle(ped); }
    bool InCloseCombatWithPlayer(CEntity* ped) const override { return Game().InCloseCombatWithPlayer(ped); }
    bool PlayerIsMostWanted() const override { return Game().PlayerIsMostWanted(); }
    float CreationRange() const override { return Game().CreationRange(); }
    bool PedIsVisible(const CVector& at) const override { return Game().PedIsVisible(at); }

private:
    static ITrafficPopulation& Game() { return GameTrafficPopulation(); }
};

class TownTraffic : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        ASSERT_TRUE(CVehicleModelInfo::LoadVehicleColours());
        StopSignManager::Init();
        SetAiPaths(&m_routes);
        CSpawnManager::Initialise();
        CTheCarGenerators::Init();
        PutPlayerOnTheSquare(kTrafficWatcher, 4242, kTrafficEye, kTrafficAt);
        sample_disc::StartMissionScripts();
        // Cars only, four more than the counts scenes before this one left,
        // made from the first frame on; the game's population gives their
        // drivers.
        CAmbientVehicles::Initialise();
        CAmbientVehicles::SetGenerationDelay(0);
        const int wanted[] = {CAmbientVehicles::GetNumAmbientVehicles() + 4,
                              CAmbientVehicles::GetNumOfList(VehicleListEnum::CAR) + 4, 0, 0};
        CAmbientVehicles::Override(wanted);
        SetTrafficPopulation(&m_population);
    }
    void TearDown() override {
        CPopulation::DisableOverride();
        SetTrafficPopulation(nullptr);
        HoldTrafficOff(true);
        sample_disc::EndMissionScripts();
        for (CVehicle* v : Traffic()) {
            v->m_seatList.RemoveDriver();
            CWorld::Remove(v);
            delete v;
        }
        CTheCarGenerators::Init();
        CSpawnManager::Shutdown();
        SetAiPaths(nullptr);
        StopSignManager::Shutdown();
        EndTown();
        CAmbientVehicles::ReInitialise();
    }

    // One game frame of 33 ms in the order the game's step runs them; the
    // player stands where he was put.
    void Frame() {
        m_player->SetPosition(m_watcher);
        m_player->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        ScriptManager::Update();
        CPopulation::Update(true);
        CAmbientVehicles::Update();
        CSpawnManager::Update();
        CWorld::Process();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        CStreaming::Update();
        CStreaming::LoadAllRequestedModels(false);
    }

    // The traffic's vehicles now in the world.
    static std::vector<CVehicle*> Traffic() {
        std::vector<CVehicle*> found;
        for (int i = 0; i < CPools::ms_pVehiclePool->GetSize(); ++i) {
            CVehicle* v = CPools::ms_pVehiclePool->GetSlot(i);
            if (v != nullptr && v->m_createdBy == CREATOR_AMBIENT) found.push_back(v);
        }
        return found;
    }

    // The main street's link from x 62.5 to x 37.5, and a police bike the
    // traffic makes on it 30% of the way west, the constable riding it
    // (he streams in first). Nothing else of the traffic is made.
    struct StreetBike {
        CPathNode* east = nullptr;
        CPathNode* west = nullptr;
        CVector at;
        CVehicle* bike = nullptr;
    };
    StreetBike MakePoliceBikeOnTheMainStreet() {
        SetTrafficPopulation(nullptr);
        SetTrafficPopulation(&GameTrafficPopulation());
        const int none[] = {0, 0, 0, 0};
        CAmbientVehicles::Override(none);
        StreetBike made;
        CPathFind& paths = CPathFind::getInstance();
        made.east = paths.FindNodeClosestToCoors(nullptr, CVector(62.5f, -387.5f, 0.0f), 0, 5.0f, false, false,
                                                 false, false);
        if (made.east == nullptr) return made;
        for (int i = 0; i < made.east->GetNumLinks(); ++i) {
            CPathNode* n = made.east->GetNthAdjacentNode(i);
            if (n != nullptr && n->GetCoors().x < made.east->GetCoors().x - 10.0f) made.west = n;
        }
        if (made.west == nullptr) return made;
        made.at = made.east->GetCoors() + (made.west->GetCoors() - made.east->GetCoors()) * 0.3f;
        for (int frame = 0; frame < 300 && made.bike == nullptr; ++frame) {
            made.bike = CAmbientVehicles::GeneratePoliceVehicle(MI_BIKECOP, made.at, made.east, made.west, 0.3f);
            Frame();
        }
        return made;
    }

    TownRoutes m_routes;
    SceneTrafficPopulation m_population;
    CVector m_watcher = kTrafficWatcher;  // where the player is kept
};

TEST_F(TownTraffic, ACarFadesInAheadAndDrivesTheStreet) {
    struct Seen {
        CVector first;
        int firstAlpha = 0;
        int driver = -1;  // the model of the ped at its wheel
    };
    std::map<const CVehicle*, Seen> seen;
    // The town's car takes a woman at the wheel: the disc's townswoman.
    const int townswoman = CModelInfo::GetModelIndex("townswoman");
    ASSERT_GE(townswoman, 0);

    // Until a car of the traffic has faded in fully and driven a stretch of
    // the street.
    const CVector ahead = kTrafficAt - kTrafficEye;
    CVehicle* near = nullptr;
    std::vector<Seen> gone;  // cars the traffic has taken away again
    for (int frame = 0; frame < 900 && near == nullptr; ++frame) {
        Frame();
        const std::vector<CVehicle*> now = Traffic();
        for (auto it = seen.begin(); it != seen.end();) {
            if (std::find(now.begin(), now.end(), it->first) == now.end()) {
                gone.push_back(it->second);
                it = seen.erase(it);
            } else {
                ++it;
            }
        }
        for (CVehicle* v : now) {
            auto [it, made] = seen.try_emplace(v);
            if (made) {
                it->second.first = v->GetPosition();
                it->second.firstAlpha = CAmbientVehicles::GetVehicleAlpha(v);
            }
            if (const CEntity* owner = v->m_pOwner.Get()) it->second.driver = owner->m_nModelIndex;
            if (CAmbientVehicles::GetVehicleAlpha(v) == 255 && (v->GetPosition() - it->second.first).Magnitude2D() > 15.0f)
                near = v;
        }
    }
    for (const auto& [v, s] : seen) gone.push_back(s);
    ASSERT_FALSE(gone.empty()) << "the traffic made no car";
    for (const Seen& s : gone) {
        const CVector from = s.first - kTrafficWatcher;
        EXPECT_GT(from.x * ahead.x + from.y * ahead.y, 0.0f) << "made ahead of the camera";
        EXPECT_NEAR(from.Magnitude2D(), CAmbientVehicles::kCreationRadius, 25.0f) << "on the circle ahead";
        EXPECT_LT(s.firstAlpha, 64) << "it starts nearly clear";
        EXPECT_EQ(s.driver, townswoman) << "with a townswoman driving";
    }
    ASSERT_NE(near, nullptr) << "no car faded in and drove";
    EXPECT_GT(near->GetUpVector().z, 0.95f) << "on its wheels";

    // The camera beside the street a little behind the car.
    const CVector car = near->GetPosition();
    const CVector forward = near->GetForwardVector();
    Look(car - forward * 14.0f + near->GetRightVector() * 5.0f + CVector(0.0f, 0.0f, 3.0f), car);
    EXPECT_GT(PixelsOf({near}), 800) << "the car shows";
    ExpectStoredPicture("town-traffic");
}

// While the player rides, the town's script wants bikes and thins the
// walkers: with the game's own answers (no room made by the test), the
// traffic's bicycles and scooters come with townsfolk riding them.
TEST_F(TownTraffic, WithTheRidersNumbersTheTownsfolkRideItsBikes) {
    SetTrafficPopulation(nullptr);
    SetTrafficPopulation(&GameTrafficPopulation());
    const int folk[13] = {16, 10};
    CPopulation::Override(folk);
    const int wanted[] = {CAmbientVehicles::GetNumAmbientVehicles() + 4, 0,
                          CAmbientVehicles::GetNumOfList(VehicleListEnum::BIKE) + 4, 0};
    CAmbientVehicles::Override(wanted);
    const int prefect = CModelInfo::GetModelIndex("prefect");
    ASSERT_GE(prefect, 0);

    CVehicle* ridden = nullptr;
    for (int frame = 0; frame < 900 && ridden == nullptr; ++frame) {
        Frame();
        for (CVehicle* v : Traffic()) {
            EXPECT_TRUE(v->IsBike()) << "no car is wanted";
            const CEntity* rider = v->m_pOwner.Get();
            if (v->IsBike() && rider != nullptr && rider->m_nModelIndex == prefect) ridden = v;
        }
    }
    ASSERT_NE(ridden, nullptr) << "no bike came with a rider";
    EXPECT_LE(CPopulation::GetPedTypeTotal(), folk[0]) << "the riders count among the townsfolk";

    // Each rider sits his bike on its riding node: on a bicycle he pedals,
    // on a scooter his feet stay level.
    for (int frame = 0; frame < 10; ++frame) Frame();
    int riders = 0;
    for (CVehicle* v : Traffic()) {
        auto* rider = dynamic_cast<CPed*>(v->m_pOwner.Get());
        if (rider == nullptr || rider->GetMyVehicle() != v) continue;
        ++riders;
        const bool motor = v->GetVehicleClass() == 3 || v->GetVehicleClass() == 8;
        EXPECT_TRUE(rider->GetActionController()->IsPlaying("Vehicles_Ride", true, true))
            << "the rider of model " << v->m_nModelIndex << " plays no ride node";
        AM_RenObj* body = rider->m_pAnimInstance;
        ASSERT_NE(body, nullptr);
        const AM_AnimTrack* track = body->GetAnimTrack(0);
        ASSERT_NE(track, nullptr) << "the rider plays nothing";
        const AM_Hierarchy* hierarchy = body->m_pModel != nullptr ? body->m_pModel->m_pHierarchy : nullptr;
        const int wanted = AnimationTrack::GetAnimIDFromName(ActionTreeName(motor ? "CoastBike" : "RideBike"), hierarchy);
        ASSERT_GE(wanted, 0);
        EXPECT_EQ(track->GetAnimIndex(0), wanted)
            << "the rider of model " << v->m_nModelIndex << (motor ? " is not seated" : " does not pedal");
    }
    EXPECT_GT(riders, 0);
}

// By day the town's numbers want no police on foot, so the population keeps
// no constable streamed; the traffic's police car still comes, the
// constable streamed in for its wheel, and drives on with him in it.
TEST_F(TownTraffic, ByDayThePoliceCarComesWithTheConstableAtTheWheel) {
    ASSERT_GE(MI_POLICECAR, 0);
    ASSERT_GE(MI_TOCOP, 0) << "the disc has the constable";
    const int wanted[] = {CAmbientVehicles::GetNumAmbientVehicles() + 1, 0, 0,
                          CAmbientVehicles::GetNumOfList(VehicleListEnum::POLICECAR) + 1};
    CAmbientVehicles::Override(wanted);
    CTimer::m_snTimeInMilliseconds = std::max(CTimer::m_snTimeInMilliseconds, CAmbientVehicles::GetPoliceCarTime() + 1);
    CVehicle* police = nullptr;
    for (int frame = 0; frame < 600 && police == nullptr; ++frame) {
        Frame();
        for (CVehicle* v : Traffic())
            if (v->m_nModelIndex == MI_POLICECAR) police = v;
    }
    ASSERT_NE(police, nullptr) << "no police car came by day";
    const CEntity* driver = police->m_pOwner.Get();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->m_nModelIndex, MI_TOCOP) << "the constable drives it";
    EXPECT_EQ(police->m_seatList.GetOccupantEntity(0), driver) << "from the driver's seat";
    EXPECT_GT(CAmbientVehicles::GetPoliceCarTime(), CTimer::m_snTimeInMilliseconds) << "the next one waits";
    const CVector from = police->GetPosition();
    for (int frame = 0; frame < 90; ++frame) Frame();
    ASSERT_EQ(police->m_seatList.GetOccupantEntity(0), driver) << "he stays at the wheel";
    EXPECT_GT((police->GetPosition() - from).Magnitude2D(), 5.0f) << "and drives on";

    // The camera beside the street a little behind the car: the police car
    // on its way with the constable in it.
    const CVector car = police->GetPosition();
    Look(car - police->GetForwardVector() * 12.0f + police->GetRightVector() * 5.0f + CVector(0.0f, 0.0f, 3.0f), car);
    EXPECT_GT(PixelsOf({police}), 800) << "the police car shows";
    ExpectStoredPicture("town-police-car");
}

// A police bike the traffic makes on the main street east of the player,
// the constable riding it, rides west along its lane, past the player on
// the far pavement: it keeps to the lane (it neither makes for the kerb
// nor stands), and its engine rises as it nears and falls as it goes.
TEST_F(TownTraffic, ThePoliceBikesEngineRisesAndFallsAsItPasses) {
    ASSERT_GE(MI_BIKECOP, 0);
    ASSERT_GE(MI_TOCOP, 0) << "the disc has the constable";
    Look(kTrafficWatcher + CVector(0.0f, 0.0f, 3.0f), CVector(40.0f, -387.0f, 0.0f));
    const StreetBike made = MakePoliceBikeOnTheMainStreet();
    ASSERT_NE(made.west, nullptr) << "the main street's link is missing";
    ASSERT_NE(made.bike, nullptr) << "no police bike was made";
    CVehicle* bike = made.bike;
    const CVector at = made.at;
    // Its westbound lane lies 0.75 m north of the centre line.
    const float lane = made.east->GetCoors().y + 0.75f;
    const CEntity* rider = bike->m_pOwner.Get();
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->m_nModelIndex, MI_TOCOP) << "the constable rides it";

    TownSoundStage sound;
    sound.Start();
    float drift = 0.0f;
    bool passed = false;
    std::string calls;
    for (int frame = 0; frame < 600 && !passed; ++frame) {
        Frame();
        sound.Frame();
        const std::vector<CVehicle*> now = Traffic();
        ASSERT_NE(std::find(now.begin(), now.end(), bike), now.end()) << "the bike was taken away at frame " << frame;
        const CVector p = bike->GetPosition();
        if (p.x > kTrafficWatcher.x && p.x < at.x - 5.0f) drift = std::max(drift, std::fabs(p.y - lane));
        if (frame % 50 != 49) continue;
        calls.clear();
        for (const std::string& c : sound.Calls("Car")) calls += c + "\n";
        for (const std::vector<int>& heard : engineheard::HeardOfModel(calls, MI_BIKECOP))
            passed = passed || engineheard::RoseAndFell(heard, 200);
    }
    sound.Stop();
    EXPECT_LT(bike->GetPosition().x, kTrafficWatcher.x - 10.0f) << "the bike did not ride past him";
    EXPECT_LT(drift, 1.0f) << "it left its lane";
    EXPECT_TRUE(passed) << calls;
}

// A rider sent on to a place, as a script's vehicle move sends him (here
// back behind him), turns and rides there; then he rides about again.
TEST_F(TownTraffic, APoliceBikeSentOnRidesToThePlace) {
    const StreetBike made = MakePoliceBikeOnTheMainStreet();
    ASSERT_NE(made.west, nullptr) << "the main street's link is missing";
    ASSERT_NE(made.bike, nullptr) << "no police bike was made";
    CVehicle* bike = made.bike;
    const CVector at = made.at;
    CPed* rider = GetEntityAsPed(bike->m_pOwner.Get());
    ASSERT_NE(rider, nullptr);
    for (int frame = 0; frame < 30; ++frame) Frame();
    // Back the way he came, past where he was made.
    const CVector goal(at.x + 12.0f, at.y - 1.0f, at.z);
    auto* move = new MoveToPosObjective(rider, goal, 0.3f, 0.3f, false, false);
    move->m_fSpeed = 0.5f;
    rider->m_ObjectiveQueue.JumpQueue(move);
    bool arrived = false;
    for (int frame = 0; frame < 600 && !arrived; ++frame) {
        Frame();
        arrived = (bike->GetPosition() - goal).Magnitude2D() < 3.5f;
    }
    EXPECT_TRUE(arrived) << "he is at " << bike->GetPosition().x << ", " << bike->GetPosition().y;
    // There his errand is done, and he rides on about the town.
    for (int frame = 0; frame < 30; ++frame) Frame();
    const ::Objective* now = rider->m_ObjectiveQueue.GetCurrentObjective();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetKind(), kObjectiveWander);
}

}  // namespace
