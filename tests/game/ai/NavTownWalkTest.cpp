// A townsperson steered each frame as the AI tracks steer one: from the
// main street's pavement in one placement slot to the Gullhouse door in the
// next, over the town's walkable ground as the disc carries it, round a
// bench and a standing ped on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/ai/nav/NavigablePathFinder.h"
#include "game/ai/nav/ObstacleManager.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/collision/ColModel.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/world/Building.h"
#include "game/world/ColStore.h"
#include "support/SampleTownCollision.h"
#include "support/WorldTestSupport.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownPlan.h"
#include "writers/formats/TownWalkable.h"

namespace {

using Service = NPathFinding::CWalkableMeshQueryService;

float WalkFlat(const CVector& a, const CVector& b) { return CVector(a.x - b.x, a.y - b.y, 0.0f).Magnitude2D(); }

// Which placement slot's cell holds the point (west and south edges inside).
int CellOf(const formats::TownPlan& plan, const CVector& p) {
    for (size_t i = 0; i < plan.slots.size(); ++i) {
        const formats::TownSlot& s = plan.slots[i];
        if (s.area != 0) continue;
        if (p.x >= s.cell[0] && p.y >= s.cell[1] && p.x < s.cell[2] && p.y < s.cell[3]) return static_cast<int>(i);
    }
    return -1;
}

class NavTownWalk : public ::testing::Test {
protected:
    void SetUp() override {
        test_world::StartPoolsAndWorld();
        savedFrame_ = CTimer::m_FrameCounter;
        Service::Reset();
        CObstacleManager::DeregisterAllEntities();
        ASSERT_TRUE(LoadSampleTownCollision(slots_));
        const formats::TownPlan& plan = formats::SampleTownPlan();
        for (const formats::TownInstance& in : plan.instances) {
            if (!formats::IsTownWalkModel(plan.models[size_t(in.model - plan.firstModel)].name)) continue;
            CBuilding* walk = Place(in.model, CVector(in.pos[0], in.pos[1], in.pos[2]));
            CColModel* col = walk->GetColModel();
            ASSERT_NE(col, nullptr);
            col->m_pOwner = walk;
            Service::AddMesh(col);
        }
        ASSERT_EQ(Service::GetNumMeshes(), 3);
    }
    void TearDown() override {
        for (CPed* ped : peds_) delete ped;
        CObstacleManager::DeregisterAllEntities();
        for (CBuilding* b : placed_) {
            CColModel* col = b->GetColModel();
            if (col != nullptr && Service::IsRegistered(b)) {
                Service::RemoveMesh(col);
                col->m_pOwner = nullptr;
            }
            delete b;
        }
        for (int slot : slots_) CColStore::RemoveCol(slot);
        CColStore::Shutdown();
        CModelInfo::Initialise();
        Service::Reset();
        CTimer::m_snTimeInMilliseconds = 0;
        CTimer::m_FrameCounter = savedFrame_;
    }
    CBuilding* Place(int model, const CVector& at) {
        auto* b = new CBuilding();
        b->SetModelIndexNoCreate(static_cast<unsigned>(model));
        b->SetPosition(at);
        placed_.push_back(b);
        return b;
    }
    CPed* NewPed(const CVector& at) {
        CPed* ped = new CPed(static_cast<unsigned int>(-1), 1);
        peds_.push_back(ped);
        ped->SetPosition(at);
        return ped;
    }
    static int ModelNamed(const char* name) {
        const formats::TownPlan& plan = formats::SampleTownPlan();
        for (const formats::TownModelEntry& m : plan.models) {
            if (m.name == name) return m.index;
        }
        return -1;
    }

    std::vector<int> slots_;
    std::vector<CBuilding*> placed_;
    std::vector<CPed*> peds_;
    uint32_t savedFrame_ = 0;
};

TEST_F(NavTownWalk, FromTheMainStreetToTheGullhouseDoorRoundABenchAndAPed) {
    const formats::TownPlan& plan = formats::SampleTownPlan();
    const CVector start(-40.0f, -397.5f, 0.2f), door(-90.5f, -398.4f, 0.2f);
    const int startCell = CellOf(plan, start), doorCell = CellOf(plan, door);
    ASSERT_GE(startCell, 0);
    ASSERT_GE(doorCell, 0);
    ASSERT_NE(startCell, doorCell) << "the walk crosses from one placement slot into the next";

    // A bench the peds walk round, set on the pavement in the way, and a
    // townsperson standing further on.
    const int benchModel = ModelNamed("town_bench");
    ASSERT_GE(benchModel, 0);
    CSimpleModelInfo* benchInfo = CModelInfo::GetSimpleModelInfo(benchModel);
    ASSERT_NE(benchInfo, nullptr);
    benchInfo->SetPedAvoid(1);
    const CVector benchAt(-60.0f, -397.6f, 0.15f);
    CBuilding* bench = Place(benchModel, benchAt);
    CObstacleManager::RegisterEntity(bench);
    ASSERT_NE(CObstacleManager::FindObstacle(bench), nullptr) << "the bench stands on the walkable ground";
    const CVector standerAt(-75.0f, -397.8f, 0.2f);
    CPed* stander = NewPed(standerAt);

    CPed* walker = NewPed(start);
    PedMemory& memory = walker->m_PedMemory;
    memory.m_apKnownPeds[memory.m_nKnownPeds++] = stander;
    walker->SetHeading(1.5708f);
    ActionIntention* intention = walker->GetActionIntention();
    ASSERT_NE(intention, nullptr);
    CTimer::m_snTimeInMilliseconds = 10000;
    CTimer::m_FrameCounter = 1000;

    // The walk asked for, and the metres a frame it carries the ped (4 m/s
    // at 50 frames a second).
    constexpr float kSpeed = 0.8f, kMetresPerThrottle = 0.1f;
    float closestBench = 1e9f, closestStander = 1e9f;
    std::vector<CVector> track;
    int frames = 0;
    for (;;) {
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 20;
        walker->m_PathFollower.GetAvoidance().RefreshCloseObstacles();
        if (!walker->m_SteeringBehaviour.MakeForTarget(door, SteeringBehaviour::kNoStepAside, kSpeed, 0.3f, nullptr,
                                                       0)) {
            break;
        }
        CVector way = intention->m_IntentionVectors[0];
        way.z = 0.0f;
        const CVector step = way * (intention->m_fThrottle * kMetresPerThrottle);
        walker->m_vecMoveSpeed = step;
        CVector at = walker->GetPosition() + step;
        // The ground carries the ped at its height.
        CVector ground = at;
        if (Service::FindPointOnMesh(ground, 3.5f, walker->m_PathFollower.m_PositionCache)) at.z = ground.z + 0.2f;
        walker->SetPosition(at);
        if (way.Magnitude2D() > 0.0f) walker->SetHeading(std::atan2(-way.x, way.y));
        ASSERT_TRUE(Service::IsPointOnWalkableMesh(at, false)) << "frame " << frames << " left the ground at " << at.x
                                                               << ", " << at.y;
        closestBench = std::min(closestBench, WalkFlat(at, benchAt));
        closestStander = std::min(closestStander, WalkFlat(at, standerAt));
        if (frames % 100 == 0) track.push_back(at);
        ASSERT_LT(++frames, 2000) << "never arrived; at " << at.x << ", " << at.y;
    }
    const CVector end = walker->GetPosition();
    EXPECT_LT(WalkFlat(end, door), 0.5f) << "arrived at " << end.x << ", " << end.y << " after " << frames;
    EXPECT_EQ(CellOf(plan, end), doorCell);
    EXPECT_GT(frames, static_cast<int>(WalkFlat(start, door) / (kSpeed * kMetresPerThrottle)) - 5) << "walked, at the pace asked";
    EXPECT_GT(closestBench, 0.6f) << "went round the bench";
    EXPECT_GT(closestStander, 0.6f) << "went round the standing ped";
    EXPECT_EQ(intention->m_fThrottle, 0.0f) << "stands at the door";
    // Where it was every two seconds: along the pavement, never far off the
    // straight line from the start to the door.
    for (const CVector& p : track) {
        EXPECT_LT(std::fabs(p.y - start.y), 3.0f) << p.x << ", " << p.y;
        EXPECT_LE(p.x, start.x + 0.01f);
    }
}

// Steps a ped each frame the way the steering asks it, over the ground;
// false once the steering stops. The frames taken in `frames`.
bool StepOnGround(CPed* ped, const CVector& target, uint8_t surface, int& frames) {
    ActionIntention* intention = ped->GetActionIntention();
    ++CTimer::m_FrameCounter;
    CTimer::m_snTimeInMilliseconds += 20;
    if (!ped->m_SteeringBehaviour.MakeForTarget(target, 0x18, 0.7f, 0.3f, nullptr, surface)) return false;
    CVector way = intention->m_IntentionVectors[0];
    way.z = 0.0f;
    CVector at = ped->GetPosition() + way * (intention->m_fThrottle * 0.1f);
    CVector ground = at;
    if (Service::FindPointOnMesh(ground, 3.5f, ped->m_PathFollower.m_PositionCache)) at.z = ground.z + 0.2f;
    ped->SetPosition(at);
    if (way.Magnitude2D() > 0.0f) ped->SetHeading(std::atan2(-way.x, way.y));
    ++frames;
    return true;
}

// The court's ground: a ped of the first side out of play walks from his
// half round the court to the other half's sideline, keeping to the ground
// his side's out players stand on once he is on it; one in play moves up
// to the centre line over his own half.
TEST_F(NavTownWalk, TheCourtKeepsEachSideToItsOwnGround) {
    using Surface = formats::TownCourtSurface;
    // Put up where the court's script puts it for a match.
    const int courtModel = ModelNamed(formats::kTownCourtWalk);
    ASSERT_GE(courtModel, 0);
    CBuilding* court = Place(courtModel, CVector(82.0f, -364.0f, 0.0f));
    ASSERT_NE(court->GetColModel(), nullptr);
    court->GetColModel()->m_pOwner = court;
    Service::AddMesh(court->GetColModel());
    ASSERT_EQ(Service::GetNumMeshes(), 4);
    // The court in the park: 16 long east-west, 8 across, its centre line
    // east-west through (82, -364); the first side plays the south half.
    struct Case {
        CVector at;
        uint8_t surface;
    } cases[] = {
        {{82.0f, -366.0f, 0.2f}, Surface::kCourtFirstSideIn},   {{82.0f, -362.0f, 0.2f}, Surface::kCourtSecondSideIn},
        {{82.0f, -359.0f, 0.2f}, Surface::kCourtFirstSideOut},  {{73.0f, -362.0f, 0.2f}, Surface::kCourtFirstSideOut},
        {{82.0f, -369.0f, 0.2f}, Surface::kCourtSecondSideOut}, {{91.0f, -366.0f, 0.2f}, Surface::kCourtSecondSideOut},
    };
    for (const Case& c : cases) {
        NPathFinding::CMeshNode node;
        ASSERT_TRUE(Service::GetMeshNodeFromPoint(c.at, node)) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(node.GetSurfaceType(), c.surface) << c.at.x << ", " << c.at.y;
    }
    EXPECT_FALSE(Service::IsPointOnWalkableMesh(CVector(82.0f, -373.0f, 0.2f), false)) << "the gate's path is not on it";

    CTimer::m_snTimeInMilliseconds = 10000;
    CTimer::m_FrameCounter = 1000;
    CPed* out = NewPed(CVector(80.0f, -366.5f, 0.2f));
    const CVector sideline(82.0f, -359.0f, 0.2f);
    int frames = 0;
    bool offTheCourt = false;
    while (StepOnGround(out, sideline, Surface::kCourtFirstSideOut, frames)) {
        const CVector& p = out->GetPosition();
        NPathFinding::CMeshNode node;
        ASSERT_TRUE(Service::GetMeshNodeFromPoint(p, node)) << "left the ground at " << p.x << ", " << p.y;
        offTheCourt = offTheCourt || node.GetSurfaceType() == Surface::kCourtFirstSideOut;
        if (offTheCourt) {
            EXPECT_EQ(node.GetSurfaceType(), Surface::kCourtFirstSideOut) << "stepped back in at " << p.x << ", " << p.y;
        }
        ASSERT_LT(frames, 1500) << "never arrived; at " << p.x << ", " << p.y;
    }
    EXPECT_LT(WalkFlat(out->GetPosition(), sideline), 0.5f)
        << "arrived at " << out->GetPosition().x << ", " << out->GetPosition().y;

    // One in play moves up to the centre line on his own half.
    CPed* in = NewPed(CVector(84.0f, -367.0f, 0.2f));
    const CVector upFront(86.0f, -364.6f, 0.2f);
    frames = 0;
    while (StepOnGround(in, upFront, Surface::kCourtFirstSideIn, frames)) {
        NPathFinding::CMeshNode node;
        ASSERT_TRUE(Service::GetMeshNodeFromPoint(in->GetPosition(), node));
        EXPECT_EQ(node.GetSurfaceType(), Surface::kCourtFirstSideIn) << "left his half";
        ASSERT_LT(frames, 1500);
    }
    EXPECT_LT(WalkFlat(in->GetPosition(), upFront), 0.5f)
        << "arrived at " << in->GetPosition().x << ", " << in->GetPosition().y;

    // Players set down on their start spots (whole metres from the centre)
    // walk off them to a ball lying on their half.
    const CVector ball(82.5f, -364.4f, 0.2f);
    for (const CVector& spot : {CVector(84.0f, -366.0f, 0.2f), CVector(80.0f, -366.0f, 0.2f)}) {
        CPed* player = NewPed(spot);
        frames = 0;
        while (StepOnGround(player, ball, Surface::kCourtFirstSideIn, frames)) ASSERT_LT(frames, 1500);
        EXPECT_LT(WalkFlat(player->GetPosition(), ball), 0.5f)
            << "from " << spot.x << ", " << spot.y << " stopped at " << player->GetPosition().x << ", "
            << player->GetPosition().y;
    }
}

}  // namespace
