#include <gtest/gtest.h>

#include "game/ai/nav/NavigablePathFinder.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "support/WalkableMeshes.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownWalkable.h"

namespace {

using NPathFinding::CNavigablePath;
using NPathFinding::CNavigablePathFinder;
using Service = NPathFinding::CWalkableMeshQueryService;

class NavTown : public ::testing::Test {
protected:
    void SetUp() override {
        Service::Reset();
        formats::TownWalkable town;
        ASSERT_TRUE(formats::BuildTownWalkable(formats::SampleTownPlan(), 1, town));
        mesh_ = navtest::MakeWalkable(town.model, CVector(town.origin[0], town.origin[1], town.origin[2]));
    }
    void TearDown() override {
        mesh_.reset();
        Service::Reset();
    }
    std::unique_ptr<navtest::WalkableMesh> mesh_;
};

TEST_F(NavTown, FromTheSquareToTheGullhouseDoor) {
    const CVector square(-90.5f, -387.5f, 0.2f), door(-90.5f, -398.4f, 0.2f);
    CNavigablePath path;
    ASSERT_TRUE(CNavigablePathFinder::FindPath(&path, square, door, 0, nullptr, 50, 0, true, nullptr));
    EXPECT_EQ(path.m_iResult, CNavigablePath::kCompletePath);
    EXPECT_EQ(path.NodeAt(0).m_Point, door);
    EXPECT_TRUE(CNavigablePathFinder::CanGetToTarget(square, door, 0, nullptr, 0.3f));
    // Along the main street to the tailor's door on the far pavement.
    EXPECT_TRUE(CNavigablePathFinder::CanGetToTarget(square, CVector(11.5f, -400.2f, 0.2f), 0, nullptr, 0.3f));
    // The middle of the pond is no ground to walk on.
    EXPECT_FALSE(CNavigablePathFinder::CanGetToTarget(square, CVector(62.5f, -337.5f, 0.2f), 0, nullptr, 0.3f));
}

TEST_F(NavTown, RoundTheParkNotAcrossIt) {
    // From the road west of the park to the pavement past its south-east
    // corner: the straight way crosses the grass.
    const CVector from(-12.5f, -320.5f, 0.2f), to(37.5f, -387.5f, 0.2f);
    CNavigablePath path;
    ASSERT_TRUE(CNavigablePathFinder::FindPath(&path, from, to, 0, nullptr, 50, 0, true, nullptr));
    EXPECT_GT(path.GetNumNodes(), 2);
    for (int i = 0; i < path.GetNumNodes(); ++i) {
        const CVector& p = path.NodeAt(i).m_Point;
        EXPECT_FALSE(p.x > 0.5f && p.y > -374.5f) << "node " << i << " in the park at " << p.x << " " << p.y;
    }
}

}  // namespace
