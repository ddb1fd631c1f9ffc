// The town by day with the player on its square: the population fills the
// streets from the disc's numbers on the pavement graph up to its share of
// the ped pool, and the square's spawner, a few seconds after he arrives,
// brings the scene to the pool's working limit. Everyone stands on the
// pavement, and the townsfolk choose in turn to stand and to stroll for the
// pavement graph's next node; a spawner's ped left behind outside the streamed town waits
// there until its ground comes back. The disc's own scripts run, the
// square's spawner among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/anim/AnimationManager.h"
#include "game/actiontree/tracks/CirculateTrack.h"
#include "game/ai/Objective.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/areas/DATManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/Pools.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/Population.h"
#include "game/peds/SpawnManager.h"
#include "game/peds/SpawnerTypes.h"
#include "game/progress/Clock.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/vehicles/PathFind.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/TestSupport.h"
#include "SampleMissionScripts.h"
#include "TownSquareView.h"

namespace {

// The player on the square's east side, and a view down the square from
// the main street's east.
const CVector kOnTheSquare(-84.0f, -388.0f, 0.2f);
const CVector kCrowdEye(-62.0f, -392.0f, 6.0f);
const CVector kCrowdAt(-92.0f, -386.0f, 0.0f);
// By the square's west corner, looking up the street that leaves it north.
const CVector kFolkEye(-112.0f, -374.0f, 2.5f);
const CVector kFolkAt(-121.0f, -356.0f, 0.0f);
// East along the main street, past where the square's blocks stream out.
const CVector kDownTheStreet(40.0f, -388.0f, 0.2f);

// The pool's working limit: the population keeps 19 slots to itself and
// the player, and any newcomer beyond that leaves the last four free.
constexpr int kSceneLimit = 20;

class TownCrowd : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        CSpawnManager::Initialise();
        PutPlayerOnTheSquare(kOnTheSquare, 5501, kCrowdEye, kCrowdAt);
        // The disc's main script, which starts the square's.
        sample_disc::StartMissionScripts();
    }
    void TearDown() override {
        sample_disc::EndMissionScripts();
        CSpawnManager::Shutdown();
        EndTown();
    }

    // One game frame of 33 ms in the order the game's step runs them; the
    // player stands where he was put.
    void Frame() {
        m_player->SetPosition(m_at);
        m_player->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        ScriptManager::Update();
        CPopulation::Update(true);
        CSpawnManager::Update();
        CWorld::Process();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        CStreaming::Update();
        CStreaming::LoadAllRequestedModels(false);
    }

    // How far a townsperson stands off the ground under it (0 when no ground
    // is there: a ped over unstreamed ground is judged by its height alone).
    static float OffTheGround(const CPed* ped) {
        const CVector at = ped->GetPosition();
        bool found = false;
        const float ground = CWorld::FindGroundZFor3DCoord(at.x, at.y, at.z + 1.0f, &found, CWorld::QUERY_BUILDINGS);
        return std::fabs(at.z - (found ? ground : 0.0f));
    }

    // The square's spawner, made by the disc's script.
    const CMissionSpawner* SquareSpawner() const {
        LuaScript* square = ScriptManager::GetScriptByName("TownSquare.lua");
        if (square == nullptr) return nullptr;
        return CSpawnManager::GetMissionSpawner(square->ExecuteFunctionCall("TownSquareSpawner", 0, false));
    }

    // The node a townsperson's body plays: "Stand", "Stroll" and so on.
    static bool Playing(CPed* ped, const char* node) {
        ActionController* body = ped->GetActionController();
        return body != nullptr && body->IsPlaying(node, false, false);
    }

    // The pavement node a strolling townsperson makes for, null when it is
    // not wandering.
    static const CPathNode* WanderNode(CPed* ped) {
        ActionController* body = ped->GetActionController();
        for (int i = 0; body != nullptr && body->GetRunningTrack(i) != nullptr; ++i) {
            Track* track = body->GetRunningTrack(i);
            if (track->IsType(WanderTrack::GetWanderTrack())) return static_cast<WanderTrack*>(track)->m_pCurrentNode;
        }
        return nullptr;
    }

    static int SpawnersPeds(const std::vector<CPed*>& folk) {
        return static_cast<int>(
            std::count_if(folk.begin(), folk.end(), [](const CPed* p) { return p->m_pSpawner != nullptr; }));
    }

    CVector m_at = kOnTheSquare;
};

// Townsfolk stroll out of the population's range and are removed; the
// population refills only while the pool holds fewer than its 19, so once
// the spawner's two have brought the scene to 20 a removed townsperson is
// replaced up to 19 and no further. A spawner's newcomer may pass the
// limit until the population's next step frees the pool's last four.
TEST_F(TownCrowd, TheSquaresSpawnerBringsTheSceneToTwentyAnimatedPedsStandingOnThePavement) {
    int mostByThePopulation = 0, most = 0, framesPastTheLimit = 0, leastLately = 24, mostLately = 0;
    int animated = 0, seen = 0;
    float worstOffTheGround = 0.0f;
    // By unique id: a removed townsperson's slot and memory go to its
    // replacement.
    std::map<uint32_t, CVector> firstSeen;
    for (int frame = 0; frame < 900; ++frame) {
        Frame();
        const std::vector<CPed*> folk = Townsfolk();
        const int used = CPools::ms_pPedPool->GetNoOfUsedSpaces();
        mostByThePopulation = std::max(mostByThePopulation, static_cast<int>(folk.size()) - SpawnersPeds(folk));
        most = std::max(most, used);
        framesPastTheLimit += used > kSceneLimit ? 1 : 0;
        if (frame >= 600) {
            leastLately = std::min(leastLately, used);
            mostLately = std::max(mostLately, used);
        }
        for (CPed* ped : folk) {
            worstOffTheGround = std::max(worstOffTheGround, OffTheGround(ped));
            if (firstSeen.try_emplace(ped->GetUniqueId(), ped->GetPosition()).second) {
                ++seen;
                animated += ped->m_pAnimInstance != nullptr ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(mostByThePopulation, 18) << "the population's nineteen pool slots, the player's among them";
    EXPECT_GE(most, kSceneLimit) << "the spawner's two bring the scene to the limit";
    EXPECT_LE(framesPastTheLimit, 1) << "a newcomer past it goes at the population's next step";
    EXPECT_EQ(mostLately, kSceneLimit - 1) << "the population refills what strolled away to its 19";
    EXPECT_GE(leastLately, kSceneLimit - 2) << "a removed townsperson is soon replaced";
    const std::vector<CPed*> folk = Townsfolk();
    EXPECT_EQ(SpawnersPeds(folk), 2) << "the square's own among them";
    EXPECT_EQ(animated, seen) << "every townsperson carries its animation";
    EXPECT_LT(worstOffTheGround, 0.1f) << "everyone stands on the pavement";
    int moved = 0;
    for (CPed* ped : folk) {
        const CVector at = ped->GetPosition();
        if ((at - firstSeen[ped->GetUniqueId()]).Magnitude2D() > 2.0f &&
            NPathFinding::CWalkableMeshQueryService::IsPointOnWalkableMesh(at, false))
            ++moved;
    }
    EXPECT_GE(moved, 3) << "townsfolk stroll the pavement";

    // The square's own: the disc's script made its spawner, which, with the
    // player standing on the square, brought its townsfolk out.
    const CMissionSpawner* spawner = SquareSpawner();
    ASSERT_NE(spawner, nullptr) << "the main script started the square's";
    EXPECT_EQ(spawner->m_aLocations.GetSize(), 2u) << "either side of the Gullhouse's door";
    EXPECT_EQ(spawner->GetTotalNumPedsSpawned(), 2);
}

TEST_F(TownCrowd, TownsfolkStandThenStrollForTheNextPavementNodeAndStandAgain) {
    struct Seen {
        bool stood = false, strolled = false, stoodAgain = false, headedForTheNode = false;
        float worstOffTheGround = 0.0f;
    };
    std::map<CPed*, Seen> seen;
    for (int frame = 0; frame < 750; ++frame) {
        Frame();
        for (CPed* ped : Townsfolk()) {
            Seen& s = seen[ped];
            const bool standing = Playing(ped, "Stand");
            s.stood |= standing;
            s.stoodAgain |= standing && s.strolled;
            if (Playing(ped, "Stroll") || Playing(ped, "Notice")) {
                s.strolled = true;
                // The wander track asks the body to walk towards the node it
                // makes for.
                const ActionIntention& intention = *ped->GetActionIntention();
                if (const CPathNode* node = WanderNode(ped); node != nullptr && intention.m_fThrottle > 0.0f) {
                    CVector toNode = node->GetCoors() - ped->GetPosition();
                    toNode.z = 0.0f;
                    if (toNode.Magnitude() > 1.0f) {
                        toNode.Normalize();
                        s.headedForTheNode |= DotProduct(toNode, intention.m_IntentionVectors[0]) > 0.5f;
                    }
                }
            }
            s.worstOffTheGround = std::max(s.worstOffTheGround, OffTheGround(ped));
        }
    }
    int cycled = 0, headed = 0, squaresOwn = 0;
    for (CPed* ped : Townsfolk()) {
        const Seen& s = seen[ped];
        if (s.stood && s.strolled && s.stoodAgain) ++cycled;
        if (s.headedForTheNode) ++headed;
        if (ped->m_pSpawner != nullptr && s.strolled) ++squaresOwn;
        EXPECT_LT(s.worstOffTheGround, 0.1f) << "on the ground throughout";
        const Objective* objective = ped->m_ObjectiveQueue.GetCurrentObjective();
        ASSERT_NE(objective, nullptr);
        EXPECT_EQ(objective->GetKind(), kObjectiveWander) << "no one is sent at the player";
    }
    EXPECT_GE(cycled, 5) << "stood, strolled and stood again";
    EXPECT_GE(headed, 5) << "strolling, each makes for its pavement node";
    EXPECT_EQ(squaresOwn, 2) << "the square's own wander as the rest";
}

TEST_F(TownCrowd, ASpawnersPedLeftBehindWaitsForItsGroundToStreamBackIn) {
    for (int frame = 0; frame < 400; ++frame) Frame();
    std::vector<CPed*> kept;
    for (CPed* ped : Townsfolk())
        if (ped->m_pSpawner != nullptr) kept.push_back(ped);
    ASSERT_EQ(kept.size(), 2u);

    // Down the main street the square's blocks stream out under them.
    m_at = kDownTheStreet;
    for (int frame = 0; frame < 150; ++frame) Frame();
    const auto stillHere = [this](const CPed* ped) {
        const std::vector<CPed*> folk = Townsfolk();
        return std::find(folk.begin(), folk.end(), ped) != folk.end();
    };
    for (const CPed* ped : kept) ASSERT_TRUE(stillHere(ped)) << "a spawner's ped stays";
    bool ground = true;
    const CVector at = kept.front()->GetPosition();
    CWorld::FindGroundZFor3DCoord(at.x, at.y, at.z + 1.0f, &ground, CWorld::QUERY_BUILDINGS);
    ASSERT_FALSE(ground) << "the square's block is out";
    for (CPed* ped : kept) EXPECT_GT(ped->GetPosition().z, -0.1f) << "held where it stood, not fallen";

    // Back on the square the ground returns and they stand on it again.
    m_at = kOnTheSquare;
    for (int frame = 0; frame < 60; ++frame) Frame();
    for (CPed* ped : kept) {
        ASSERT_TRUE(stillHere(ped));
        EXPECT_LT(OffTheGround(ped), 0.1f);
        EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagAsleep)) << "going again";
    }
}

// Seen from above the square's west corner, the townsfolk within the peds'
// drawing distance are drawn, their bodies posed by the animation they
// play, standing on the pavement. Who stands in the view at a given moment
// is the townsfolk's own choice of where to stroll, so the picture is
// taken once the streets have filled and the strolling has brought at
// least three of them into it.
TEST_F(TownCrowd, TheTownsfolkInViewAreDrawnStandingOnThePavement) {
    const auto inView = [this] {
        std::vector<CPed*> seen;
        for (CPed* ped : Townsfolk())
            if (ped->GetIsOnScreen() && (ped->GetPosition() - kFolkEye).Magnitude() <= 55.0f) seen.push_back(ped);
        return seen;
    };
    int frame = 0;
    for (; frame < 240; ++frame) Frame();
    Look(kFolkEye, kFolkAt);
    for (; frame < 1200 && inView().size() < 3; ++frame) {
        Frame();
        Look(kFolkEye, kFolkAt);
    }
    std::vector<CEntity*> near;
    for (CPed* ped : inView()) {
        ASSERT_NE(ped->m_pQvlObject, nullptr);
        ASSERT_NE(ped->m_pAnimInstance->m_pClump, nullptr) << "an instance of its model";
        EXPECT_EQ(static_cast<NrBase*>(ped->m_pAnimInstance->m_pClump), ped->m_pQvlObject)
            << "the clump its animation moves is the one drawn";
        EXPECT_LT(OffTheGround(ped), 0.1f);
        near.push_back(ped);
    }
    ASSERT_GE(near.size(), 3u) << "townsfolk about the square";
    EXPECT_GT(PixelsOf(near), 150 * static_cast<int>(near.size())) << "they show";
    ExpectStoredPicture("townsfolk-street");
}

}  // namespace
