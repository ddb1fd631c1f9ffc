// A townsperson walks over the sample disc's streamed town: the slots
// round the main street and the Gullhouse stream in with their walkable
// ground, the steering is asked each frame for the Gullhouse door as the
// AI tracks ask it, and the walker crosses from one placement slot into
// the next and stands at the door; the street is then drawn looking at
// him at the door.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "base/Timer.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/ai/nav/NavigablePathFinder.h"
#include "game/anim/AnimationManager.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/collision/ColModel.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/SampleKinds.h"
#include "SampleDiscSetup.h"
#include "StreetView.h"
#include "support/TownStreet.h"
#include "support/WalkableMeshes.h"

namespace {

using Service = NPathFinding::CWalkableMeshQueryService;

const CVector kWalkStart(-40.0f, -397.5f, 0.2f);
const CVector kGullhouseDoor(-90.5f, -398.4f, 0.2f);

class TownWalk : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        // Walkable models join the mesh as their collision loads, as the
        // game's navigation has it.
        m_navigation.emplace();
        Service::Reset();
        // Where each collision slot lies, so that the ground streams in.
        CColStore::GenerateAllBoundingBoxes();
    }
    void TearDown() override {
        if (m_walker != nullptr) {
            if (m_walkerInWorld) CWorld::Remove(m_walker);
            delete m_walker;
            m_walker = nullptr;
        }
        townstreet::LetGo();
        Service::Reset();
        m_navigation.reset();
        StreetView::TearDown();
    }
    std::optional<navtest::WalkableMeshNavigation> m_navigation;
    CPed* m_walker = nullptr;
    bool m_walkerInWorld = false;
};

TEST_F(TownWalk, ATownspersonWalksFromTheMainStreetToTheGullhouseDoor) {
    // The prefect's model, which the townsfolk wear, streamed in first: the
    // frames that wait for it would stream the street out again.
    ASSERT_TRUE(sample_disc::UpdateUntilLoaded(formats::kSamplePrefectIndex, STREAMFLAGS_REQUIRED));
    ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(kWalkStart));
    ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(kGullhouseDoor));
    ASSERT_GE(Service::GetNumMeshes(), 1) << "the town's walkable ground streamed in with its collision";
    ASSERT_TRUE(Service::IsPointOnWalkableMesh(kWalkStart, false));
    ASSERT_TRUE(Service::IsPointOnWalkableMesh(kGullhouseDoor, false));

    // A townsperson as the population makes one.
    CPed* walker = new CPed(formats::kSamplePrefectIndex);
    ASSERT_NE(walker->m_pQvlObject, nullptr) << "a model instance of the humanoid";
    walker->m_nPedType = PedTypeEnum::TOWNPERSON;
    walker->SetPosition(kWalkStart);
    walker->SetHeading(1.5708f);
    m_walker = walker;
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
    EXPECT_TRUE(crossed);
    EXPECT_LT(CVector(end.x - kGullhouseDoor.x, end.y - kGullhouseDoor.y, 0.0f).Magnitude2D(), 0.35f);
    EXPECT_GT(frames, 600) << "walked the 50 m at the pace asked";

    // He stands at the door, seen from the street: in the world where he
    // stands now, so that the frame's lists find him.
    walker->UpdateQvlMatrix();
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.PlayAnimExclusive(walker->m_pAnimInstance, formats::kHumanoidIdle,
                                                                       nullptr, 3, 1.0f, 0.0f),
              0);
    // Posed in his idle: his joints are built as the ped update builds them.
    RV_AnimationManager::gAnimationManager.PreRender(walker->m_pAnimInstance, 0.0f, nullptr, true, true);
    CWorld::Add(walker);
    m_walkerInWorld = true;
    Look(CVector(end.x + 3.0f, end.y + 8.0f, 1.7f), end);
    EXPECT_GT(PixelsOf({walker}), 1000) << "he shows, some 8 m away";
    ExpectStoredPicture("town_walk_door");
}

// The north-east cell's streets are a model of their own, streamed with
// that cell's slot; the disc's link points weld them to the rest of the
// streets where the east and north roads leave the cell.
TEST_F(TownWalk, TheNorthEastStreetsMeetTheRestOnlyThroughTheirLinkPoints) {
    const CVector onTheEastRoad(112.5f, -320.0f, 0.2f), onTheMainStreet(112.5f, -390.0f, 0.2f);
    ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(CVector(90.0f, -350.0f, 0.2f)));
    ASSERT_EQ(Service::GetNumMeshes(), 2) << "the streets and the north-east cell's";
    CColModel* models[2] = {Service::MeshModel(Service::GetMesh(0)), Service::MeshModel(Service::GetMesh(1))};
    ASSERT_NE(models[0]->m_linkId, models[1]->m_linkId);
    ASSERT_TRUE(Service::IsPointOnWalkableMesh(onTheEastRoad, false));
    ASSERT_TRUE(Service::IsPointOnWalkableMesh(onTheMainStreet, false));
    using NPathFinding::CNavigablePathFinder;
    EXPECT_FALSE(CNavigablePathFinder::CanGetToTarget(onTheEastRoad, onTheMainStreet, 0, nullptr, 0.3f))
        << "no link points read: the two models do not meet";

    // As the game starts: the link points read from the disc, then the
    // models join the mesh as they stream in.
    for (CColModel* m : models) Service::RemoveMesh(m);
    Service::Initialize();
    EXPECT_EQ(Service::GetNumGlobalLinkPoints(), 12) << "two roads five cells wide";
    for (CColModel* m : models) Service::AddMesh(m);
    EXPECT_EQ(Service::GetNumGlobalLinks(), 10) << "every edge of the two seams welded";
    EXPECT_TRUE(CNavigablePathFinder::CanGetToTarget(onTheEastRoad, onTheMainStreet, 0, nullptr, 0.3f));
    NPathFinding::CNavigablePath path;
    ASSERT_TRUE(CNavigablePathFinder::FindPath(&path, onTheEastRoad, onTheMainStreet, 0, nullptr, 50, 0, true,
                                               nullptr));
    EXPECT_EQ(path.m_iResult, NPathFinding::CNavigablePath::kCompletePath);
    for (CColModel* m : models) Service::RemoveMesh(m);
    EXPECT_EQ(Service::GetNumGlobalLinks(), 0);

    // Both streamed in before the points are read (a start beside the
    // seam): reading them welds the two all the same, each edge once
    // however often they are read.
    Service::Reset();
    for (CColModel* m : models) Service::AddMesh(m);
    ASSERT_EQ(Service::GetNumGlobalLinks(), 0);
    for (int read = 0; read < 2; ++read) {
        Service::Initialize();
        EXPECT_EQ(Service::GetNumGlobalLinks(), 10) << "read " << read + 1 << " times";
    }
    EXPECT_TRUE(CNavigablePathFinder::CanGetToTarget(onTheEastRoad, onTheMainStreet, 0, nullptr, 0.3f));
    for (CColModel* m : models) Service::RemoveMesh(m);
}

// Both pavements of the main street, walked point to point from the square
// to the park's corner as a patrol walks them, the steering finding its way
// over the walkable ground from each point to the next.
TEST_F(TownWalk, BothMainStreetPavementsWalkPointToPoint) {
    ASSERT_TRUE(sample_disc::UpdateUntilLoaded(formats::kSamplePrefectIndex, STREAMFLAGS_REQUIRED));
    for (float x : {-75.0f, -25.0f, 25.0f}) ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(CVector(x, -390.0f, 0.2f)));
    const uint32_t savedFrame = CTimer::m_FrameCounter;
    for (float y : {-397.5f, -377.5f}) {
        CPed* walker = new CPed(formats::kSamplePrefectIndex);
        m_walker = walker;
        walker->m_nPedType = PedTypeEnum::TOWNPERSON;
        walker->SetPosition(CVector(-75.0f, y, 0.2f));
        ActionIntention* intention = walker->GetActionIntention();
        ASSERT_NE(intention, nullptr);
        for (float x : {-50.0f, -25.0f, 0.0f, 25.0f, 45.0f}) {
            const CVector target(x, y, 0.2f);
            int frames = 0;
            while (walker->m_SteeringBehaviour.MakeForTarget(target, SteeringBehaviour::kNoStepAside, 0.8f, 0.3f,
                                                             nullptr, 0)) {
                ++CTimer::m_FrameCounter;
                CVector way = intention->m_IntentionVectors[0];
                way.z = 0.0f;
                const CVector at = walker->GetPosition() + way * (intention->m_fThrottle * 0.1f);
                walker->SetPosition(at);
                if (way.Magnitude2D() > 0.0f) walker->SetHeading(std::atan2(-way.x, way.y));
                ASSERT_NEAR(at.y, y, 1.0f) << "kept to its pavement";
                ASSERT_LT(++frames, 1000) << "never arrived at " << x << " on " << y;
            }
            const CVector at = walker->GetPosition();
            EXPECT_LT(CVector(at.x - x, at.y - y, 0.0f).Magnitude2D(), 0.35f) << x << " on " << y;
        }
        m_walker = nullptr;
        delete walker;
    }
    CTimer::m_FrameCounter = savedFrame;
}

}  // namespace
