// A townsperson walks over the sample disc's streamed town: the slots
// round the main street and the Gullhouse stream in with their walkable
// ground, the steering is asked each frame for the Gullhouse door as the
// AI tracks ask it, and the walker crosses from one placement slot into
// the next and stands at the door; the street is then drawn looking at
// the door.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Timer.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/core/GameHooks.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/peds/Ped.h"
#include "game/placement/IplStore.h"
#include "game/world/ColStore.h"
#include "StreetView.h"

namespace {

using Service = NPathFinding::CWalkableMeshQueryService;

const CVector kWalkStart(-40.0f, -397.5f, 0.2f);
const CVector kGullhouseDoor(-90.5f, -398.4f, 0.2f);

class TownWalk : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        // Walkable models join the mesh as their collision loads, as the
        // game's hooks have it.
        m_savedHooks = GetGameHooks();
        GameHooks hooks = m_savedHooks;
        hooks.addWalkableMesh = &Service::AddMesh;
        hooks.removeWalkableMesh = &Service::RemoveMesh;
        SetGameHooks(hooks);
        Service::Reset();
        // Where each collision slot lies, so that the ground streams in.
        CColStore::GenerateAllBoundingBoxes();
    }
    void TearDown() override {
        CColStore::RemoveAllCollision();
        Service::Reset();
        SetGameHooks(m_savedHooks);
        StreetView::TearDown();
    }
    GameHooks m_savedHooks;
    // The street's slots, their placements and collision, streamed in.
    static void StandAt(const CVector& p) {
        CIplStore::LoadIpls(p, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(p.x, p.y));
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
    }
};

TEST_F(TownWalk, ATownspersonWalksFromTheMainStreetToTheGullhouseDoor) {
    ASSERT_NO_FATAL_FAILURE(StandAt(kWalkStart));
    ASSERT_NO_FATAL_FAILURE(StandAt(kGullhouseDoor));
    ASSERT_GE(Service::GetNumMeshes(), 1) << "the town's walkable ground streamed in with its collision";
    ASSERT_TRUE(Service::IsPointOnWalkableMesh(kWalkStart, false));
    ASSERT_TRUE(Service::IsPointOnWalkableMesh(kGullhouseDoor, false));

    CPed* walker = new CPed(static_cast<unsigned int>(-1), 1);
    walker->SetPosition(kWalkStart);
    walker->SetHeading(1.5708f);
    ActionIntention* intention = walker->GetActionIntention();
    ASSERT_NE(intention, nullptr);
    const uint32_t savedFrame = CTimer::m_FrameCounter;
    // The walk asked for and the metres a frame it carries the ped.
    constexpr float kSpeed = 0.8f, kMetresPerThrottle = 0.1f;
    int frames = 0;
    bool crossed = false;
    while (walker->m_SteeringBehaviour.MakeForTarget(kGullhouseDoor, SteeringBehaviour::kNoStepAside, kSpeed, 0.3f,
                                                     nullptr, 0)) {
        ++CTimer::m_FrameCounter;
        CVector way = intention->m_IntentionVectors[0];
        way.z = 0.0f;
        const CVector at = walker->GetPosition() + way * (intention->m_fThrottle * kMetresPerThrottle);
        walker->SetPosition(at);
        if (way.Magnitude2D() > 0.0f) walker->SetHeading(std::atan2(-way.x, way.y));
        crossed = crossed || at.x < -50.0f;  // the border of the two slots' cells
        ASSERT_TRUE(Service::IsPointOnWalkableMesh(at, false)) << "frame " << frames;
        ASSERT_LT(++frames, 1500) << "never arrived";
    }
    const CVector end = walker->GetPosition();
    CTimer::m_FrameCounter = savedFrame;
    delete walker;
    EXPECT_TRUE(crossed);
    EXPECT_LT(CVector(end.x - kGullhouseDoor.x, end.y - kGullhouseDoor.y, 0.0f).Magnitude2D(), 0.35f);
    EXPECT_GT(frames, 600) << "walked the 50 m at the pace asked";

    // The door where he stands, seen from the street.
    Look(CVector(end.x + 3.0f, end.y + 8.0f, 1.7f), end);
    DrawFrame("town_walk_door");
    ExpectStoredPicture("town_walk_door");
}

}  // namespace
