// A prefect patrols the sample town's main street in its hours: the patrol
// path read from "town.dat" makes its ped out of the player's view at a
// point of the path and sends it along it; with its steering asked for each
// point in turn, as the AI tracks ask it, the prefect walks the south
// pavement to the path's east end; when the hours are over it goes
// wandering. The street is drawn with the prefect on it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathObjectives.h"
#include "game/ai/PatrolManager.h"
#include "game/ai/PatrolPath.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/DATManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/HudService.h"
#include "game/core/Pools.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/hud/HudServiceImpl.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/Ped.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/Population.h"
#include "game/progress/Clock.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/TestSupport.h"
#include "StreetView.h"
#include "support/WalkableMeshes.h"

namespace {

using Service = NPathFinding::CWalkableMeshQueryService;

// The player on the square, the camera looking north up the west road,
// away from the main street's pavement.
const CVector kPlayerSpot(-84.0f, -390.0f, 0.2f);
const CVector kAwayEye(-112.0f, -374.0f, 2.5f);
const CVector kAwayAt(-121.0f, -330.0f, 0.0f);

class TownPatrol : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreetWithFigures());
        CColStore::GenerateAllBoundingBoxes();
        EnsureRegistries();
        ArchiveFileRecord::Init();
        ActionNode::Init();
        ActionContext::Init();
        m_navigation.emplace();
        Service::Reset();
        CPatrolManager::ReInitialise();
        DATManager::LoadDat("town.dat", 0);
        CPopulation::Initialise();
        Clock::ms_nGameClockHours = 10;
        Clock::ms_nGameClockMinutes = 0;
        // The same start whatever ran before: time, frame count, step, the
        // creation count in the peds' ids and the random numbers.
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::m_FrameCounter = 0;
        m_savedStep = CTimer::ms_fTimeStep;
        CTimer::ms_fTimeStep = 1.0f;
        CCivilianPed::m_siCreationCounter = 0;
        base::SeedRandom(5707);
        m_player = new CPlayerPed();
        m_player->m_nPedType = 13;
        m_player->SetPosition(kPlayerSpot);
        CWorld::Add(m_player);
        CWorld::Player.m_pPed = m_player;
        g_CameraManager.StartUp();
        g_CameraManager.Reset();
        Look(kAwayEye, kAwayAt);
        for (const CVector& at : {kPlayerSpot, CVector(45.0f, -380.0f, 0.2f)}) {
            CIplStore::LoadIpls(at, false);
            CColStore::EnsureCollisionIsInMemory(CVector2D(at.x, at.y));
        }
        CStreaming::LoadAllRequestedModels(false);
        standins::ClearRadarBlips();
        SetHudService(&TheHudService());  // the radar, as the stages install it
    }
    void TearDown() override {
        SetHudService(nullptr);
        standins::ClearRadarBlips();
        CTimer::ms_fTimeStep = m_savedStep;
        CPatrolManager::ReInitialise();
        // The patrol's peds go with the test: none may outlive the trees
        // they act by.
        for (int i = 0; i < CPools::ms_pPedPool->GetSize(); ++i) {
            CPed* ped = CPools::ms_pPedPool->GetSlot(i);
            if (ped == nullptr || ped == m_player) continue;
            CWorld::Remove(ped);
            delete ped;
        }
        CWorld::Player.m_pPed = nullptr;
        CWorld::Remove(m_player);
        delete m_player;
        g_CameraManager.ShutDown();
        m_navigation.reset();
        CColStore::RemoveAllCollision();
        Service::Reset();
        CPedStatsManager::Shutdown();
        StreetView::TearDown();
        ActionNode::Shutdown();
        ActionContext::Init();
    }
    std::optional<navtest::WalkableMeshNavigation> m_navigation;
    CPed* m_player = nullptr;
    float m_savedStep = 1.0f;
};

TEST_F(TownPatrol, APrefectPatrolsTheMainStreetInItsHours) {
    Path* path = PathManager::GetPath("MainStreetPatrol");
    ASSERT_NE(path, nullptr) << "town.dat carries the patrol";
    ASSERT_EQ(path->m_nPatrolType, 0);
    ASSERT_NE(PathManager::GetPath("ParkRoute"), nullptr);
    CPatrolPath* patrol = CPatrolManager::FindPatrolPath(path);
    ASSERT_NE(patrol, nullptr);
    ASSERT_EQ(CPatrolManager::GetNumPatrolPaths(), 1) << "the park's route names no patrol";

    // As a script sets it up: from eight to six, then switched on.
    CPatrolManager::SetPatrolPathHours(path, 8, 18);
    CPatrolManager::EnablePatrolPath(path);
    CPed* prefect = nullptr;
    for (int frame = 0; frame < 20 && prefect == nullptr; ++frame) {
        CPatrolManager::Update();
        CStreaming::LoadAllRequestedModels(false);
        prefect = patrol->GetPed();
    }
    ASSERT_NE(prefect, nullptr) << "made within a few frames once its model is in";
    EXPECT_EQ(prefect->m_nCreatedBy, 4);
    EXPECT_EQ(prefect->m_nCarryOver, 0);
    // On the radar, with the vision cone the patrol asks for.
    const RadarBlip* blip = standins::RadarBlip(patrol->m_nRadarBlip);
    ASSERT_NE(blip, nullptr);
    EXPECT_EQ(blip->type, 6);
    EXPECT_EQ(blip->style, 3);
    EXPECT_EQ(blip->icon, 2);
    EXPECT_EQ(blip->scale, 5);
    EXPECT_EQ(blip->handle, CPools::ms_pPedPool->GetIndexFromPool(prefect)) << "the radar follows his pool slot";
    auto* follow = ObjectiveCast<FollowPathObjective>(prefect->m_ObjectiveQueue.GetDefaultObjective());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->m_PathInfo.m_nPathIndex, PathManager::GetPathIndex("MainStreetPatrol"));
    const int start = follow->m_PathInfo.m_nPointIndex;
    ASSERT_GE(start, 0);
    ASSERT_LT(start, path->Size());
    const CVector made = prefect->GetPosition();
    EXPECT_LT((made - path->GetPoint(start)->m_vecPosition).Magnitude2D(), 0.01f) << "made at a point of the path";
    EXPECT_FALSE(CameraService().IsSphereVisible(made, 2.0f) &&
                 (made - kPlayerSpot).Magnitude2D() < CPopulation::GetRange(CPopulation::RANGE_VISIBLE_SPAWN_MIN))
        << "out of the player's view";

    // The walk: each point in turn, as the following track asks the
    // steering; the prefect steps along its intention.
    ActionIntention* intention = prefect->GetActionIntention();
    ASSERT_NE(intention, nullptr);
    constexpr float kPace = 0.1f;  // metres a frame per unit of throttle
    const uint32_t savedFrame = CTimer::m_FrameCounter;
    int frames = 0;
    for (int i = start; i < path->Size(); ++i) {
        const CVector target = path->GetPoint(i)->m_vecPosition;
        while (prefect->m_SteeringBehaviour.MakeForTarget(target, SteeringBehaviour::kNoStepAside, 0.8f, 0.3f,
                                                          nullptr, 0)) {
            ++CTimer::m_FrameCounter;
            CVector way = intention->m_IntentionVectors[0];
            way.z = 0.0f;
            const CVector at = prefect->GetPosition() + way * (intention->m_fThrottle * kPace);
            prefect->SetPosition(at);
            if (way.Magnitude2D() > 0.0f) prefect->SetHeading(std::atan2(-way.x, way.y));
            ASSERT_NEAR(at.y, -397.5f, 3.0f) << "on the south pavement, frame " << frames;
            ASSERT_LT(++frames, 4000) << "never arrived at point " << i;
        }
        follow->m_PathInfo.m_nPointIndex = i;
        // The player strolls a little way behind, keeping the beat in range.
        m_player->SetPosition(prefect->GetPosition() - CVector(12.0f, 0.0f, 0.0f));
        CPatrolManager::Update();
        ASSERT_EQ(patrol->GetPed(), prefect) << "kept while in its hours and in range";
    }
    CTimer::m_FrameCounter = savedFrame;
    const CVector end = prefect->GetPosition();
    EXPECT_LT((end - path->GetPoint(path->Size() - 1)->m_vecPosition).Magnitude2D(), 0.35f);

    // The street with the prefect at the east end of its beat, faded in
    // by now as the population fades its new peds in.
    prefect->SetAlpha(255, false);
    // One step of the world and its animation, so that the figure stands
    // posed as a frame leaves it.
    CWorld::Process();
    RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
    Look(CVector(end.x - 8.0f, end.y + 6.0f, 1.8f), end);
    DrawFrame("town_patrol_street");
    ExpectStoredPicture("town_patrol_street");

    // Its hours over, it goes wandering, once.
    Clock::ms_nGameClockHours = 19;
    CPatrolManager::Update();
    EXPECT_TRUE(patrol->m_bSentWandering);
    EXPECT_NE(ObjectiveCast<WanderObjective>(prefect->m_ObjectiveQueue.GetDefaultObjective()), nullptr);
    EXPECT_EQ(prefect->m_nCarryOver, 1);

    // Far behind the player and out of view it is taken away; in the next
    // day's hours a new prefect takes the beat and, its own hours over,
    // goes wandering too.
    m_player->SetPosition(CVector(-140.0f, -390.0f, 0.2f));
    Look(kAwayEye, kAwayAt);
    CPatrolManager::Update();
    ASSERT_EQ(patrol->GetPed(), nullptr) << "out of range and off screen";
    EXPECT_EQ(patrol->m_nRadarBlip, -1) << "its blip went with it";
    m_player->SetPosition(kPlayerSpot);
    Clock::ms_nGameClockHours = 9;
    CPed* next = nullptr;
    for (int frame = 0; frame < 20 && next == nullptr; ++frame) {
        CPatrolManager::Update();
        CStreaming::LoadAllRequestedModels(false);
        next = patrol->GetPed();
    }
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(patrol->m_bSentWandering) << "a new patrol ped starts on the beat";
    Clock::ms_nGameClockHours = 18;
    CPatrolManager::Update();
    EXPECT_TRUE(patrol->m_bSentWandering);
    EXPECT_NE(ObjectiveCast<WanderObjective>(next->m_ObjectiveQueue.GetDefaultObjective()), nullptr);
}

}  // namespace
