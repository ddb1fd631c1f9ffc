// The sample town's walkable ground as the disc carries it: the collision
// files loaded into their slots, the streets' and the hall's walkable models
// placed where the plan places them and given their entities, and paths
// from the square to the Gullhouse door and across its hall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/nav/NavigablePathFinder.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/collision/ColModel.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/Building.h"
#include "game/world/ColStore.h"
#include "game/world/FileLoader.h"
#include "support/SampleTownCollision.h"
#include "support/WorldTestSupport.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownPlan.h"
#include "writers/formats/TownWalkable.h"

namespace {

using NPathFinding::CNavigablePath;
using NPathFinding::CNavigablePathFinder;
using Service = NPathFinding::CWalkableMeshQueryService;

TEST(NavTownDisc, FromTheSquareToTheGullhouseDoor) {
    test_world::StartPoolsAndWorld();
    Service::Reset();
    std::vector<int> slots;
    ASSERT_TRUE(LoadSampleTownCollision(slots));
    const formats::TownPlan& plan = formats::SampleTownPlan();
    std::vector<CBuilding*> walks;
    for (const formats::TownInstance& in : plan.instances) {
        if (!formats::IsTownWalkModel(plan.models[size_t(in.model - plan.firstModel)].name)) continue;
        auto* walk = new CBuilding();
        walk->SetModelIndexNoCreate(static_cast<unsigned>(in.model));
        walk->SetPosition(CVector(in.pos[0], in.pos[1], in.pos[2]));
        CColModel* col = walk->GetColModel();
        ASSERT_NE(col, nullptr);
        ASSERT_TRUE(col->IsWalkable()) << "the file's link records made it walkable";
        col->m_pOwner = walk;
        Service::AddMesh(col);
        walks.push_back(walk);
    }
    ASSERT_EQ(Service::GetNumMeshes(), 3) << "the streets, the north-east cell's and the hall";

    const CVector square(-90.5f, -387.5f, 0.2f), door(-90.5f, -398.4f, 0.2f);
    CNavigablePath path;
    ASSERT_TRUE(CNavigablePathFinder::FindPath(&path, square, door, 0, nullptr, 50, 0, true, nullptr));
    EXPECT_EQ(path.m_iResult, CNavigablePath::kCompletePath);
    EXPECT_EQ(path.NodeAt(0).m_Point, door);
    EXPECT_TRUE(CNavigablePathFinder::CanGetToTarget(square, CVector(11.5f, -400.2f, 0.2f), 0, nullptr, 0.3f))
        << "along the main street to the tailor's door";

    // Inside the hall, from where the door brings one in to the counter.
    EXPECT_TRUE(CNavigablePathFinder::CanGetToTarget(CVector(399, -403.5f, 0.1f), CVector(404, -397.5f, 0.1f), 0,
                                                     nullptr, 0.3f));
    EXPECT_FALSE(CNavigablePathFinder::CanGetToTarget(square, CVector(399, -403.5f, 0.1f), 0, nullptr, 0.3f))
        << "the hall is not joined to the street";

    for (CBuilding* walk : walks) {
        CColModel* col = walk->GetColModel();
        Service::RemoveMesh(col);
        col->m_pOwner = nullptr;
        delete walk;
    }
    for (int slot : slots) CColStore::RemoveCol(slot);
    CColStore::Shutdown();
    CModelInfo::Initialise();
    Service::Reset();
}

}  // namespace
