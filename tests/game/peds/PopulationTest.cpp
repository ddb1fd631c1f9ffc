// The ambient population: which type comes next, the ranges, the room for
// another ped, generation on the pavement, fading and removal, door
// followers and the swap of distant objects for dummies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "formats/PedPopFile.h"
#include "game/ai/AttackObjectives.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/PointsOfInterest.h"
#include "game/core/Pools.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/Ped.h"
#include "game/peds/PedManager.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/SpawnManager.h"
#include "game/peds/SpawnerTypes.h"
#include "game/peds/Population.h"
#include "game/peds/AreaPopulationInfo.h"
#include "game/peds/population/PopulationBuffers.h"
#include "game/physics/Object.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/Weapon.h"
#include "game/tuning/ObjectButes.h"
#include "game/ai/Objective.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/Dummy.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "game/world/WorldDataFixture.h"
#include "game/world/WorldQueryFixture.h"
#include "host/Disc.h"
#include "support/ModelInfoTestSupport.h"
#include "support/PropModelTestSupport.h"
#include "support/PathGraphs.h"
#include "support/ServiceDoubles.h"
#include "writers/formats/GridsWriter.h"
#include "support/StageHooks.h"
#include "support/StandIns.h"
#include "support/StreamingRecords.h"
#include "support/WorldTestSupport.h"

namespace {

// These indices, and those the tests add later, must stay below the 3000 streaming records the
// suite starts, because PedModel writes to the record with the model's own index.
enum : int {
    kNerdModel = 2301,
    kJockModel = 2302,
    kCopModel = 2303,
    kGreengrocerModel = 2304,
    kLassModel = 2305,
    kCrateModel = 2310,
    kVanModel = 2311,
};

// Outdoor ranges 0-5: visible cull, visible spawn min and max, hidden cull,
// hidden spawn min and max.
const float kOutdoor[CPopulation::kNumRanges] = {60.0f, 30.0f, 50.0f, 40.0f, 15.0f, 35.0f};
// In the same order as kOutdoor. Interiors use these as they are, whatever the speed of the
// player's vehicle.
const float kInterior[CPopulation::kNumRanges] = {20.0f, 8.0f, 15.0f, 15.0f, 4.0f, 12.0f};

// The camera looking along +y from where a test puts it (the origin at
// first): it sees the spheres ahead of it within its range; the covered
// service answers the rest.
class AheadCamera final : public standins::CameraViewDouble {
public:
    const CVector& Position() const override { return m_position; }
    const CVector& Forward() const override { return m_forward; }
    // The near edge of the sphere must be within range and its centre no more than a radius behind
    // the camera. With radius 10, a point 50 behind gives -50 > -10, which fails, so it is hidden.
    // There is no side limit: a point straight to the left still counts as seen.
    bool IsSphereVisible(const CVector& centre, float radius) const override {
        const CVector to = centre - Position();
        return to.Magnitude() - radius < m_range && DotProduct(to, Forward()) > -radius;
    }
    CVector m_position{0.0f, 0.0f, 0.0f};
    CVector m_forward{0.0f, 1.0f, 0.0f};
};

// No walkable meshes here: the pavement alone says where peds stand.
class PavementOnly final : public NavigationDouble {
public:
    // Accepts each point, so a spawn is not turned down for want of a mesh and the pavement graph
    // and ranges decide.
    bool PointOnWalkableMesh(const CVector&, bool) override { return true; }
};

// Gives each test four loaded ped models, known ranges, a camera it can steer and a player at the
// origin. The population keeps its state in statics, so whatever a test changes there has to be
// put back by SetUp or TearDown. Tests usually set the wanted numbers first, then place peds or
// run updates, and count the result in the ped pool.
class PopulationTest : public WorldDataTest {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CTempColModels::Initialise();
        StartStreamingRecords(3000);
    }

    void SetUp() override {
        // Saved because generation draws from this global seed and one test reseeds it; TearDown
        // puts it back for the suites that follow.
        seed_ = base::sRandomSeed;
        CTimer::m_snTimeInMilliseconds = 1000;
        CTimer::m_FrameCounter = 0;
        pavementOnly_.emplace();
        CModelInfo::Initialise();
        InitModelIndices();
        // The models go in before CPopulation::Initialise so that it can sort them by type. A test
        // that adds ped models afterwards calls InitPedTypeModelInfo to have them considered.
        PedModel(kNerdModel, "lanternkid", PedTypeEnum::NERD, false);
        PedModel(kJockModel, "hoopkid", PedTypeEnum::JOCK, false);
        PedModel(kCopModel, "beatwarden", PedTypeEnum::COP, false);
        PedModel(kGreengrocerModel, "greengrocer", PedTypeEnum::TOWNPERSON, true);
        CPopulation::Initialise();
        CPopulation::SetRanges(kOutdoor, kInterior, 3.0f, 4);
        CGameState::currArea = 0;
        // The service in place is remembered before the test's camera replaces it. Taken
        // afterwards, the camera would have itself as its inner service and TearDown would have
        // nothing to go back to.
        camera_.m_inner = &CameraService();
        camera_.m_range = 1000.0f;
        camera_.m_position = CVector(0.0f, 0.0f, 0.0f);
        camera_.m_forward = CVector(0.0f, 1.0f, 0.0f);
        SetCameraService(&camera_);
        CameraService().SetScreenFade(0.0f, 0);
        // A plain ped does as the player: its type and its place at controller 0 are what mark it.
        // It is not added to the world, so TearDown deletes it without removing it first.
        player_ = new CPed();
        player_->m_nPedType = PedTypeEnum::PLAYER1;
        player_->SetPosition(CVector(0.0f, 0.0f, 0.0f));
        g_Controller0Ped = player_;
        path_fixture::Empty();
    }

    void TearDown() override {
        auto* pool = CPools::ms_pPedPool;
        // Sweeps the whole pool, so peds made by generation go too, not just those a test holds
        // pointers to. The player is passed over because it is not in the world and is deleted on
        // its own below.
        for (int i = pool->GetSize() - 1; i >= 0; --i) {
            CPed* ped = pool->GetSlot(i);
            if (ped == nullptr || ped == player_) continue;
            CWorld::Remove(ped);
            delete ped;
        }
        // The player lets go of its vehicle before it is deleted, and the vehicles go after it, so
        // neither deletion meets a pointer to something already gone.
        player_->m_pMyVehicle = nullptr;
        delete player_;
        g_Controller0Ped = nullptr;
        for (CVehicle* v : rides_) delete v;
        rides_.clear();
        CPopulation::DisableOverride();
        CPopulation::ClearPOIGroups();
        SetPointsOfInterest(nullptr);
        for (int a = 0; a < CPopulation::kNumAreas; ++a) {
            // The trigger lists and numbers belong to static area records. Left filled, they would
            // give the next test a crowd or a turf it did not ask for.
            CPopulation::GetAreaInfo(a)->ClearTriggers();
            CPopulation::GetAreaInfo(a)->m_Info = CAreaPopulationInfo();
        }
        CameraService().SetScreenFade(0.0f, 0);
        SetCameraService(camera_.m_inner);
        path_fixture::Empty();
        CModelInfo::Initialise();
        InitModelIndices();
        base::sRandomSeed = seed_;
        WorldDataTest::TearDown();
        // A mounted world installs the stages' services; the next test sees
        // none.
        pavementOnly_.reset();
        stage_hooks::Remove();
    }

    static void PedModel(int index, const char* name, int type, bool female) {
        CPedModelInfo* mi = CModelInfo::AddPedModel(index, name, false);
        mi->m_pedType = type;
        mi->m_areaFlag = female ? 1 : 0;
        mi->m_uniqueness = mi->m_uniquenessLoaded = 0;
        // The range of ped models grows to take in each new index. A first index of -1 means the
        // range is still unset, so the first model added becomes its lower end.
        if (MI_FIRSTPED == -1 || index < MI_FIRSTPED) MI_FIRSTPED = index;
        if (index > MI_LASTPED) MI_LASTPED = index;
        // Marked as loaded by hand, since nothing is read from a disc here. A model left unloaded
        // would hold generation back.
        CStreaming::ms_aStreamingInfo[index].m_status = STREAMSTATE_LOADED;
    }

    // The numbers of area 0, period 0: a total and (type, number) pairs.
    static void Numbers(int total, std::initializer_list<std::pair<int, int>> types, int area = 0) {
        // The record is cleared first, so types not named want nobody. The total is kept apart
        // from the sum of the numbers, which lets a case give a total of 4 with only 2 of a type.
        // The update at the end makes the new numbers count at once.
        CPopulationInfo& info = CPopulation::GetAreaInfo(area)->m_Info.m_aInfo[0];
        info = CPopulationInfo();
        info.m_nTotal = total;
        for (const auto& [type, n] : types) info.SetNumOfType(type, n);
        CPopulation::UpdateCurrentPopulationInfo(CVector(0.0f, 0.0f, 0.0f));
    }

    // Bypasses CPopulation::AddPed, so a test can put a ped where the ranges would refuse it and
    // no fade-in is started. The 1 is the creator value that marks an ambient ped; script peds in
    // these tests have 2.
    CPed* Ambient(int model, const CVector& at) {
        auto* ped = new CCivilianPed(static_cast<unsigned int>(model), 1, false);
        ped->SetPosition(at);
        CWorld::Add(ped);
        return ped;
    }

    // Counts by creator, which leaves out the player and peds made for a script.
    static int AmbientCount() {
        int n = 0;
        auto* pool = CPools::ms_pPedPool;
        for (int i = 0; i < pool->GetSize(); ++i)
            if (const CPed* ped = pool->GetSlot(i); ped != nullptr && ped->m_nCreatedBy == 1) ++n;
        return n;
    }

    // Compares addresses without reading through the pointer, so it may be asked about a ped that
    // has been deleted. A new ped in the same slot would have the same address and make the answer
    // true.
    static bool Alive(const CPed* ped) {
        auto* pool = CPools::ms_pPedPool;
        for (int i = 0; i < pool->GetSize(); ++i)
            if (pool->GetSlot(i) == ped) return true;
        return false;
    }

    // A ring of pavement around the origin at the radius, its nodes linked
    // in order.
    static void PavementRing(float radius, int nodes) {
        std::vector<CVector> points;
        std::vector<std::pair<int, int>> links;
        for (int i = 0; i < nodes; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(nodes);
            points.emplace_back(radius * std::cos(a), radius * std::sin(a), 0.0f);
            // The modulo links the last node back to the first, closing the ring: with 24 nodes,
            // node 23 leads to node 0.
            links.emplace_back(i, (i + 1) % nodes);
        }
        formats::GridsGraph pavement = path_fixture::Graph(points, links);
        // Room for a crowd on every link: the density test is not what these tests are about.
        for (formats::GridsNode& node : pavement.nodes) node.density = 15;
        ASSERT_TRUE(path_fixture::Load(path_fixture::Grids({}, pavement)));
    }

    int32_t seed_ = 0;
    std::optional<PavementOnly> pavementOnly_;
    AheadCamera camera_;
    CPed* player_ = nullptr;
    // Vehicles made by a test, deleted in TearDown after the player. One that was added to the
    // world must be removed from it before the test ends.
    std::vector<CVehicle*> rides_;
};

TEST_F(PopulationTest, TheDrawFollowsDeficitsAndSkipsDisabledExcludedAndEmbargoedTypes) {
    struct Case {
        const char* what;
        int total, nerds, cops;  // the numbers
        int liveNerds;
        bool nerdsDisabled;
        int exclude;
        bool embargo;
        int expected;
    };
    const Case cases[] = {
        {"a deficit is drawn", 2, 2, 0, 0, false, CPopulation::kNoType, false, PedTypeEnum::NERD},
        {"a type at its number is not", 4, 2, 0, 2, false, CPopulation::kNoType, false, -1},
        {"a type kept out of the area never is", 2, 0, 0, 0, false, CPopulation::kNoType, false, -1},
        {"a disabled type never is", 2, 2, 0, 0, true, CPopulation::kNoType, false, -1},
        {"the excluded type is passed over", 2, 2, 0, 0, false, PedTypeEnum::NERD, false, -1},
        {"a warden after the embargo", 2, 0, 2, 0, false, CPopulation::kNoType, false, PedTypeEnum::COP},
        {"no warden during it", 2, 0, 2, 0, false, CPopulation::kNoType, true, -1},
    };
    // A type can be drawn while fewer of it live than its number asks. The live count is raised by
    // hand without making peds and lowered again after the case, so that the next case starts from
    // zero. Each case draws 20 times because the choice is random.
    for (const Case& c : cases) {
        Numbers(c.total, {{PedTypeEnum::NERD, c.nerds}, {PedTypeEnum::COP, c.cops}});
        for (int i = 0; i < c.liveNerds; ++i) CPopulation::IncAmbientPopulation(kNerdModel);
        CPopulation::DisablePedType(PedTypeEnum::NERD, c.nerdsDisabled);
        // An end one millisecond ahead is still in the future, so the embargo holds for the whole
        // case; an end of 0 is long past.
        CPopulation::ms_nPoliceEmbargoEnd = c.embargo ? CTimer::m_snTimeInMilliseconds + 1 : 0;
        for (int draw = 0; draw < 20; ++draw)
            EXPECT_EQ(CPopulation::GetPedTypeIdOfPedToCreate(CVector(0.0f, 0.0f, 0.0f), c.exclude), c.expected)
                << c.what;
        for (int i = 0; i < c.liveNerds; ++i) CPopulation::DecAmbientPopulation(kNerdModel);
        CPopulation::ClearDisablePedTypes();
    }
    // The increments and decrements must have cancelled out, or the draws below would start from a
    // false crowd.
    EXPECT_EQ(CPopulation::GetPedTypeTotal(), 0);

    // With two deficits a draw that lands on the excluded type goes on to
    // the next.
    Numbers(6, {{PedTypeEnum::NERD, 3}, {PedTypeEnum::JOCK, 3}});
    for (int draw = 0; draw < 20; ++draw)
        EXPECT_EQ(CPopulation::GetPedTypeIdOfPedToCreate(CVector(0.0f, 0.0f, 0.0f), PedTypeEnum::NERD),
                  PedTypeEnum::JOCK);

    // An override holds over the area's numbers until it is removed.
    const int jocksOnly[13] = {4, 0, 0, 4};
    // The array is a total followed by twelve numbers by type, the same layout as a line of the
    // population file. Entry 3 is therefore the jocks' number: four wanted of a total of four.
    CPopulation::Override(jocksOnly);
    CPopulation::UpdateCurrentPopulationInfo(CVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(CPopulation::GetPedTypeIdOfPedToCreate(CVector(0.0f, 0.0f, 0.0f), CPopulation::kNoType),
              PedTypeEnum::JOCK);
    CPopulation::DisableOverride();

    // One that wants nobody stops the crowd; removed, the area's numbers
    // answer again at once, before the population's next update.
    const int nobody[13] = {0};
    CPopulation::Override(nobody);
    CPopulation::UpdateCurrentPopulationInfo(CVector(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(CPopulation::RoomForAnotherAmbientPed());
    CPopulation::DisableOverride();
    EXPECT_TRUE(CPopulation::RoomForAnotherAmbientPed());
}

TEST_F(PopulationTest, RangesWidenWithTheVehicleSpeedOutdoorsOnly) {
    struct Case {
        int area;
        float speed;  // units per step, along x
        float scale;
    };
    // The outdoor scale is 1 plus the speed, with the speed capped at 0.7. At 0.35 the visible
    // cull of 60 becomes 81, and at 2.5 it stops at 102, the same as for 0.7. The interior case
    // does not use its scale, as the plain interior ranges are expected.
    const Case cases[] = {{0, 0.0f, 1.0f}, {0, 0.35f, 1.35f}, {0, 0.7f, 1.7f}, {0, 2.5f, 1.7f}, {4, 0.7f, 0.0f}};
    rides_.push_back(new CAutomobile());
    player_->m_pMyVehicle = rides_.back();
    player_->m_bInVehicle = true;
    for (const Case& c : cases) {
        CGameState::currArea = c.area;
        // The vertical part of 0.5 must not count. With it, a speed of 0.35 would come out near
        // 0.61 and the ranges would be too wide.
        rides_.back()->m_vecMoveSpeed = CVector(c.speed, 0.0f, 0.5f);
        CPopulation::UpdatePopulationRange();
        for (int i = 0; i < CPopulation::kNumRanges; ++i) {
            const float expected = c.area == 0 ? kOutdoor[i] * c.scale : kInterior[i];
            EXPECT_FLOAT_EQ(CPopulation::GetRange(i), expected) << "area " << c.area << " speed " << c.speed;
        }
    }
}

TEST_F(PopulationTest, RoomFollowsTheNumbersOrTheCarnivalsSlots) {
    formats::DatTrigger carnival = NamedTrigger("AMB_CARNIVAL_AREA", 100.0f, 0.0f, 0.0f);
    formats::DatFile f;
    // The fair is a square round (100, 0), well away from the origin, so moving the player is
    // enough to switch between the two rules.
    f.groups.push_back(formats::DatTriggerGroup{Square(10.0f), {carnival}});
    Mount({{"fair.dat", formats::BuildDatText(f)}});
    ASSERT_EQ(Load("fair.dat"), "");
    ASSERT_NE(g_TriggerManager.GetTrigger("AMB_CARNIVAL_AREA"), nullptr);

    Numbers(2, {{PedTypeEnum::NERD, 2}});
    std::vector<CPed*> crowd;
    // Outside the fair: the numbers' total caps the ambient peds.
    EXPECT_TRUE(CPopulation::RoomForAnotherAmbientPed());
    crowd.push_back(Ambient(kNerdModel, CVector(5.0f, 5.0f, 0.0f)));
    crowd.push_back(Ambient(kNerdModel, CVector(6.0f, 5.0f, 0.0f)));
    EXPECT_FALSE(CPopulation::RoomForAnotherAmbientPed()) << "two of two";
    // Inside: the pool's slots alone, whatever the numbers say.
    player_->SetPosition(CVector(100.0f, 0.0f, 0.5f));
    // The numbers' two places are both taken at this point, so a yes can come only from the count
    // of free slots.
    EXPECT_TRUE(CPopulation::RoomForAnotherAmbientPed());
    while (CPools::ms_pPedPool->GetNoOfUsedSpaces() < 14) crowd.push_back(Ambient(kJockModel, CVector(95.0f, 0, 0)));
    EXPECT_FALSE(CPopulation::RoomForAnotherAmbientPed()) << "14 slots in use";
    Numbers(0, {});
    // Frees one slot, from 14 in use to 13. The total is 0 by now, so the answers that follow
    // differ by the player's place alone.
    CWorld::Remove(crowd.back());
    delete crowd.back();
    EXPECT_TRUE(CPopulation::RoomForAnotherAmbientPed()) << "a total of 0 does not count at the fair";
    player_->SetPosition(CVector(0.0f, 0.0f, 0.5f));
    EXPECT_FALSE(CPopulation::RoomForAnotherAmbientPed()) << "a total of 0 elsewhere";
}

TEST_F(PopulationTest, SpawnPointsKeepTheirDistancesByVisibilityAndFade) {
    CPopulation::UpdatePopulationRange();
    struct Case {
        int fade;
        CVector p;  // the camera stands at the origin looking along +y
        bool valid;
        const char* what;
    };
    // With the ranges unscaled: seen points need 30 to 60, so 20 and 65 fail and 40 passes; hidden
    // points need 15 to 40, so -10 and -45 fail and -20 passes. While a fade runs the minimum
    // drops to 15, half of 30, so 10 fails and 20 passes. Behind a covered screen a point 5 away
    // is fine, but 45 still exceeds the hidden cull of 40.
    const Case cases[] = {
        {0, {0.0f, 20.0f, 0.0f}, false, "seen and nearer than the visible minimum"},
        {0, {0.0f, 40.0f, 0.0f}, true, "seen, between the visible minimum and cull"},
        {0, {0.0f, 65.0f, 0.0f}, false, "seen beyond the visible cull"},
        {0, {0.0f, -10.0f, 0.0f}, false, "behind, nearer than the hidden minimum"},
        {0, {0.0f, -20.0f, 0.0f}, true, "behind, past the hidden minimum"},
        {0, {0.0f, -45.0f, 0.0f}, false, "behind, beyond the hidden cull"},
        {2, {0.0f, 10.0f, 0.0f}, false, "a fade runs: nothing within half the visible minimum"},
        {2, {0.0f, 20.0f, 0.0f}, true, "a fade runs: beyond it"},
        {1, {0.0f, 5.0f, 0.0f}, true, "covered: near is fine"},
        {1, {0.0f, 45.0f, 0.0f}, false, "covered: not beyond the hidden cull"},
    };
    for (const Case& c : cases) {
        CameraService().SetScreenFade(0.0f, c.fade);
        EXPECT_EQ(CPopulation::IsSpawnPosValid(c.p, false, false, 10.0f), c.valid) << c.what;
    }
    // Indoors a point off the player's floor is refused.
    CameraService().SetScreenFade(0.0f, 0);
    CGameState::currArea = 4;
    CPopulation::UpdatePopulationRange();
    // Both points are 6 behind the camera, past the interior hidden minimum of 4, so height alone
    // separates them: 2 above the player's floor is accepted and 4 above is not.
    EXPECT_TRUE(CPopulation::IsSpawnPosValid(CVector(0.0f, -6.0f, 2.0f), false, false, 10.0f));
    EXPECT_FALSE(CPopulation::IsSpawnPosValid(CVector(0.0f, -6.0f, 4.0f), false, false, 10.0f));
}

TEST_F(PopulationTest, OutOfRangePedsFadeWhenSeenAndGoAtOnceWhenHidden) {
    Numbers(10, {{PedTypeEnum::NERD, 10}});
    CPopulation::UpdatePopulationRange();
    // Distances against the unscaled ranges: 70 ahead is past the visible cull of 60, 50 behind is
    // past the hidden cull of 40, 10 ahead is inside half the visible minimum, and 45 ahead is in
    // range but not near.
    CPed* ahead = Ambient(kNerdModel, CVector(0.0f, 70.0f, 0.0f));
    CPed* behind = Ambient(kNerdModel, CVector(0.0f, -50.0f, 0.0f));
    CPed* near = Ambient(kNerdModel, CVector(0.0f, 10.0f, 0.0f));
    CPed* arriving = Ambient(kNerdModel, CVector(0.0f, 45.0f, 0.0f));
    // Made with creator 2 and not added to the world, so the test has to delete it itself at the
    // end. At 55 behind, an ambient ped would be removed.
    CPed* scripted = new CCivilianPed(static_cast<unsigned int>(kNerdModel), 2, false);
    scripted->SetPosition(CVector(0.0f, -55.0f, 0.0f));
    // Both start all but transparent, so the following updates show how fast each becomes opaque.
    near->SetAlpha(1, false);
    arriving->SetAlpha(1, false);

    // While the screen fades nothing is removed.
    CameraService().SetScreenFade(0.0f, 2);
    CPopulation::UpdatePopulation(CVector(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Alive(behind));
    EXPECT_EQ(near->GetAlpha(), 1);

    CameraService().SetScreenFade(0.0f, 0);
    CPopulation::UpdatePopulation(CVector(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(Alive(behind)) << "hidden and beyond the hidden cull";
    ASSERT_TRUE(Alive(ahead));
    EXPECT_TRUE(ahead->m_PedFlags.Get(kPedFlagFadingOut)) << "seen: it fades first";
    EXPECT_TRUE(Alive(scripted)) << "a script's ped stays";
    EXPECT_EQ(near->GetAlpha(), 255) << "within half the visible minimum: at once";
    EXPECT_EQ(arriving->GetAlpha(), 2) << "farther: a step a frame";
    // Skips the frames of the fade: a ped out of range with no alpha left is removed by the next
    // update.
    ahead->SetAlpha(0, false);
    CPopulation::UpdatePopulation(CVector(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(Alive(ahead)) << "faded out";

    // The centre is 1 away from the arriving ped across the ground but 30 above it. A distance
    // taken in three dimensions would miss it with a radius of 2.
    CPopulation::RemovePedsInSphere(CVector(0.0f, 44.0f, 30.0f), 2.0f);
    EXPECT_FALSE(Alive(arriving)) << "horizontal distance";
    EXPECT_TRUE(Alive(near));
    // The sphere is centred on the scripted ped, so its creator is what spares it here, not its
    // distance.
    CPopulation::RemovePedsInSphere(CVector(0.0f, -55.0f, 0.0f), 1.0f);
    EXPECT_TRUE(Alive(scripted));
    delete scripted;
}

TEST_F(PopulationTest, GenerationWaitsForItsFrameThenFillsThePavementToTheNumbers) {
    Numbers(5, {{PedTypeEnum::NERD, 3}, {PedTypeEnum::JOCK, 2}});
    PavementRing(40.0f, 24);
    // The argument says whether this frame may generate. Fifty frames of false show that time
    // passing does not make up for it.
    for (int frame = 0; frame < 50; ++frame) CPopulation::Update(false);
    EXPECT_EQ(AmbientCount(), 0) << "a slow frame makes nobody";

    CPopulation::SetStopPedProduction(true);
    for (int frame = 0; frame < 50; ++frame) CPopulation::Update(true);
    EXPECT_EQ(AmbientCount(), 0) << "production stopped";
    CPopulation::SetStopPedProduction(false);

    // Generation may take many frames to find a place, so this loop runs until the crowd is
    // complete or 400 frames are spent. The 50 frames after it show that the crowd does not grow
    // past the total.
    for (int frame = 0; frame < 400 && AmbientCount() < 5; ++frame) CPopulation::Update(true);
    for (int frame = 0; frame < 50; ++frame) CPopulation::Update(true);
    EXPECT_EQ(AmbientCount(), 5) << "the total";
    EXPECT_EQ(CPopulation::GetNumOfPedType(PedTypeEnum::NERD), 3);
    EXPECT_EQ(CPopulation::GetNumOfPedType(PedTypeEnum::JOCK), 2);
    auto* pool = CPools::ms_pPedPool;
    for (int i = 0; i < pool->GetSize(); ++i) {
        const CPed* ped = pool->GetSlot(i);
        if (ped == nullptr || ped == player_) continue;
        // Peds may stand between nodes, and the links are straight. The middle of a link on this
        // ring lies 40 * cos(7.5 degrees), about 39.66, from the centre, which the tolerance of
        // 0.5 allows for.
        EXPECT_NEAR(ped->GetPosition().Magnitude2D(), 40.0f, 0.5f) << "on the pavement";
        EXPECT_NE(ped->m_pCreationNode, nullptr);
    }
}

TEST_F(PopulationTest, ANewPedFadesInUnlessTheScreenIsCovered) {
    for (int fade : {0, 1}) {
        CameraService().SetScreenFade(0.0f, fade);
        CPed* ped = CPopulation::AddPed(kNerdModel, CVector(0.0f, 20.0f, 0.0f), 1, nullptr);
        ASSERT_NE(ped, nullptr);
        // A covered screen hides the ped's arrival, so it can be opaque at once; otherwise it
        // starts at 1 and fades in.
        EXPECT_EQ(ped->GetAlpha(), fade == 1 ? 255 : 1) << "fade " << fade;
        CWorld::Remove(ped);
        delete ped;
    }
    // A warden holds off the next one for a while.
    CameraService().SetScreenFade(0.0f, 0);
    Numbers(4, {{PedTypeEnum::COP, 4}});
    // Adding a warden starts the embargo by itself; the test does not set it. With four wanted and
    // one made there is still a deficit, so the -1 that follows is due to the embargo and not to
    // the numbers.
    CPed* warden = CPopulation::AddPed(kCopModel, CVector(0.0f, 20.0f, 0.0f), 1, nullptr);
    ASSERT_NE(warden, nullptr);
    EXPECT_EQ(CPopulation::GetPedTypeIdOfPedToCreate(CVector(0.0f, 0.0f, 0.0f), CPopulation::kNoType), -1);
    // One millisecond past 20 seconds, when the next warden may be drawn again.
    CTimer::m_snTimeInMilliseconds += 20001;
    EXPECT_EQ(CPopulation::GetPedTypeIdOfPedToCreate(CVector(0.0f, 0.0f, 0.0f), CPopulation::kNoType),
              PedTypeEnum::COP);
}

TEST_F(PopulationTest, OnlyTheAllowedGenderIsGenerated) {
    struct Case {
        uint8_t flags;
        int expected;
    };
    // The greengrocer is the sole townsperson model and she is female. With her gender allowed
    // each draw finds her, and with no flag set there is no model to give, so the answer is -1.
    const Case cases[] = {{CPopulation::FLAG_FEMALE, kGreengrocerModel}, {0, -1}};
    for (const Case& c : cases) {
        CPopulation::ms_nFlags = c.flags;
        for (int draw = 0; draw < 10; ++draw)
            EXPECT_EQ(CPopulation::GetModelIdForPedType(PedTypeEnum::TOWNPERSON), c.expected) << int(c.flags);
    }
}

TEST_F(PopulationTest, PedsThatUsedThePlayersDoorComeBackInsideUpToFour) {
    // The cache remembers which models went through which door and when. Each use below gets its
    // own time, 100 ms apart, so that the most recent can be told from the older ones.
    PedDoorUsageCache* cache = CPopulation::GetDoorUsageCache();
    CEntity* frontDoor = player_;  // any entity names a door here
    CEntity* backDoor = new CPed();
    const int followers[] = {kNerdModel, kJockModel, kCopModel, kGreengrocerModel, kNerdModel};
    std::vector<CPed*> walkers;
    for (int model : followers) {
        walkers.push_back(Ambient(model, CVector(3.0f, 3.0f, 0.0f)));
        CTimer::m_snTimeInMilliseconds += 100;
        CPopulation::RecordPedDoorUsage(walkers.back(), frontDoor, true);
    }
    CPopulation::RecordPedDoorUsage(walkers[0], frontDoor, true);  // kept once
    CPopulation::RecordPedDoorUsage(walkers[1], backDoor, true);   // another door
    CPopulation::RecordPedDoorUsage(walkers[2], frontDoor, false); // a door to nowhere
    auto* closet = new CPropAnim();  // a door prop whose trigger is no door transition
    CPopulation::RecordPedDoorUsage(walkers[3], closet);
    // The player's own use says which door counts. The uses of the other door, the door to nowhere
    // and the closet must not show up in the records kept.
    CPopulation::RecordPedDoorUsage(player_, frontDoor, true);
    // The walkers are deleted before the cache is asked, since it brings back models and not the
    // peds themselves.
    for (CPed* ped : walkers) {
        CWorld::Remove(ped);
        delete ped;
    }
    // True because each of the models is loaded already.
    EXPECT_TRUE(cache->RequestPedModels());
    int kept = 0;
    for (int i = 0; i < cache->GetCapacity(); ++i) {
        const auto& r = cache->GetRecord(i);
        // Free records hold -1 as their model, so these are passed over and what is counted are
        // the followers.
        if (r.m_nModel <= 0) continue;
        ++kept;
        EXPECT_EQ(r.m_pDoor, frontDoor);
    }
    EXPECT_EQ(kept, 4) << "four models (the nerd's twice kept once) through the player's door";

    CPopulation::SpawnActiveDoorUsagePeds(CVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(AmbientCount(), 0) << "outdoors nobody follows";

    // Six followers: the four most recent come in.
    cache->Init();
    // In order of age: cop, cop, nerd, jock, greengrocer, nerd. Four may come in, counted from the
    // newest, so both cop uses drop out. That makes the absence of the cop model the sign that age
    // decided.
    const std::pair<int, CEntity*> uses[] = {{kCopModel, frontDoor},        {kCopModel, backDoor},
                                             {kNerdModel, frontDoor},       {kJockModel, frontDoor},
                                             {kGreengrocerModel, frontDoor}, {kNerdModel, backDoor}};
    for (const auto& [model, door] : uses) {
        CTimer::m_snTimeInMilliseconds += 100;
        cache->PushModel(model, door);
    }
    CGameState::currArea = 5;
    CPopulation::SpawnActiveDoorUsagePeds(CVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(AmbientCount(), 4) << "at most four";
    auto* pool = CPools::ms_pPedPool;
    for (int i = 0; i < pool->GetSize(); ++i) {
        const CPed* ped = pool->GetSlot(i);
        if (ped == nullptr || ped == player_) continue;
        EXPECT_NE(ped->m_nModelIndex, kCopModel) << "the oldest two stay behind";
        // The followers appear around the arrival point, here the origin, at most 2.5 away along
        // each axis.
        EXPECT_LE(std::fabs(ped->GetPosition().x), 2.5f);
        EXPECT_LE(std::fabs(ped->GetPosition().y), 2.5f);
    }
    // Those left behind are dropped as well, so a second arrival would not bring them in late.
    for (int i = 0; i < cache->GetCapacity(); ++i) EXPECT_EQ(cache->GetRecord(i).m_nModel, -1) << "emptied";
    delete backDoor;

    // A door prop counts once its trigger is a door transition.
    CGameState::currArea = 0;
    EXPECT_EQ(cache->GetRecord(0).m_pDoor, nullptr);
    // The closet had no trigger when it was passed to the same call above and was ignored. With
    // the door transition flag on its trigger it becomes the player's door.
    Trigger doorway;
    doorway.m_nFlags |= Trigger::kFlagDoorTransition;
    closet->m_pTrigger = &doorway;
    CPopulation::RecordPedDoorUsage(player_, closet);
    EXPECT_EQ(cache->GetRecord(0).m_pDoor, closet);
    // The cache still points at the closet, and the closet at a trigger that lives on this stack.
    // Both pointers are dropped before the closet is deleted.
    cache->Init();
    closet->m_pTrigger = nullptr;
    delete closet;
}

// "yard.dat": the population trigger "HoopYard", a square of 8 round (40, 0).
class PopulationTurfTest : public PopulationTest {
protected:
    // A failed ASSERT in a helper leaves the helper alone, not the test that called it. That is
    // why the callers wrap this in ASSERT_NO_FATAL_FAILURE.
    void LoadTurfYard() {
        formats::DatTrigger yard = NamedTrigger("HoopYard", 40.0f, 0.0f, 0.0f);
        // Marks the trigger as one for the population, which is how it comes to be in area 0's
        // list after loading.
        yard.population = true;
        formats::DatFile f;
        f.groups.push_back(formats::DatTriggerGroup{Square(8.0f), {yard}});
        Mount({{"yard.dat", formats::BuildDatText(f)}});
        ASSERT_EQ(Load("yard.dat"), "");
    }
};

TEST_F(PopulationTurfTest, TurfPedsKnockedOutKeepTheirCliqueOffTheTurfForAMinute) {
    ASSERT_NO_FATAL_FAILURE(LoadTurfYard());
    const int id = g_TriggerManager.GetTriggerIndex("HoopYard");
    ASSERT_GE(id, 0);
    ASSERT_EQ(CPopulation::GetAreaInfo(0)->GetNumTriggers(), 1);
    // The trigger says where the turf is; whose it is has to be set apart from that. From here on
    // the yard answers for jocks and for no other type.
    CPopulation::SetTriggerPedType(id, PedTypeEnum::JOCK);
    const CVector onTurf(42.0f, 1.0f, 0.0f);
    EXPECT_TRUE(CPopulation::IsSpawnPosOnTurf(PedTypeEnum::JOCK, onTurf));
    EXPECT_FALSE(CPopulation::IsSpawnPosOnTurf(PedTypeEnum::NERD, onTurf));
    // The population's 3D flag chooses the trigger test: a roof above the
    // yard is on the turf in 2D only.
    const CVector roof(42.0f, 1.0f, 10.0f);
    EXPECT_TRUE(CPopulation::IsSpawnPosOnTurf(PedTypeEnum::JOCK, roof));
    // With the flag set the height counts: 10 above the yard is off the turf, while 0.5 above is
    // still on it. The flag sits in a static, so it is cleared again before peds are added.
    CPopulation::ms_nFlags |= CPopulation::FLAG_TRIGGERS_3D;
    EXPECT_FALSE(CPopulation::IsSpawnPosOnTurf(PedTypeEnum::JOCK, roof));
    EXPECT_TRUE(CPopulation::IsSpawnPosOnTurf(PedTypeEnum::JOCK, CVector(42.0f, 1.0f, 0.5f)));
    CPopulation::ms_nFlags &= static_cast<uint8_t>(~CPopulation::FLAG_TRIGGERS_3D);

    CPed* jock = CPopulation::AddPed(kJockModel, onTurf, 1, nullptr);
    ASSERT_NE(jock, nullptr);
    EXPECT_TRUE(jock->m_PedFlags.Get(kPedFlagTurfPed));
    EXPECT_TRUE(CPopulation::IsPedOnTurf(jock));
    // Starts the cooldown. It binds one clique on its own turf: the three attempts that follow
    // change the place or the type one at a time to show what is still allowed.
    CPopulation::OnTurfPedKO(jock);
    EXPECT_EQ(CPopulation::AddPed(kJockModel, onTurf, 1, nullptr), nullptr) << "cooling down";
    EXPECT_NE(CPopulation::AddPed(kJockModel, CVector(0.0f, 20.0f, 0.0f), 1, nullptr), nullptr) << "off the turf";
    EXPECT_NE(CPopulation::AddPed(kNerdModel, onTurf, 1, nullptr), nullptr) << "another clique";
    // One millisecond past the minute, the same call that was refused above succeeds.
    CTimer::m_snTimeInMilliseconds += 60001;
    EXPECT_NE(CPopulation::AddPed(kJockModel, onTurf, 1, nullptr), nullptr);

    // The trigger goes with its file, so the area must no longer list it.
    DATManager::UnloadDat(2);
    EXPECT_EQ(CPopulation::GetAreaInfo(0)->GetNumTriggers(), 0);
}

// Shutting the world data down, as a new start does, takes the turf's
// trigger out of the population before it is freed: a later update must
// not look at it.
TEST_F(PopulationTurfTest, ShuttingTheWorldDataDownLetsGoOfItsTriggers) {
    ASSERT_NO_FATAL_FAILURE(LoadTurfYard());
    ASSERT_EQ(CPopulation::GetAreaInfo(0)->GetNumTriggers(), 1);
    testing::internal::CaptureStderr();
    DATManager::Init();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(CPopulation::GetAreaInfo(0)->GetNumTriggers(), 0);
    // There is nothing to compare here. The point lies inside the former yard, so a trigger still
    // in the list would be looked at by this call.
    CPopulation::GetPopInfo(CVector(42.0f, 1.0f, 0.0f));
}

TEST_F(PopulationTest, DistantObjectsAreParkedAsDummiesAndComeBackWhenTheirPlaceIsFree) {
    CModelInfo::AddSimpleModel(kCrateModel, "fruitcrate")->SetColModel(CTempColModels::ms_colModelBBox, false);
    CModelInfo::AddVehicleModel(kVanModel, "breadvan", false)->SetColModel(CTempColModels::ms_colModelBBox, false);
    // The test for a free place below depends on shapes that have an extent; with a radius of 0
    // the van could not be found standing on the dummy's spot.
    ASSERT_GT(CTempColModels::ms_colModelBBox.m_boundingSphere.GetRadius(), 0.0f);
    CPopulation::UpdatePopulationRange();
    // An object has two places: where it is now and where the map put it. Passing them apart lets
    // a test knock one away from its spot. The model is set without creating anything to draw.
    auto object = [](int kind, const CVector& at, const CVector& placed) {
        auto* o = new CObject();
        o->SetModelIndexNoCreate(kCrateModel);
        o->m_nObjectKind = static_cast<uint8_t>(kind);
        o->SetPosition(at);
        o->m_placementMatrix.SetTranslate(placed);
        CWorld::Add(o);
        return o;
    };
    // An update treats a part of the pool depending on the frame counter. Running the step for the
    // counter values 0 to 31 gives each part its turn, whichever slots the objects landed in.
    auto slices = [](auto step) {
        for (uint32_t k = 0; k < 32; ++k) {
            CTimer::m_FrameCounter = k;
            step();
        }
    };
    auto objects = [] { return CPools::ms_pObjectPool->GetNoOfUsedSpaces(); };
    auto dummies = [] { return CPools::ms_pDummyPool->GetNoOfUsedSpaces(); };
    // Later counts are compared with these, so objects that are already in the pools do not
    // matter.
    const int objectsBefore = objects(), dummiesBefore = dummies();
    const CVector origin(0.0f, 0.0f, 0.0f);

    // Of the five objects made here, this one is far away and belongs there, so it is parked as a
    // dummy. The next belongs at 60, near the player, and stays. The mission's object stays at any
    // distance. Of the temporary ones, the one at 70 is past the visible cull of 60 and is
    // deleted, while the one at 50 is kept for now.
    object(OBJECT_KIND_WORLD, {200.0f, 0.0f, 0.0f}, {200.0f, 0.0f, 0.0f});
    object(OBJECT_KIND_WORLD, {200.0f, -100.0f, 0.0f}, {60.0f, 0.0f, 0.0f});  // knocked away from a near spot
    object(OBJECT_KIND_MISSION, {300.0f, 0.0f, 0.0f}, {300.0f, 0.0f, 0.0f});
    object(OBJECT_KIND_TEMPORARY, {0.0f, 70.0f, 0.0f}, {0.0f, 70.0f, 0.0f});
    object(OBJECT_KIND_TEMPORARY, {0.0f, 50.0f, 0.0f}, {0.0f, 50.0f, 0.0f});
    slices([&] { CPopulation::UpdateObjects(origin); });
    EXPECT_EQ(objects(), objectsBefore + 3) << "one parked, the temporary beyond the visible cull gone";
    EXPECT_EQ(dummies(), dummiesBefore + 1);
    // Out of sight the hidden cull of 40 applies, and 50 is beyond it. A temporary object is
    // deleted and not parked, so three objects become two.
    camera_.m_range = 35.0f;  // the temporary one at 50 is now off screen
    slices([&] { CPopulation::UpdateObjects(origin); });
    EXPECT_EQ(objects(), objectsBefore + 2);
    camera_.m_range = 1000.0f;

    // The dummy stays while a van stands on its place.
    rides_.push_back(new CAutomobile());
    rides_.back()->SetModelIndexNoCreate(kVanModel);
    // Half a unit from the place of the parked crate, so the two shapes overlap.
    rides_.back()->SetPosition(CVector(200.0f, 0.5f, 0.0f));
    CWorld::Add(rides_.back());
    // Only 10 from the crate's place, close enough for the dummy to turn back into an object once
    // nothing blocks it.
    const CVector there(190.0f, 0.0f, 0.0f);
    slices([&] { CPopulation::UpdateDummies(there); });
    EXPECT_EQ(dummies(), dummiesBefore + 1) << "its place is taken";
    // Taken out of the world the van no longer blocks the place. It stays in rides_, and TearDown
    // deletes it.
    CWorld::Remove(rides_.back());
    slices([&] { CPopulation::UpdateDummies(there); });
    EXPECT_EQ(dummies(), dummiesBefore);
    EXPECT_EQ(objects(), objectsBefore + 3);

    CPopulation::ConvertAllObjectsToDummyObjects();
    // Two world crates, the one that came back and the one knocked away, become dummies whatever
    // their distance, which leaves a single object more than at the start.
    EXPECT_EQ(objects(), objectsBefore + 1) << "the mission's object stays";
    EXPECT_EQ(dummies(), dummiesBefore + 2);
    // TearDown clears peds and vehicles but not these two pools, so the test empties them itself,
    // taking each entry out of the world before deleting it.
    for (int i = CPools::ms_pDummyPool->GetSize() - 1; i >= 0; --i) {
        if (CDummy* d = CPools::ms_pDummyPool->GetSlot(i)) {
            CWorld::Remove(d);
            delete d;
        }
    }
    for (int i = CPools::ms_pObjectPool->GetSize() - 1; i >= 0; --i) {
        if (CObject* o = CPools::ms_pObjectPool->GetSlot(i)) {
            CWorld::Remove(o);
            delete o;
        }
    }
}

// The sample town's pavement with the disc's population table: the streets
// fill to the table's numbers, newcomers fade in out of view, an attacker
// near the door the player went through follows through the door nearest
// the arrival point while the rest are replaced around the player, and
// once the player has gone far the crowd left behind fades (where seen) or
// goes at once (where not).
TEST_F(PopulationTest, TheSampleTownFillsItsStreetsToTheTableAndLetsTheCrowdLeftBehindGo) {
    // The disc must be mounted and the file manager started before the population file can be
    // read.
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    CFileMgr::Initialise();
    testing::internal::CaptureStderr();
    CPopulation::LoadPopulationInfo();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FLOAT_EQ(CPopulation::GetRange(CPopulation::RANGE_VISIBLE_CULL), 70.0f) << "the table's outdoor ranges";
    EXPECT_EQ(CPopulation::ms_nSamplesPerLink, 3);
    // A reference into the static area record, so it also serves later as the limit for each type.
    const CPopulationInfo& day = CPopulation::GetAreaInfo(0)->m_Info.GetInfo(0);
    ASSERT_EQ(day.m_nTotal, 18) << "MainMap by day";
    // A model of every ambient type, so that each number can be met.
    const char* const kTownFolk[CPopulation::kNumAmbientPedTypes] = {
        "hallmonitor", "inkblot", "shotputter", "kerbsitter", "slickcomb", "blazerkid",
        "satchelkid",  "footwarden", "chalkmaster", "marketwife", "tillkeeper", "mudlark"};
    // Types take models from 2320 upward, clear of the indices used by the fixture, and alternate
    // between male and female.
    for (int type = 0; type < CPopulation::kNumAmbientPedTypes; ++type)
        PedModel(2320 + type, kTownFolk[type], type, type % 2 == 1);
    CPopulation::InitPedTypeModelInfo();
    // Its own draws, whatever the tests before it drew: at the table's
    // total the crowd trades peds behind the camera for new ones, so the
    // count at a given frame follows the draws.
    base::SeedRandom(5501);

    ASSERT_TRUE(path_fixture::Load(formats::SampleTownGrids()));
    int first = 0, end = 0;
    CPathFind::getInstance().InitFirstAndLastNodeId(first, end, 1);
    ASSERT_GT(end, first);
    // A node from the middle of the graph's range, so that there is pavement around the player on
    // which the crowd can appear.
    const CVector street = CPathFind::getInstance().GetNodePosition((first + end) / 2);
    player_->SetPosition(street);
    camera_.m_position = street;
    camera_.m_range = 65.0f;  // sees as far as the visible spawns reach
    CPopulation::UpdateCurrentPopulationInfo(street);

    // Holds the peds already looked at, so each is checked once, in the frame it first appears. A
    // frame later its alpha would have moved on from 1.
    std::vector<const CPed*> met;
    int hiddenArrivals = 0;
    // At 33 ms a frame the limit is 99 seconds of game time. Peds are lost and replaced along the
    // way, so the loop waits for the total and does not expect it at a fixed frame.
    for (int frame = 0; frame < 3000 && AmbientCount() < 18; ++frame) {
        CTimer::m_snTimeInMilliseconds += 33;
        CPopulation::Update(true);
        auto* pool = CPools::ms_pPedPool;
        for (int i = 0; i < pool->GetSize(); ++i) {
            const CPed* ped = pool->GetSlot(i);
            if (ped == nullptr || ped == player_ || std::find(met.begin(), met.end(), ped) != met.end()) continue;
            met.push_back(ped);
            EXPECT_EQ(ped->GetAlpha(), 1) << "a newcomer starts all but transparent";
            if (!CPopulation::PedIsVisible(ped->GetPosition())) ++hiddenArrivals;
            // Range 4 is the hidden spawn minimum, the smaller of the two minimums. It holds for
            // seen and hidden arrivals alike.
            EXPECT_GE((ped->GetPosition() - street).Magnitude2D(), CPopulation::GetRange(4) - 0.01f);
        }
    }
    // Further frames at the full total must not push the count past it.
    for (int frame = 0; frame < 60; ++frame) CPopulation::Update(true);
    EXPECT_EQ(AmbientCount(), 18) << "the table's total";
    for (int type = 0; type < CPopulation::kNumAmbientPedTypes; ++type)
        EXPECT_LE(CPopulation::GetNumOfPedType(type), day.GetNumOfType(type)) << PedTypeEnum::GetName(type);
    EXPECT_GT(hiddenArrivals, 0) << "some came in out of view";

    // Through a door: the player arrives beside a door on the street; one
    // of the crowd, attacking the player by the door left behind (the
    // origin), follows; the others go and are replaced around the player.
    std::unique_ptr<CColModel> doorShape(query_fixture::BoxModel({-0.5f, -0.1f, 0.0f}, {0.5f, 0.1f, 2.0f}));
    constexpr int kTownDoor = 2340;
    AddTestModel(kTownDoor, "backdoor", MODELINFO_PANIM)->SetColModel(*doorShape, false);
    MakeTestDoor(*CModelInfo::GetPAnimModelInfo(kTownDoor), true);
    auto* door = new CPropAnim();
    door->SetModelIndexNoCreate(kTownDoor);
    door->SetPosition(street + CVector(0.0f, -3.0f, 0.0f));
    door->SetFlag(EF_USES_COLLISION, true);
    CWorld::Add(door);
    g_AreaTransitionManager->Reset();
    CPed* attacker = nullptr;
    // Takes the first of the crowd that is neither the player, a warden nor a townsperson.
    for (int i = 0; i < CPools::ms_pPedPool->GetSize() && attacker == nullptr; ++i) {
        CPed* ped = CPools::ms_pPedPool->GetSlot(i);
        if (ped != nullptr && ped != player_ && ped->m_nPedType != PedTypeEnum::COP &&
            ped->m_nPedType != PedTypeEnum::TOWNPERSON)
            attacker = ped;
    }
    ASSERT_NE(attacker, nullptr);
    // The area left behind has its door at the origin in this test, so 4 away puts the attacker
    // near enough to follow.
    attacker->SetPosition(CVector(4.0f, 0.0f, 0.0f));
    // Both the remembered target and the attack objective name the player. They are set before the
    // transition, which is when the followers are picked.
    attacker->m_PedMemory.SetTargetPed(player_);
    attacker->m_ObjectiveQueue.AddObjective(new AttackPedObjective(attacker, player_, 1));
    CPedManager::Initialise();
    // Has to run while the attacker is still by the old door. It marks the attacker as a ped in
    // transition and replaces the rest of the crowd around the player's new place.
    CPedManager::OnAreaTransition();
    EXPECT_TRUE(CPedManager::IsTransitionPed(attacker));
    EXPECT_GT(AmbientCount(), 1) << "the crowd left behind was replaced around the player";
    // The follower arrives a little after the player, within 10 frames or 330 ms. Its arrival is
    // handled by the ped manager, with the population updated alongside as in play.
    for (int frame = 0; frame < 10 && CPedManager::IsTransitionPed(attacker); ++frame) {
        CTimer::m_snTimeInMilliseconds += 33;
        CPedManager::Update();
        CPopulation::Update(true);
    }
    ASSERT_FALSE(CPedManager::IsTransitionPed(attacker)) << "it came through the door";
    // It is set down half a unit from the door on the street, the one nearest the arrival point.
    EXPECT_NEAR((attacker->GetPosition() - door->GetPosition()).Magnitude2D(), 0.5f, 0.05f);
    // The manager starts afresh before the door it worked with is deleted.
    CPedManager::Initialise();
    CWorld::Remove(door);
    delete door;

    // Far away: the generation is held, and the crowd out of range goes.
    CPopulation::SetStopPedProduction(true);
    // 500 away is far beyond the visible cull of 70, and since the camera looks along +y the old
    // streets are ahead of it.
    const CVector away = street + CVector(0.0f, -500.0f, 0.0f);
    player_->SetPosition(away);
    camera_.m_position = away;
    camera_.m_range = 1000.0f;  // the old streets lie ahead, in view
    const int before = AmbientCount();
    ASSERT_GT(before, 0);
    CPopulation::Update(true);
    EXPECT_EQ(AmbientCount(), before) << "seen: they fade first";
    auto* pool = CPools::ms_pPedPool;
    for (int i = 0; i < pool->GetSize(); ++i) {
        const CPed* ped = pool->GetSlot(i);
        if (ped != nullptr && ped != player_) {
            // A seen ped out of range is marked and kept, so this first update changes no count.
            EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagFadingOut));
        }
    }
    // Turning round makes the same peds hidden. Being already out of range, they no longer need to
    // finish the fade and go in a single update.
    camera_.m_forward = CVector(0.0f, -1.0f, 0.0f);  // turned away
    CPopulation::Update(true);
    EXPECT_EQ(AmbientCount(), 0) << "out of view and out of range";
    // The count by type has to fall with each removal. A leftover would make later draws believe a
    // type was already present.
    EXPECT_EQ(CPopulation::GetPedTypeTotal(), 0);
}

// A table cut short keeps a small town's values for what it does not give,
// and an unknown area's block is passed over into the next known one.
TEST_F(PopulationTest, AShortTableKeepsTheDefaultsItDoesNotGive) {
    // The first line gives two of the six outdoor ranges and no interior line follows. The total
    // of 1 under the unknown area must not end up in MainMap, whose own line asks for 7, all of
    // them nerds.
    const std::string text =
        "80 40\n"
        "# no interior line\n"
        "Elsewhere\n1 0 0 0 0 0 0 0 0 0 0 0 0\n"
        "MainMap\n7 0 7 0 0 0 0 0 0 0 0 0 0\n";
    Mount({}, {formats::CachedFile{formats::kPedPopFile, std::vector<uint8_t>(text.begin(), text.end())}});
    testing::internal::CaptureStderr();
    CPopulation::LoadPopulationInfo();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(formats::kPedPopFile), std::string::npos) << "the faults are named with the file";
    CGameState::currArea = 0;
    CPopulation::UpdatePopulationRange();
    // 80 and 40 come from the text. The other four are the defaults, as are the 4 samples per link
    // and the interior visible cull of 30 checked below.
    const float expected[CPopulation::kNumRanges] = {80.0f, 40.0f, 50.0f, 45.0f, 20.0f, 40.0f};
    for (int i = 0; i < CPopulation::kNumRanges; ++i) EXPECT_FLOAT_EQ(CPopulation::GetRange(i), expected[i]) << i;
    EXPECT_EQ(CPopulation::ms_nSamplesPerLink, 4);
    CGameState::currArea = 4;
    CPopulation::UpdatePopulationRange();
    EXPECT_FLOAT_EQ(CPopulation::GetRange(CPopulation::RANGE_VISIBLE_CULL), 30.0f);
    CGameState::currArea = 0;
    EXPECT_EQ(CPopulation::GetAreaInfo(0)->m_Info.GetInfo(0).m_nTotal, 7);
    EXPECT_EQ(CPopulation::GetAreaInfo(0)->m_Info.GetInfo(0).GetNumOfType(PedTypeEnum::NERD), 7);
}

// An ambient spawner's doorstep feeds the crowd, one ped at a time; a ped
// a spawner owns is its spawner's to end, wherever it wanders.
TEST_F(PopulationTest, AnAmbientSpawnersDoorstepFeedsTheCrowdAndASpawnersPedStays) {
    formats::DatFile f;
    formats::DatPointList doorstep = OnePointList("TownDoorstep");
    doorstep.points[0].position = {0.0f, -25.0f, 0.0f};  // behind the camera, past the hidden minimum
    f.pointLists.push_back(doorstep);
    Mount({{"doorstep.dat", formats::BuildDatText(f)}});
    ASSERT_EQ(Load("doorstep.dat"), "");
    SetCameraService(&camera_);  // the mounted world installed the game's own
    CSpawnManager::ReInitialise();
    auto* spawner = new CAmbientSpawner(0, 0, 0, 0, -1);
    // The location is taken from the point list that was just loaded, so the index can be looked
    // up only after Load.
    ASSERT_NE(spawner->AddSpawnLocation(g_PointListManager.GetPointListIndex("TownDoorstep"), -1), nullptr);
    spawner->SetOverrideActive(true);
    ASSERT_GE(CSpawnManager::AddAmbientSpawner(spawner), 0);
    Numbers(3, {{PedTypeEnum::NERD, 3}});
    CPopulation::UpdatePopulationRange();

    EXPECT_TRUE(CPopulation::SpawnAmbientPed());
    ASSERT_EQ(AmbientCount(), 1);
    // The location remembers the ped it made last. That ties the new ped to the doorstep, and its
    // model shows that the numbers chose the type.
    const CPed* made = spawner->m_aLocations[0]->m_pLastSpawned.Get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_nModelIndex, kNerdModel);
    EXPECT_NEAR(made->GetPosition().y, -25.0f, 1e-3f);
    EXPECT_FALSE(CPopulation::SpawnAmbientPed()) << "its last ped still stands there: no location is offered";
    // The doorstep is still occupied. An exclusive spawner is offered all the same, and the call
    // answers true though no ped is made, so true does not mean the crowd grew.
    spawner->SetExclusive(true);
    EXPECT_TRUE(CPopulation::SpawnAmbientPed()) << "an exclusive spawner's location is offered, and waits";
    EXPECT_EQ(AmbientCount(), 1);

    // Beyond the hidden cull and unseen: the population lets a spawner's
    // ped be, and takes any other at once.
    CPed* owned = Ambient(kNerdModel, CVector(0.0f, -60.0f, 0.0f));
    // The two peds differ only in having a spawner. Both are 60 behind the camera, where the
    // hidden cull is 40.
    owned->m_pSpawner = spawner;
    CPed* stray = Ambient(kNerdModel, CVector(5.0f, -60.0f, 0.0f));
    CPopulation::UpdatePopulation(CVector(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Alive(owned));
    EXPECT_FALSE(Alive(stray));
    // This ped outlives the spawner, as it is deleted in TearDown after the shutdown, so it must
    // not keep pointing at it.
    owned->m_pSpawner = nullptr;
    CSpawnManager::Shutdown();
}

TEST_F(PopulationTest, SomeNewPedsWalkHandInHandWithAnAmbientPartnerOfTheOtherGender) {
    // The first female nerd model, added so that the male nerd has a partner. The lists by type
    // have to be rebuilt for it to be known.
    PedModel(kLassModel, "lanternlass", PedTypeEnum::NERD, true);
    CPopulation::InitPedTypeModelInfo();
    // Kept because one case writes its own value into this global table; it is put back at the
    // end.
    const uint32_t firstDatable = g_Girlfriends[0];
    struct Case {
        const char* what;
        int createdBy;
        bool inVehicle, led, datable;
        bool forms;
    };
    // The first case is the one that forms a pair. Each of the others changes a single thing about
    // the partner, so a refusal points to that one rule.
    const Case cases[] = {
        {"an ambient partner", 1, false, false, false, true},
        {"a script's ped", 2, false, false, false, false},
        {"a ped in a car", 1, true, false, false, false},
        {"a ped already led", 1, false, true, false, false},
        {"a datable character", 1, false, false, true, false},
    };
    rides_.push_back(new CAutomobile());
    for (const Case& c : cases) {
        auto* partner = new CCivilianPed(static_cast<unsigned int>(kLassModel), static_cast<uint8_t>(c.createdBy), false);
        partner->SetPosition(CVector(0.0f, 30.0f, 0.0f));
        CWorld::Add(partner);
        if (c.inVehicle) { partner->m_pMyVehicle = rides_.back(); partner->m_bInVehicle = true; }
        if (c.led) partner->m_PedAlly.m_pAllyLeader = player_;
        // Puts the partner's own name hash in the first place of the table, which makes her model
        // a datable one for this case alone.
        g_Girlfriends[0] = c.datable ? CModelInfo::GetModelInfo(kLassModel)->m_nameHash : firstDatable;
        bool formed = false;
        // Pairs form by chance, so up to 60 peds are tried and the loop ends at the first pair.
        // The cases that expect none go through all 60, which makes a lucky miss unlikely.
        for (int attempt = 0; attempt < 60 && !formed; ++attempt) {
            CPed* ped = CPopulation::AddPed(kNerdModel, CVector(5.0f, 30.0f, 0.0f), 1, nullptr);
            ASSERT_NE(ped, nullptr) << c.what;
            formed = ped->m_PedAlly.m_pAllyFollower.Get() == partner;
            if (formed) {
                EXPECT_EQ(partner->m_PedAlly.m_pAllyLeader.Get(), ped);
                EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagWalksHandInHand));
                EXPECT_TRUE(partner->m_PedFlags.Get(kPedFlagWalksHandInHand));
                EXPECT_EQ(ped->GetAttitudeTo(PedTypeEnum::NERD), AttitudeEnum::Adore);
                EXPECT_NEAR((ped->GetPosition() - partner->GetPosition()).Magnitude(), 0.7f, 0.01f) << "at its side";
                // The new ped is deleted just below, so the partner gives up its leader before
                // that.
                partner->m_PedAlly.m_pAllyLeader = nullptr;
            }
            CWorld::Remove(ped);
            delete ped;
        }
        EXPECT_EQ(formed, c.forms) << c.what;
        // Undoes the case's vehicle and leader, which belong to others, before the partner is
        // deleted.
        partner->m_pMyVehicle = nullptr;
        partner->m_PedAlly.m_pAllyLeader = nullptr;
        CWorld::Remove(partner);
        delete partner;
    }
    g_Girlfriends[0] = firstDatable;
}

// Points of interest with one group each, around centres given by the test:
// places on a circle of radius 2 round the centre, filled in order.
class GroupedPOIs final : public IPointsOfInterest {
public:
    struct Group {
        CVector centre;
        int places = 3;
        std::vector<CPed*> peds;
    };
    bool GroupsAllowed() const override { return true; }
    // Hands each group to keep once and remembers how far it got, so a later call offers only
    // groups added since. A group that was refused is not offered again either.
    void UpdateStaticPOIs(const CVector&, bool (*keep)(CPOIGroup*)) override {
        for (size_t i = offered; i < groups.size(); ++i) kept += keep(Handle(i)) ? 1 : 0;
        offered = groups.size();
    }
    // A group and its point share one handle, so turning one into the other is just a change of
    // pointer type.
    CPOI* GroupPOI(const CPOIGroup* g) const override { return reinterpret_cast<CPOI*>(const_cast<CPOIGroup*>(g)); }
    bool GroupIsFull(const CPOIGroup* g) const override {
        const Group& group = At(g);
        return static_cast<int>(group.peds.size()) >= group.places;
    }
    // An empty group has no type yet and answers -1; once somebody is in it, nerds are asked for.
    int GroupPedType(const CPOIGroup* g) const override { return At(g).peds.empty() ? -1 : PedTypeEnum::NERD; }
    int GroupSize(const CPOIGroup* g) const override { return static_cast<int>(At(g).peds.size()); }
    CVector GroupPosition(const CPOIGroup* g) const override { return At(g).centre; }
    bool NextFreeGroupPosition(CPOIGroup* g, CVector& place, CVector& toCentre) override {
        const Group& group = At(g);
        // 2.0944 is a third of a turn in radians. With nobody there the place is (2, 0) from the
        // centre, with one ped about (-1, 1.73) and with two about (-1, -1.73).
        const float a = 2.0944f * static_cast<float>(group.peds.size());
        place = group.centre + CVector(2.0f * std::cos(a), 2.0f * std::sin(a), 0.0f);
        toCentre = group.centre - place;
        return true;
    }
    bool HasPedGroup(const CPOI*) const override { return true; }
    bool AddPed(CPOI* poi, CPed* ped) override {
        // The length of this list is also the index of the next place, so adding a ped moves the
        // group on by one.
        At(reinterpret_cast<CPOIGroup*>(poi)).peds.push_back(ped);
        return true;
    }

    // A group's handle is its index + 1; nothing is read through it.
    static CPOIGroup* Handle(size_t i) { return reinterpret_cast<CPOIGroup*>(i + 1); }
    // Undoes the + 1 of the handle, which is there so that group 0 does not look like a null
    // pointer.
    Group& At(const CPOIGroup* g) const { return groups[reinterpret_cast<size_t>(g) - 1]; }
    // Mutable because the const queries reach a group through the same At that AddPed uses to
    // change one.
    mutable std::vector<Group> groups;
    // The number of groups already handed to keep.
    size_t offered = 0;
    // The number of groups that keep accepted.
    int kept = 0;
};

TEST_F(PopulationTest, GroupsAtPointsOfInterestFillWithPedsFacingTheirCentre) {
    GroupedPOIs pois;
    // The population now points at a local object, so it has to be detached before the test ends.
    SetPointsOfInterest(&pois);
    Numbers(20, {{PedTypeEnum::NERD, 20}});
    pois.groups.push_back({CVector(0.0f, 40.0f, 0.0f), 3, {}});
    CPopulation::UpdatePOIGroups();
    ASSERT_EQ(CPopulation::GetNumPOIGroups(), 1);

    CPopulation::ms_nFlags &= static_cast<uint8_t>(~CPopulation::FLAG_POI_GROUPS);
    EXPECT_FALSE(CPopulation::AddToPOIGroups()) << "groups switched off";
    CPopulation::ms_nFlags |= CPopulation::FLAG_POI_GROUPS;
    // Five tries for three places: the last two find the group full and must add nobody.
    for (int i = 0; i < 5; ++i) {
        CTimer::m_snTimeInMilliseconds += 60000;  // past the model's rest
        CPopulation::AddToPOIGroups();
    }
    const GroupedPOIs::Group& group = pois.groups[0];
    ASSERT_EQ(group.peds.size(), 3u) << "filled to its places, then passed over";
    for (const CPed* ped : group.peds) {
        CVector toCentre = group.centre - ped->GetPosition();
        // The facing is compared on the ground plane, so a difference in height cannot tilt the
        // direction.
        toCentre.z = 0.0f;
        toCentre.Normalize();
        EXPECT_NEAR(DotProduct(ped->GetForwardVector(), toCentre), 1.0f, 1e-3f) << "faces the centre";
    }

    // The list holds 60 groups; the rest are refused.
    for (int i = 0; i < 64; ++i) pois.groups.push_back({CVector(100.0f + static_cast<float>(i), 0.0f, 0.0f), 0, {}});
    testing::internal::CaptureStderr();
    CPopulation::UpdatePOIGroups();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CPopulation::GetNumPOIGroups(), 60);
    EXPECT_EQ(pois.kept, 60);
    EXPECT_NE(said.find("more are left out"), std::string::npos);
    // Handle 0 is the first group, the one filled above.
    CPopulation::RemovePOIGroup(GroupedPOIs::Handle(0));
    EXPECT_EQ(CPopulation::GetNumPOIGroups(), 59);
    CPopulation::ClearPOIGroups();
    SetPointsOfInterest(nullptr);
}

TEST_F(PopulationTest, AModelStillStreamingHoldsGenerationBack) {
    Numbers(2, {{PedTypeEnum::NERD, 2}});
    PavementRing(40.0f, 24);
    // The model is known but not loaded. The numbers ask for nerds alone, so there is no other
    // type to make in the meantime.
    CStreaming::ms_aStreamingInfo[kNerdModel].m_status = STREAMSTATE_NOTLOADED;
    for (int frame = 0; frame < 20; ++frame) CPopulation::Update(true);
    EXPECT_EQ(AmbientCount(), 0);
    EXPECT_EQ(CPopulation::ms_nRequestedModel, kNerdModel) << "waited for";
    EXPECT_EQ(CPopulation::ms_nFailureCode, CPopulation::FAIL_MODEL_STREAMING);
    EXPECT_TRUE(CPopulation::GetModelBuffer()->HasModel(kNerdModel)) << "kept streamed for the next peds";

    // Plays the part of the streamer: the request is dropped first and then the model is declared
    // loaded.
    CStreaming::RemoveModel(kNerdModel);  // off the request list: it is read
    CStreaming::ms_aStreamingInfo[kNerdModel].m_status = STREAMSTATE_LOADED;
    for (int frame = 0; frame < 200 && AmbientCount() < 2; ++frame) {
        CTimer::m_snTimeInMilliseconds += 60000;  // past the model's rest
        CPopulation::Update(true);
    }
    EXPECT_EQ(AmbientCount(), 2);
}

TEST_F(PopulationTest, ABikeWardensRiderIsTheWardenModelOnceStreamed) {
    PedModel(2306, "TO_Cop", PedTypeEnum::COP, false);
    CModelInfo::AddVehicleModel(2312, "bikecop", false);
    // The two indices are set by hand after the models are added, and InitModelIndices in TearDown
    // resets them.
    MI_TOCOP = 2306;
    MI_BIKECOP = 2312;
    CPopulation::InitPedTypeModelInfo();
    Numbers(2, {{PedTypeEnum::COP, 2}});
    // An ordinary warden model is loaded all along. The null answer shows that the rider waits for
    // its own model and does not fall back on that one.
    CStreaming::ms_aStreamingInfo[2306].m_status = STREAMSTATE_NOTLOADED;
    EXPECT_EQ(CPopulation::CreatePedForBike(CVector(0.0f, 40.0f, 0.0f), MI_BIKECOP), nullptr) << "asked for first";
    CStreaming::RemoveModel(2306);
    CStreaming::ms_aStreamingInfo[2306].m_status = STREAMSTATE_LOADED;
    // The same call as before, which now finds the model it asked for.
    CPed* rider = CPopulation::CreatePedForBike(CVector(0.0f, 40.0f, 0.0f), MI_BIKECOP);
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->m_nModelIndex, 2306);
    EXPECT_EQ(rider->m_nCreatedBy, 1);
    Numbers(0, {});
    EXPECT_EQ(CPopulation::CreatePedForBike(CVector(0.0f, 40.0f, 0.0f), MI_BIKECOP), nullptr) << "no numbers here";
}

TEST_F(PopulationTest, ANearlyFullPoolLosesThePedBehindTheCameraFirst) {
    CPed* behind = Ambient(kNerdModel, CVector(0.0f, -25.0f, 0.0f));
    CPed* nearBehind = Ambient(kNerdModel, CVector(0.0f, -10.0f, 0.0f));  // within 20 of the camera
    CPed* farAhead = Ambient(kNerdModel, CVector(0.0f, 55.0f, 0.0f));
    std::vector<CPed*> crowd;
    // Fills the pool to four free slots. The crowd stands at y = 5, 6, 7 and so on, all ahead of
    // the camera, so none of it is a hidden candidate, and it must stay nearer than the ped at 55.
    while (CPools::ms_pPedPool->GetNoOfUsedSpaces() < CPools::ms_pPedPool->GetSize() - 4)
        crowd.push_back(Ambient(kJockModel, CVector(0.0f, 5.0f + static_cast<float>(crowd.size()), 0.0f)));
    EXPECT_FALSE(CPopulation::RemovePedsIfThePoolGetsFull()) << "four slots free";
    crowd.push_back(Ambient(kJockModel, CVector(1.0f, 5.0f, 0.0f)));
    // The answer is false both times, so it does not tell that a ped was taken; the check on the
    // ped behind does.
    EXPECT_FALSE(CPopulation::RemovePedsIfThePoolGetsFull()) << "three free: one went";
    EXPECT_FALSE(Alive(behind));
    EXPECT_TRUE(Alive(nearBehind));
    // False limits the choice to peds out of view. The one left behind the camera is within 20 of
    // it and is spared too.
    EXPECT_FALSE(CPopulation::RemoveFurthestPed(false)) << "nobody else behind; the seen are spared";
    // With seen peds allowed, distance decides: 55 ahead is farther than the rest of the crowd.
    EXPECT_TRUE(CPopulation::RemoveFurthestPed(true));
    EXPECT_FALSE(Alive(farAhead)) << "the farthest";
}

}  // namespace

// A ped that may drop what it holds leaves it as a pickup and goes to fetch
// it; with no pickup to make, the weapon falls and the ped turns on whoever
// hit it last. Either way the hand is empty afterwards.
TEST_F(PopulationTest, ADroppedWeaponIsAPickupToFetchElseItFallsAndThePedTurnsOnItsHitter) {
    constexpr int kLedger = 2990;
    ObjectButes butes;
    butes.Reset();
    butes.m_nWeaponModel = -1;
    CBaseModelInfo* mi = AddTestModel(kLedger, "ledger", MODELINFO_WEAPON);
    mi->m_pButes = &butes;
    // First and last are the same index, so the ledger alone counts as a weapon model.
    MI_FIRSTWEAPON = MI_LASTWEAPON = kLedger;
    CStreaming::GetStreamingInfo(kLedger)->m_status = STREAMSTATE_LOADED;

    // Answers each pickup request with the value the case sets, where -1 means none could be made,
    // and counts the requests for the ledger.
    struct Pickups : ModelObjectsDouble {
        int answer = -1, made = 0;
        int GeneratePickup(const CVector&, int model) override {
            made += model == kLedger;
            return answer;
        }
    } pickups;

    struct Case {
        int pickup;
        ObjectiveEnum expected;
    };
    for (const Case c : {Case{4, kObjectivePickup}, Case{-1, kObjectiveAttackPed}}) {
        SCOPED_TRACE(c.pickup);
        CPed* ped = new CPed();
        ped->SetPosition(CVector(3.0f, 0.0f, 0.0f));
        ASSERT_NE(ped->m_pWeapon, nullptr);
        ped->m_pWeapon->Initialise(kLedger, 0);
        ASSERT_EQ(ped->m_pWeapon->GetModelIndex(), kLedger);
        // Without the flag the call must refuse and leave the weapon in the hand, or the second
        // call below would have nothing to drop.
        ped->m_PedFlags.Set(kPedFlagMayDropItems, false);
        EXPECT_FALSE(CPopulation::DropWeapon(ped, true)) << "only a ped that may drop items";
        ped->m_PedFlags.Set(kPedFlagMayDropItems, true);
        ASSERT_NE(ped->GetHitRecord(), nullptr);
        // The attack objective needs somebody to turn on. The hitter is set in both cases, so the
        // pickup's answer is what makes the difference.
        ped->GetHitRecord()->m_Hitter = player_;
        pickups.answer = c.pickup;
        // Read after the refused call, so the increase of one belongs to the drop that succeeds.
        const int before = pickups.made;
        EXPECT_TRUE(CPopulation::DropWeapon(ped, true));
        EXPECT_EQ(pickups.made, before + 1) << "a pickup of the held model is asked for";
        const Objective* next = ped->m_ObjectiveQueue.GetCurrentObjective();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetKind(), c.expected);
        EXPECT_EQ(ped->m_pWeapon->GetModelIndex(), -1) << "the hand is empty";
        EXPECT_FALSE(CPopulation::DropWeapon(ped, true)) << "nothing left to drop";
        // The objectives refer to the ped and its target, so they are cleared before the ped is
        // deleted.
        ped->m_ObjectiveQueue.ClearObjectives();
        delete ped;
    }
    // Clears away the weapon that fell in the case without a pickup.
    CProjectileInfo::RemoveAllProjectiles();
    MI_FIRSTWEAPON = MI_LASTWEAPON = -1;
}
