// The prefect's patrol in the sample town, run by his own tree: the
// patrol manager sends him along the main street's patrol path and his
// body's patrol node follows it, point to point along the south pavement;
// he stops three seconds half-way looking out over the street, and further
// on turns to look at the shops' doors for two seconds before walking on.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathObjectives.h"
#include "game/ai/PatrolManager.h"
#include "game/ai/PatrolPath.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/DATManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/HudService.h"
#include "game/core/Pools.h"
#include "game/hud/HudServiceImpl.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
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

using PatrolMeshes = NPathFinding::CWalkableMeshQueryService;

// The player on the square, the camera looking north up the west road,
// away from the main street's pavement.
const CVector kPatrolPlayerSpot(-84.0f, -390.0f, 0.2f);
const CVector kPatrolAwayEye(-112.0f, -374.0f, 2.5f);
const CVector kPatrolAwayAt(-121.0f, -330.0f, 0.0f);

class TownPrefectPatrol : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreetWithFigures());
        CColStore::GenerateAllBoundingBoxes();
        EnsureRegistries();
        ArchiveFileRecord::Init();
        ActionNode::Init();
        ActionContext::Init();
        m_navigation.emplace();
        PatrolMeshes::Reset();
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
        m_player->SetPosition(kPatrolPlayerSpot);
        CWorld::Add(m_player);
        CWorld::Player.m_pPed = m_player;
        g_CameraManager.StartUp();
        g_CameraManager.Reset();
        Look(kPatrolAwayEye, kPatrolAwayAt);
        for (const CVector& at : {kPatrolPlayerSpot, CVector(45.0f, -380.0f, 0.2f)}) {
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
        PatrolMeshes::Reset();
        CPedStatsManager::Shutdown();
        StreetView::TearDown();
        ActionNode::Shutdown();
        ActionContext::Init();
    }
    std::optional<navtest::WalkableMeshNavigation> m_navigation;
    CPed* m_player = nullptr;
    float m_savedStep = 1.0f;
};

// One spell in which the prefect stood still: where and for how long, and
// which way he faced.
struct PatrolStop {
    CVector at;
    uint32_t ms = 0;
    CVector facing;
};

TEST_F(TownPrefectPatrol, ThePrefectWalksHisBeatStoppingWhereItsPointsSay) {
    Path* path = PathManager::GetPath("MainStreetPatrol");
    ASSERT_NE(path, nullptr);
    CPatrolPath* patrol = CPatrolManager::FindPatrolPath(path);
    ASSERT_NE(patrol, nullptr);
    ASSERT_EQ(path->GetPoint(2)->m_fWaitTime, 3.0f) << "the stop";
    ASSERT_NE(path->GetPoint(4)->m_pActions, nullptr) << "the look at the shops";
    CPatrolManager::SetPatrolPathHours(path, 8, 18);
    CPatrolManager::EnablePatrolPath(path);
    CPed* prefect = nullptr;
    for (int frame = 0; frame < 20 && prefect == nullptr; ++frame) {
        CPatrolManager::Update();
        CStreaming::LoadAllRequestedModels(false);
        prefect = patrol->GetPed();
    }
    ASSERT_NE(prefect, nullptr);
    ASSERT_NE(prefect->m_pPedActionTree, nullptr);
    // From the beat's west end, so that the walk passes the stop and the
    // look in turn.
    auto* follow = ObjectiveCast<FollowPathObjective>(prefect->m_ObjectiveQueue.GetDefaultObjective());
    ASSERT_NE(follow, nullptr);
    follow->m_PathInfo.m_nPointIndex = 0;
    prefect->SetPosition(path->GetPoint(0)->m_vecPosition);
    prefect->m_fRandomPhase = 0.9f;  // never among the restless: no chatter on the way

    // The tree runs in 50 ms frames; locomotion stands in: he steps along
    // his intention.
    constexpr float kPace = 0.25f;  // metres a frame per unit of throttle
    const SavedTimer saved;
    std::vector<PatrolStop> stops;
    bool walked = false;
    int patrolFrames = 0;
    for (int frame = 0; frame < 3000 && prefect->GetPosition().x < 35.0f; ++frame) {
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 50;
        prefect->m_pPedActionTree->Update(0.05f);
        const ActionNode* node = prefect->GetActionController()->GetCurrentNode();
        if (node != nullptr && node->GetName() == ActionTreeName("Patrol")) ++patrolFrames;
        const ActionIntention& intention = *prefect->GetActionIntention();
        CVector way = intention.m_IntentionVectors[0];
        way.z = 0.0f;
        if (intention.m_fThrottle > 0.0f && way.Magnitude2D() > 0.0f) {
            way.Normalize();
            prefect->SetPosition(prefect->GetPosition() + way * (intention.m_fThrottle * kPace));
            prefect->SetHeading(std::atan2(-way.x, way.y));
            walked = true;
        } else if (walked) {
            if (stops.empty() || (stops.back().at - prefect->GetPosition()).Magnitude2D() > 0.01f)
                stops.push_back({prefect->GetPosition(), 0, intention.m_IntentionVectors[1]});
            stops.back().ms += 50;
        }
        ASSERT_NEAR(prefect->GetPosition().y, -397.5f, 3.0f) << "on the south pavement, frame " << frame;
    }
    saved.Restore();
    EXPECT_GT(prefect->GetPosition().x, 35.0f) << "past the look, on towards the east end";
    EXPECT_GT(patrolFrames, 500) << "his patrol node walked him";
    // Short pauses on the way aside, the two stops.
    std::vector<PatrolStop> long_;
    for (const PatrolStop& s : stops)
        if (s.ms >= 1000) long_.push_back(s);
    ASSERT_EQ(long_.size(), 2u);
    EXPECT_LT((long_[0].at - path->GetPoint(2)->m_vecPosition).Magnitude2D(), 1.0f);
    EXPECT_NEAR(static_cast<float>(long_[0].ms), 3000.0f, 150.0f);
    EXPECT_NEAR(long_[0].facing.y, 1.0f, 1e-3f) << "looking out over the street";
    EXPECT_LT((long_[1].at - path->GetPoint(4)->m_vecPosition).Magnitude2D(), 1.0f);
    EXPECT_NEAR(static_cast<float>(long_[1].ms), 2000.0f, 150.0f);
    EXPECT_NEAR(long_[1].facing.y, -1.0f, 1e-3f) << "looking at the shops";
}

}  // namespace
