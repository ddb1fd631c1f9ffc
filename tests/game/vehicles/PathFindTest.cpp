// The road and pavement graphs: loading (fixed-point positions, lane
// counts relative to the base node, link ids and distances), refusing a
// graph file that breaks the tables' limits, the route search, the node
// queries and the creation points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Random.h"
#include "formats/GridsFile.h"
#include "game/areas/DATManager.h"
#include "game/areas/Perimeter.h"
#include "game/areas/Trigger.h"
#include "support/StageHooks.h"
#include "game/peds/Ped.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/WorldQueryFixture.h"
#include "game/vehicles/Automobile.h"
#include "support/CacheDisc.h"
#include "support/PathGraphs.h"
#include "writers/formats/GridsWriter.h"
#include "writers/formats/SampleTown.h"

namespace {

using path_fixture::Graph;
using path_fixture::Grids;
using path_fixture::Lanes;

constexpr int kGraphWalker = 2710;
constexpr const char* kGraphFile = "CONFIG/GRIDS.dat";

CPathFind& GraphStore() { return CPathFind::getInstance(); }
CPathNode* GraphNode(int id) { return GraphStore().GetPathNode(id); }
int GraphId(const CPathNode* node) { return node != nullptr ? node->GetId() : -1; }

class PathGraph : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kGraphWalker, MODELINFO_PED, query_fixture::SphereModel({0, 0, 1}, 0.5f));
        base::sRandomSeed = 180371;
        CPathFind::ReInit();
    }
    void TearDown() override {
        path_fixture::Empty();
        stage_hooks::RemoveServices();
        QueryWorld::TearDown();
    }
    // Loads the graphs in code; false when refused.
    bool Load(const formats::GridsData& data) {
        testing::internal::CaptureStderr();
        const bool ok = path_fixture::Load(data);
        said_ = testing::internal::GetCapturedStderr();
        return ok;
    }
    // Serves the text as the graph file and loads it as start-up does.
    void LoadFile(const std::string& text) {
        CacheDisc disc({{kGraphFile, Bytes(text)}});
        CPathFind::Init();
        testing::internal::CaptureStderr();
        CPathFind::LoadPathsFromTool("GRIDS.dat");
        said_ = testing::internal::GetCapturedStderr();
    }
    static bool AllDistancesReset() {
        for (int i = 0; i < CPathFind::kMaxNodes; ++i) {
            if (GraphNode(i)->m_nDistance != CPathFind::kUnvisited) return false;
        }
        return true;
    }
    std::string said_;
};

// Road: 0 at x 10.06, 1 300 units east of it (its link given SRC 1, DEST 0),
// 2 north of 0 on a one-way link away from 0, 3 east of 2. Pavement: a line
// of three.
formats::GridsData SmallTown() {
    return Grids(Graph({{10.06f, 0, 0}, {310.06f, 0, 0}, {10, 40, 0}, {50, 40, 0}}, {{1, 0}, {0, 2}, {2, 3}},
                       {{3, 1}, {0, 2}, {1, 1}}),
                 Graph({{0, 100, 0}, {10, 100, 0}, {20, 100, 0}}, {{0, 1}, {1, 2}}));
}

TEST_F(PathGraph, LoadingStoresEighthsLanesByBaseNodeAndPedLinkIdsAfterTheRoads) {
    ASSERT_TRUE(Load(SmallTown())) << said_;
    CPathFind& pf = GraphStore();
    EXPECT_EQ(pf.m_nNumCarNodes, 4);
    EXPECT_EQ(pf.m_nNumPedNodes, 3);
    EXPECT_EQ(pf.m_nNumNodes, 7);
    EXPECT_EQ(pf.m_nNumLinkEntries, 2 * (3 + 2));

    // 10.06 is stored as 80 eighths and read back as 10.0.
    EXPECT_EQ(GraphNode(0)->m_nX, 80);
    EXPECT_EQ(GraphNode(0)->GetCoors(), CVector(10.0f, 0.0f, 0.0f));

    // A 300-unit link's distance is capped at 255, the others are whole units.
    EXPECT_EQ(pf.m_aLinkDists[GraphNode(0)->GetNthAdjacentIdx(0)], 255);
    EXPECT_EQ(pf.m_aLinkDists[GraphNode(2)->GetNthAdjacentIdx(1)], 40);

    // SRC 1 above DEST 0: the base is 0 and the file's lanes keep their
    // meaning relative to SRC.
    const CCarPathLink* seg = GraphNode(1)->GetCarPathLinkToNode(GraphNode(0));
    ASSERT_EQ(seg, pf.GetCarPathLink(0));
    EXPECT_EQ(seg->m_nBaseNode, 0);
    EXPECT_EQ(seg->GetNumberOfLanesTo(GraphNode(1)), 3) << "LANESTO runs toward SRC";
    EXPECT_EQ(seg->GetNumberOfLanesFrom(GraphNode(1)), 1);
    EXPECT_EQ(seg->GetNumberOfLanesTo(nullptr), 0);
    EXPECT_EQ(seg->m_nDirX, -100) << "from the higher end toward the base";
    EXPECT_EQ(seg->m_nDirY, 0);
    EXPECT_EQ(seg->m_nX, 1280);

    // One-way from SRC 0 to DEST 2.
    const CCarPathLink* oneWay = pf.GetCarPathLink(1);
    EXPECT_TRUE(oneWay->WrongWayDownOneWayStreet(GraphNode(2)));
    EXPECT_FALSE(oneWay->WrongWayDownOneWayStreet(GraphNode(0)));

    // The first pavement link (0 in the file) is link 3, its entries after
    // the road's six.
    CPathNode* firstPed = GraphNode(4);
    EXPECT_FALSE(firstPed->IsRoadNode());
    EXPECT_TRUE(GraphNode(3)->IsRoadNode());
    EXPECT_EQ(firstPed->m_nFirstLinkEntry, 6);
    EXPECT_EQ(firstPed->GetNthPathLink(0), 3);
    EXPECT_EQ(firstPed->GetNthAdjacentNodeId(0), 5);
    EXPECT_EQ(firstPed->GetNthCarPathLink(0), nullptr) << "a pavement link has no segment";

    // Out of range is none.
    EXPECT_EQ(firstPed->GetNthAdjacentNode(1), nullptr);
    EXPECT_EQ(firstPed->GetNthAdjacentNodeId(1), -1);
    EXPECT_EQ(GraphNode(0)->GetIdOfLinkToNode(3), -1);
    EXPECT_EQ(pf.GetPathNode(1750), nullptr);
    EXPECT_EQ(pf.GetCarPathLink(3), nullptr);
}

TEST_F(PathGraph, TheWriterWritesWhatTheReaderReadsAndTheCountLabelsKeepTheirBlank) {
    formats::GridsData town = SmallTown();
    // Each value is kept in its field's width: only its low bits count.
    formats::GridsNode& flagged = town.car.nodes[3];
    flagged.width = 300;
    flagged.speed = 5;
    flagged.density = 17;
    flagged.waterNode = 3;
    flagged.onDeadEnd = 2;
    flagged.underBridge = 1;
    flagged.betweenLevels = 1;
    town.car.links[2].width = 40;
    const std::string text = formats::BuildGridsText(town);
    LoadFile(text);
    EXPECT_EQ(said_, "");
    EXPECT_EQ(GraphStore().m_nNumNodes, 7);
    EXPECT_EQ(GraphNode(1)->GetCarPathLinkToNode(GraphNode(0))->GetNumberOfLanesTo(GraphNode(1)), 3);
    const CPathNode* n = GraphNode(3);
    EXPECT_EQ(n->m_nWidth, 300 & 0xFF);
    EXPECT_EQ(n->m_nSpeed, 1);
    EXPECT_EQ(n->m_nDensity, 1);
    EXPECT_EQ(n->m_bWaterNode, 1);
    EXPECT_EQ(n->m_bOnDeadEnd, 0);
    EXPECT_EQ(n->m_bUnderBridge, 1);
    EXPECT_EQ(n->m_bBetweenLevels, 1);
    EXPECT_EQ(GraphStore().GetCarPathLink(2)->m_nWidth, 40);
    EXPECT_FLOAT_EQ(GraphStore().GetCarPathLink(2)->OneWayLaneOffset(), 1.0f);

    // A tab after "NPEDGRIDNODES" does not match the label: the count reads
    // 0 and the line is left over, so the file is refused whole.
    std::string tabbed = text;
    const size_t at = tabbed.find("NPEDGRIDNODES  ");
    ASSERT_NE(at, std::string::npos);
    tabbed.replace(at, 15, "NPEDGRIDNODES\t");
    {
        CacheDisc disc({{kGraphFile, Bytes(tabbed)}});
        FileArchive* archive = FileArchive::Create(kGraphFile, FileArchive::Mode::Read, false);
        ASSERT_NE(archive, nullptr);
        formats::GridsData read;
        formats::ReadGrids(*archive, read);
        EXPECT_EQ(read.numCarNodes, 4);
        EXPECT_EQ(read.numPedNodes, 0);
        FileArchive::Release(archive);
    }
    LoadFile(tabbed);
    EXPECT_NE(said_.find(kGraphFile), std::string::npos) << said_;
    EXPECT_EQ(GraphStore().m_nNumNodes, 0);
}

// Each fault refuses the file whole: the message names the file and the
// record, and both graphs are left empty.
TEST_F(PathGraph, AFileBreakingTheTablesLimitsIsRefusedWhole) {
    struct Case {
        const char* name;
        void (*spoil)(formats::GridsData&);
        const char* said;
    };
    const Case cases[] = {
        {"nodes over capacity", [](formats::GridsData& d) { d.numPedNodes = 1747; }, "1751 nodes, more than 1750"},
        {"link entries over capacity", [](formats::GridsData& d) { d.numPedLinks = 1874; },
         "1877 links, more than 1875"},
        {"road links over 550", [](formats::GridsData& d) { d.numCarLinks = 551; }, "551 road links, more than 550"},
        {"a link id past the count", [](formats::GridsData& d) { d.car.links[2].id = 600; },
         "road link 600: id outside 0 to 2"},
        {"a link listed once", [](formats::GridsData& d) { d.car.nodes[3].links.clear(); d.car.nodes[3].numLinks = 0; },
         "road link 2: not listed by exactly its two end nodes"},
        {"a link listed by another node",
         [](formats::GridsData& d) { d.ped.nodes[0].links = {1}; },
         "pavement link 0: not listed by exactly its two end nodes"},
        {"16 links on a node", [](formats::GridsData& d) { d.car.nodes[1].numLinks = 16; d.car.nodes[1].links.clear(); },
         "road node 1: 16 links, not 0 to 15"},
        {"a link to itself", [](formats::GridsData& d) { d.ped.links[1].dest = 1; },
         "pavement link 1: ends 1 and 1"},
        {"fewer node blocks than counted", [](formats::GridsData& d) { d.car.nodes.pop_back(); },
         "the road graph counts 3 nodes and 3 links, the header 4 and 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        formats::GridsData data = SmallTown();
        c.spoil(data);
        LoadFile(formats::BuildGridsText(data));
        EXPECT_NE(said_.find(kGraphFile), std::string::npos) << said_;
        EXPECT_NE(said_.find(c.said), std::string::npos) << said_;
        EXPECT_EQ(GraphStore().m_nNumNodes, 0);
        EXPECT_EQ(GraphStore().FindNodeClosestToCoors(nullptr, CVector(10, 0, 0), 0, 1000.0f, true, true, false, false),
                  nullptr);
    }

    // Cut short inside a block, and a count of two thousand million that
    // must not be read block by block.
    const std::string text = formats::BuildGridsText(SmallTown());
    LoadFile(text.substr(0, text.find("NROADLINKS")));
    EXPECT_NE(said_.find("cut short"), std::string::npos) << said_;
    EXPECT_EQ(GraphStore().m_nNumNodes, 0);
    std::string huge = text;
    huge.replace(huge.find("NROADNODES 4"), 12, "NROADNODES 2000000000");
    LoadFile(huge);
    EXPECT_NE(said_.find(kGraphFile), std::string::npos) << said_;
    EXPECT_EQ(GraphStore().m_nNumNodes, 0);

    // The header counts pavement the file has no block for.
    std::string noPavement = text;
    const size_t pedBlock = noPavement.find("\nPEDGRID\n") + 1;
    noPavement.erase(pedBlock, noPavement.find("\nCARGRID\n") + 1 - pedBlock);
    LoadFile(noPavement);
    EXPECT_NE(said_.find("no PEDGRID block"), std::string::npos) << said_;
    EXPECT_EQ(GraphStore().m_nNumNodes, 0);

    // A missing file: said once, the graphs empty.
    {
        CacheDisc disc({});
        testing::internal::CaptureStderr();
        CPathFind::LoadPathsFromTool("GRIDS.dat");
        said_ = testing::internal::GetCapturedStderr();
    }
    EXPECT_NE(said_.find(kGraphFile), std::string::npos) << said_;
    EXPECT_EQ(GraphStore().m_nNumNodes, 0);
}

// Road graph for the searches: a chain 0-1-2-3 along x, 4 at 1000 and 5
// at 1001 from node 0 beyond 3; a triangle 6-7-8 whose link 6-7 runs from
// 6 only; a pair 9-10 one-way from 9.
formats::GridsData SearchTown() {
    return Grids(Graph({{0, 0, 0},
                        {20, 0, 0},
                        {40, 0, 0},
                        {60, 0, 0},
                        {1000, 0, 0},
                        {1001, 0, 0},
                        {0, 100, 0},
                        {20, 100, 0},
                        {10, 110, 0},
                        {0, 200, 0},
                        {20, 200, 0}},
                       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {6, 7}, {7, 8}, {8, 6}, {9, 10}},
                       {{}, {}, {}, {}, {}, {0, 2}, {}, {}, {0, 2}}));
}

TEST_F(PathGraph, RouteSearchesReadTheShortestRouteForwardAndLeaveNoDistanceBehind) {
    ASSERT_TRUE(Load(SearchTown())) << said_;
    struct Case {
        const char* name;
        int start, target, maxLength;
        std::vector<int> route;
        float distance;
    };
    const Case cases[] = {
        {"along the chain", 0, 3, 16, {0, 1, 2, 3}, 60.0f},
        {"a maximum length of 2", 0, 3, 2, {0, 1}, 60.0f},
        {"start equal to target", 2, 2, 16, {}, 0.0f},
        {"1000 apart is searched", 0, 4, 16, {0, 1, 2, 3, 4}, 60.0f + 255.0f},
        {"1001 apart is not, though a road joins them", 0, 5, 16, {}, 100000.0f},
        {"the one-way road away from the target is not taken", 7, 6, 16, {7, 8, 6}, 28.0f},
        {"with the one-way road", 6, 7, 16, {6, 7}, 20.0f},
        {"only a one-way road away from it: unreachable", 10, 9, 16, {}, 100000.0f},
        {"another component", 0, 6, 16, {}, 100000.0f},
        {"a node id of 1750 is none", 0, 1750, 16, {}, 100000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPathNode* route[16] = {};
        int16_t length = -1;
        float distance = -1.0f;
        GraphStore().DoPathSearch(0, CVector(), c.start, CVector(), route, &length, static_cast<int16_t>(c.maxLength),
                             nullptr, &distance, 10.0f, c.target);
        std::vector<int> ids;
        for (int i = 0; i < length; ++i) ids.push_back(GraphId(route[i]));
        EXPECT_EQ(ids, c.route);
        EXPECT_EQ(distance, c.distance);
        EXPECT_TRUE(AllDistancesReset());
    }

    // By position, without a vehicle: the nearest nodes with two links.
    CPathNode* route[8] = {};
    int16_t length = 0;
    GraphStore().DoPathSearch(0, CVector(21, 1, 0), -1, CVector(41, -1, 0), route, &length, 8, nullptr, nullptr, 5.0f, -1);
    ASSERT_EQ(length, 2);
    EXPECT_EQ(GraphId(route[0]), 1);
    EXPECT_EQ(GraphId(route[1]), 2);
    // A target beyond the search range is none.
    GraphStore().DoPathSearch(0, CVector(21, 1, 0), -1, CVector(50, 0, 0), route, &length, 8, nullptr, nullptr, 5.0f, -1);
    EXPECT_EQ(length, 0);
}

TEST_F(PathGraph, ABadStartNodeBehindThePositionIsDropped) {
    ASSERT_TRUE(Load(SearchTown())) << said_;
    CPathNode* route[3] = {GraphNode(0), GraphNode(1), GraphNode(2)};
    int16_t length = 3;
    CPathFind::RemoveBadStartNode(CVector(25, 3, 0), route, &length);  // beyond the second node
    EXPECT_EQ(length, 3);
    CPathFind::RemoveBadStartNode(CVector(10, 3, 0), route, &length);  // between the first two
    ASSERT_EQ(length, 2);
    EXPECT_EQ(route[0], GraphNode(1));
    EXPECT_EQ(route[1], GraphNode(2));
    length = 1;
    CPathFind::RemoveBadStartNode(CVector(-5, 0, 0), route, &length);
    EXPECT_EQ(length, 1);
}

// A square of road nodes 0-3 with node 4 on a single link from 0, and two
// pavement nodes.
formats::GridsData SquareTown() {
    return Grids(Graph({{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {2, 0, 0}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}}),
                 Graph({{0, 50, 0}, {10, 50, 0}, {5, 60, 0}}, {{0, 1}, {1, 2}, {2, 0}}));
}

TEST_F(PathGraph, NearestNodeSearchesSkipLoneEndsAndBreakTiesTheirOwnWay) {
    ASSERT_TRUE(Load(SquareTown())) << said_;
    CPathFind& pf = GraphStore();
    auto nearest = [&](CVector at, float maxDistance, bool allowOff = false) {
        return GraphId(pf.FindNodeClosestToCoors(nullptr, at, 0, maxDistance, allowOff, false, false, false));
    };
    // Node 4, 3 away, has one link; node 0 lies at exactly 5.
    EXPECT_EQ(nearest({5, 0, 0}, 5.0f), -1);
    EXPECT_EQ(nearest({5, 0, 0}, 5.125f), 0);
    // Height counts three times.
    EXPECT_EQ(nearest({10, 1, 4}, 100.0f), 0) << "ties keep the earlier node";
    EXPECT_EQ(GraphId(pf.FindNodeClosestToCoors(nullptr, CVector(10, 1, 0), 1, 100.0f, false, false, false, false)), 6)
        << "the pavement's own nodes";
    // Switched off unless allowed.
    GraphNode(0)->m_bSwitchedOffByScript = 1;
    EXPECT_EQ(nearest({5, 0, 0}, 100.0f), 1);
    EXPECT_EQ(nearest({5, 0, 0}, 100.0f, true), 0);
    GraphNode(0)->m_bSwitchedOffByScript = 0;

    // The cone: ties go to the later node; nothing for a null direction.
    auto cone = [&](CVector at, CVector dir, float half, float maxDistance) {
        return GraphId(pf.FindNodeClosestToCoors(nullptr, at, dir, half, 0, maxDistance, true, false, false, false));
    };
    EXPECT_EQ(cone({10, -5, 0}, {0, 1, 0}, 1.0f, 100.0f), 1);
    EXPECT_EQ(cone({10, -5, 0}, {0, 0.0001f, 0}, 1.0f, 100.0f), -1);
    EXPECT_EQ(cone({10, 25, 0}, {-1, 0, 0}, 0.5f, 100.0f), 3) << "only what lies ahead";
    EXPECT_EQ(cone({10, -5, 0}, {0, 1, 0}, 1.0f, 14.9f), -1);

    // Favouring a heading.
    EXPECT_EQ(GraphId(pf.FindNodeClosestToCoorsFavourDirection({10, 0, 0}, 0, 1.0f, 0.0f)), 1);
    EXPECT_EQ(GraphId(pf.FindNodeClosestToCoorsFavourDirection({10, 0, 0}, 0, -3.0f, 0.0f)), 4);

    // A ring, in id order, up to the capacity; capacity 0 touches nothing.
    CPathNode* found[4] = {};
    int count = 99;
    pf.FindNodesWithinRange({0, 0, 0}, 20.0f, 2.0f, 1.0f, 0, 4, found, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(GraphId(found[0]), 1);
    EXPECT_EQ(GraphId(found[1]), 3);
    EXPECT_EQ(GraphId(found[2]), 4);
    pf.FindNodesWithinRange({0, 0, 0}, 20.0f, 2.0f, 1.0f, 0, 2, found, count);
    EXPECT_EQ(count, 2);
    count = 99;
    pf.FindNodesWithinRange({0, 0, 0}, 20.0f, 2.0f, 1.0f, 0, 0, found, count);
    EXPECT_EQ(count, 99);

    // A node a vehicle stands on is not clear (peds never block it).
    Place<CAutomobile>(kGraphWalker, {0, 0, 0}, true);
    EXPECT_EQ(nearest({5, 0, 0}, 100.0f), 1);
}

TEST_F(PathGraph, WanderingTakesTheLeastTurnAndFleeingTheWayAway) {
    // Road node 0 reached from 1 (behind, west); 2 and 3 lie behind too,
    // 4 ahead.
    ASSERT_TRUE(Load(Grids(Graph({{0, 0, 0}, {-20, 0, 0}, {-10, 20, 0}, {-20, 5, 0}, {20, 5, 0}, {40, 40, 0}},
                                 {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {4, 5}})))) << said_;
    for (int seed = 1; seed < 40; ++seed) {
        base::sRandomSeed = seed;
        EXPECT_EQ(GraphId(GraphNode(0)->GetRandomAdjacentNode(GraphNode(1), nullptr)), 4) << seed;
    }
    // Without the forward way, the turn above 100 degrees with the largest
    // dot product.
    GraphNode(4)->m_bSwitchedOffByScript = 1;
    for (int seed = 1; seed < 40; ++seed) {
        base::sRandomSeed = seed;
        EXPECT_EQ(GraphId(GraphNode(0)->GetRandomAdjacentNode(GraphNode(1), nullptr)), 2) << seed;
    }
    // A single link is taken whatever it leads to; none is null.
    EXPECT_EQ(GraphId(GraphNode(1)->GetRandomAdjacentNode(GraphNode(0), nullptr)), 0);
    // Excluded nodes are skipped; with nothing left, back the way it came.
    stage_hooks::RemoveServices();
    {
        struct WestExcluded final : NavigationDouble {
            bool PointExcluded(CPed*, const CVector& p, bool) override { return p.x < 0.0f; }
        } navigation;
        EXPECT_EQ(GraphId(GraphNode(0)->GetRandomAdjacentNode(GraphNode(1), nullptr)), 1);
    }

    // Fleeing from a point east: the neighbour most to the west.
    EXPECT_EQ(GraphId(GraphNode(0)->GetFurthestNodeFrom({100, 0, 0}, nullptr)), 1);
    EXPECT_EQ(GraphId(GraphNode(0)->GetFurthestNodeFrom({100, 0, 0}, GraphNode(1))), 3);
    EXPECT_EQ(GraphId(GraphNode(5)->GetFurthestNodeFrom({0, 0, 0}, nullptr)), 4) << "one link";
}

TEST_F(PathGraph, SwitchingByTriggerAndByConversationAndRestart) {
    ASSERT_TRUE(Load(SquareTown())) << said_;
    GraphNode(6)->m_bSwitchedOff = 1;  // as if the data said so
    testing::internal::CaptureStderr();
    DATManager::Init();  // the pools a perimeter's corners come from
    testing::internal::GetCapturedStderr();
    {
        Perimeter box;
        for (auto [x, y] : {std::pair{-5.0f, -5.0f}, {25.0f, -5.0f}, {25.0f, 5.0f}, {-5.0f, 5.0f}}) {
            box.AddPoint(CVector2D(x, y));
        }
        box.SetBoundingBox(-5.0f, -5.0f, 25.0f, 5.0f);
        Trigger trigger;
        trigger.m_pPerimeter = &box;
        GraphStore().SetSwitchedOffInTriggerFromScript(&trigger, true);
        trigger.m_pPerimeter = nullptr;
    }
    DATManager::Shutdown();
    for (int id : {0, 1, 4}) EXPECT_TRUE(GraphNode(id)->GetSwitchedOff()) << id;
    for (int id : {2, 3, 5}) EXPECT_FALSE(GraphNode(id)->GetSwitchedOff()) << id;

    // A conversation switches the pavement round it off and back on; the
    // data's own flag stays as read, and roads are not touched.
    GraphStore().DisableGridsInSphere({5, 50, 0}, 6.0f, true);
    EXPECT_TRUE(GraphNode(5)->GetSwitchedOff());
    EXPECT_FALSE(GraphNode(7)->GetSwitchedOff()) << "10 away";
    GraphStore().DisableGridsInSphere({0, 0, 0}, 30.0f, true);
    EXPECT_FALSE(GraphNode(2)->GetSwitchedOff()) << "a road node";
    GraphStore().DisableGridsInSphere({5, 50, 0}, 6.0f, false);
    EXPECT_FALSE(GraphNode(5)->GetSwitchedOff());
    EXPECT_TRUE(GraphNode(6)->GetSwitchedOff()) << "switched off by the data";
    EXPECT_EQ(GraphNode(6)->m_bSwitchedOff, 1);

    GraphStore().DisableGridsInSphere({5, 50, 0}, 6.0f, true);
    CPathFind::ReInit();
    for (int id : {0, 1, 4, 5}) EXPECT_FALSE(GraphNode(id)->GetSwitchedOff()) << id;
    EXPECT_TRUE(GraphNode(6)->GetSwitchedOff());
}

TEST_F(PathGraph, RoadDensityWidthsAndLaneOffsets) {
    // A 20-unit road of two lanes each way and a 30-unit one-lane one-way.
    ASSERT_TRUE(Load(Grids(Graph({{0, 0, 0}, {20, 0, 0}, {20, 30, 0}}, {{0, 1}, {1, 2}}, {{2, 2}, {0, 1}})))) << said_;
    // Both ends in the square: each link counted from both ends.
    EXPECT_FLOAT_EQ(GraphStore().CalcRoadDensity(10, 10), 2.0f * (20 * 4 + 30 * 1) / 2500.0f);
    EXPECT_FLOAT_EQ(GraphStore().CalcRoadDensity(10, -70), (20 * 4 + 20 * 4 + 30 * 1) / 2500.0f) << "node 2 outside";
    EXPECT_EQ(GraphStore().CalcRoadDensity(500, 500), 0.0f);

    // Wandering inside the node's width: the low byte turns, the high
    // byte reaches out.
    GraphNode(0)->m_nWidth = 30;
    const CVector quarter = CPathFind::TakeWidthIntoAccountForWandering(GraphNode(0), 0xFF40);
    EXPECT_NEAR(quarter.x, 0.0f, 1e-5f);
    EXPECT_NEAR(quarter.y, 3.0f, 1e-5f);
    EXPECT_EQ(CPathFind::TakeWidthIntoAccountForWandering(GraphNode(0), 0x00FF), GraphNode(0)->GetCoors());

    // Bike lanes: the side of travel from the other node to this one.
    const CVector wide = CPathFind::GetBikeLaneOffset(GraphNode(1), GraphNode(0));
    EXPECT_NEAR(wide.x, 0.0f, 1e-5f);
    EXPECT_NEAR(wide.y, -0.15f * 5.0f * 2.0f, 1e-5f);
    const CVector narrow = CPathFind::GetBikeLaneOffset(GraphNode(2), GraphNode(1));
    EXPECT_NEAR(narrow.x, 2.25f, 1e-5f);
    EXPECT_EQ(CPathFind::GetBikeLaneOffset(GraphNode(2), GraphNode(0)), CVector(0, 0, 0)) << "not linked";

    // Lanes of a segment.
    const CCarPathLink* seg = GraphStore().GetCarPathLink(0);
    float dx = 0, dy = 0;
    seg->GetDirections(dx, dy, 2.0f);
    EXPECT_FLOAT_EQ(dx, -2.0f);
    EXPECT_FLOAT_EQ(dy, 0.0f);
    EXPECT_FLOAT_EQ(seg->OneWayLaneOffset(), 0.5f);
    EXPECT_EQ(seg->GetOneWayLaneCoors(1.0f, 0.0f, 1, 4.0f), CVector(10.0f, -6.0f, 0.0f));
}

TEST_F(PathGraph, CarCreationPointsWhereTheRoadCrossesTheCircle) {
    // A road along x from -100 to 100, a node every 20.
    std::vector<CVector> line;
    std::vector<std::pair<int, int>> links;
    for (int i = 0; i <= 10; ++i) line.push_back(CVector(-100.0f + 20.0f * i, 0, 0));
    for (int i = 0; i < 10; ++i) links.push_back({i, i + 1});
    ASSERT_TRUE(Load(Grids(Graph(line, links)))) << said_;

    for (bool ahead : {true, false}) {
        SCOPED_TRACE(ahead);
        CVector at;
        CPathNode *node = nullptr, *next = nullptr;
        float fraction = -1.0f;
        ASSERT_TRUE(GraphStore().GenerateCarCreationCoors({0, 0, 0}, {1, 0, 0}, 50.0f, 0.5f, ahead, &at, &node, &next,
                                                     &fraction, false, false));
        EXPECT_EQ(at, CVector(ahead ? 50.0f : -50.0f, 0, 0));
        EXPECT_FLOAT_EQ(fraction, 0.5f);
        EXPECT_EQ(std::fabs(node->GetCoors().x - next->GetCoors().x), 20.0f);
    }
    // The link's own direction instead of the forward one: the point whose
    // link leads outward.
    CVector at;
    CPathNode *node = nullptr, *next = nullptr;
    ASSERT_TRUE(GraphStore().GenerateCarCreationCoors({0, 0, 0}, {0, 1, 0}, 50.0f, 0.5f, true, &at, &node, &next, nullptr,
                                                 false, true));
    EXPECT_LT(std::fabs(next->GetCoors().x), std::fabs(node->GetCoors().x) + 30.0f);
    EXPECT_GT(std::fabs(next->GetCoors().x), std::fabs(node->GetCoors().x));

    // No link crosses a circle far away; none in an empty graph.
    EXPECT_FALSE(GraphStore().GenerateCarCreationCoors({0, 5000, 0}, {1, 0, 0}, 50.0f, 0.5f, true, &at, &node, &next,
                                                  nullptr, false, false));
    path_fixture::Empty();
    EXPECT_FALSE(GraphStore().GenerateCarCreationCoors({0, 0, 0}, {1, 0, 0}, 50.0f, 0.5f, true, &at, &node, &next, nullptr,
                                                  false, false));
}

TEST_F(PathGraph, NoCarCreationPointBeyondFiveHundredNodes) {
    // 600 nodes in a line, only the last four linked: only the links of
    // 597 and 598 cross the circle, so a search starting well before them
    // gives up within 500 nodes.
    std::vector<CVector> line;
    for (int i = 0; i < 600; ++i) line.push_back(CVector(static_cast<float>(i), 0, 0));
    const std::vector<std::pair<int, int>> links = {{596, 597}, {597, 598}, {598, 599}};
    ASSERT_TRUE(Load(Grids(Graph(line, links)))) << said_;
    int found = 0, missed = 0;
    for (int seed = 1; seed < 60; ++seed) {
        base::sRandomSeed = seed * 7919;
        const int start = (base::Random() & 0xFFFF) % 600;
        base::sRandomSeed = seed * 7919;
        CVector at;
        const bool ok = GraphStore().GenerateCarCreationCoors({600, 0, 0}, {-1, 0, 0}, 2.5f, -2.0f, true, &at, nullptr,
                                                         nullptr, nullptr, false, false);
        // Nodes 597 and 598 are the only ones whose link crosses the circle
        // (599 has one link).
        auto ahead = [&](int id) {
            const int steps = (id - start + 600) % 600;
            return steps >= 1 && steps <= 500;
        };
        const bool reachable = ahead(597) || ahead(598);
        EXPECT_EQ(ok, reachable) << start;
        (ok ? found : missed)++;
    }
    EXPECT_GT(found, 0);
    EXPECT_GT(missed, 0);
}

bool PedPointLeftOfTen(const CVector& p, void* user) {
    ++*static_cast<int*>(user);
    return p.x < 10.0f;
}

TEST_F(PathGraph, PedCreationPointsAndTheirErrorCodes) {
    ASSERT_TRUE(Load(Grids(Graph({{0, 0, 0}, {20, 0, 0}, {20, 20, 0}}, {{0, 1}, {1, 2}, {2, 0}}),
                           Graph({{0, 50, 0}, {20, 50, 0}, {40, 50, 0}, {60, 50, 0}}, {{0, 1}, {1, 2}})))) << said_;
    CPathNode* lone = GraphNode(6);
    CPathNode* first = GraphNode(3);
    CPathNode* off = GraphNode(4);
    for (int id = 3; id <= 6; ++id) GraphNode(id)->m_nDensity = 2;  // room for peds on each link
    off->m_bSwitchedOffByScript = 1;
    CPathNode* none = nullptr;
    auto code = [&](CPathNode** candidates, int count, CPathFind::PedPointFilter filter = nullptr) {
        int error = 0;
        int calls = 0;
        CVector at;
        const bool ok = GraphStore().GeneratePedCreationCoors({}, 0.0f, 4, &at, error, candidates, count, filter, &calls,
                                                         false, nullptr);
        return ok ? 0 : error;
    };
    EXPECT_EQ(code(&first, 0), -3);
    EXPECT_EQ(code(nullptr, 3), -3);
    EXPECT_EQ(code(&none, 1), -4);
    EXPECT_EQ(code(&off, 1), -5);
    EXPECT_EQ(code(&lone, 1), -6);
    off->m_bSwitchedOffByScript = 0;
    EXPECT_EQ(code(&first, 1, [](const CVector&, void*) { return false; }), -1);
    EXPECT_EQ(code(&first, 1), 0);

    // The points lie along the link; the filter sees each try.
    for (int seed = 1; seed < 20; ++seed) {
        base::sRandomSeed = seed;
        int error = 0, calls = 0;
        CVector at;
        CPathNode* to = nullptr;
        ASSERT_TRUE(GraphStore().GeneratePedCreationCoors({}, 0.0f, 8, &at, error, &first, 1, &PedPointLeftOfTen, &calls,
                                                     true, &to));
        EXPECT_EQ(to, GraphNode(4));
        EXPECT_LT(at.x, 10.0f);
        EXPECT_GE(at.x, 0.0f);
        EXPECT_EQ(at.y, 50.0f);
        EXPECT_GE(calls, 1);
        EXPECT_LE(calls, 8);
    }
    // Off the walkable mesh everywhere: nothing.
    stage_hooks::RemoveServices();
    {
        struct NoMesh final : NavigationDouble {
            bool PointOnWalkableMesh(const CVector&, bool) override { return false; }
        } navigation;
        int error = 0;
        CVector at;
        EXPECT_FALSE(
            GraphStore().GeneratePedCreationCoors({}, 0.0f, 8, &at, error, &first, 1, nullptr, nullptr, true, nullptr));
        EXPECT_EQ(error, -1);
        EXPECT_TRUE(
            GraphStore().GeneratePedCreationCoors({}, 0.0f, 8, &at, error, &first, 1, nullptr, nullptr, false, nullptr))
            << "the mesh asked only when required";
    }

    // No pavement at all.
    ASSERT_TRUE(Load(Grids(Graph({{0, 0, 0}, {20, 0, 0}}, {{0, 1}}))));
    EXPECT_EQ(code(&first, 1), -2);
}

// ----- The sample town's graphs, as the disc carries them

class SampleTownGraphs : public PathGraph {
protected:
    void SetUp() override {
        PathGraph::SetUp();
        std::ifstream file(std::string(SAMPLE_DISC_DIR) + "/" + formats::kSampleGridsPath, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_FALSE(text.str().empty());
        LoadFile(text.str());
        ASSERT_EQ(said_, "");
        ASSERT_GT(GraphStore().m_nNumCarNodes, 0);
        ASSERT_GT(GraphStore().m_nNumPedNodes, 0);
    }
    static const formats::DatPoint& TownStart() {
        for (const formats::TownDatSource& dat : formats::SampleTownPlan().datFiles)
            for (const formats::DatPointList& list : dat.dat.pointLists)
                if (list.name == "TownStart") return list.points.at(0);
        throw std::runtime_error("no TownStart");
    }
    static CVector SquareCentre() {
        for (const formats::TownDatSource& dat : formats::SampleTownPlan().datFiles)
            for (const formats::DatTriggerGroup& group : dat.dat.groups)
                for (const formats::DatTrigger& t : group.triggers)
                    if (t.name == formats::kTownSquareTrigger) return CVector(t.position[0], t.position[1], t.position[2]);
        throw std::runtime_error("no square");
    }
    CPathNode* RoadNodeAt(float x, float y) {
        return GraphStore().FindNodeClosestToCoors(nullptr, CVector(x, y, 0), 0, 2.0f, false, false, false, false);
    }
};

TEST_F(SampleTownGraphs, ThePavementNearestTheStartLiesBesideTheMainStreet) {
    const formats::DatPoint& start = TownStart();
    const CVector at(start.position[0], start.position[1], start.position[2]);
    CPathNode* node = GraphStore().FindNodeClosestToCoors(nullptr, at, 1, 50.0f, false, false, false, false);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->IsRoadNode());
    EXPECT_EQ(node->GetCoors().x, at.x);
    EXPECT_NEAR(std::fabs(node->GetCoors().y - at.y), formats::kTownPavementOffset, 0.01f);
    EXPECT_GE(node->GetNumLinks(), 2);
}

TEST_F(SampleTownGraphs, RoutesCrossTheTownByRoadAndKeepToTheOneWayStreet) {
    // From the south-west crossing to the north-east one: 18 tiles.
    CPathNode* southWest = RoadNodeAt(-112.5f, -512.5f);
    CPathNode* northEast = RoadNodeAt(112.5f, -287.5f);
    CPathNode* northMiddle = RoadNodeAt(-12.5f, -287.5f);
    ASSERT_NE(southWest, nullptr);
    ASSERT_NE(northEast, nullptr);
    ASSERT_NE(northMiddle, nullptr);
    CPathNode* route[64] = {};
    int16_t length = 0;
    float distance = 0.0f;
    GraphStore().DoPathSearch(0, CVector(), southWest->GetId(), CVector(), route, &length, 64, nullptr, &distance, 10.0f,
                         northEast->GetId());
    ASSERT_EQ(length, 19);
    EXPECT_EQ(route[0], southWest);
    EXPECT_EQ(route[length - 1], northEast);
    EXPECT_EQ(distance, 18 * 25.0f);
    for (int i = 0; i + 1 < length; ++i) EXPECT_NE(route[i]->GetIdOfLinkToNode(route[i + 1]->GetId()), -1) << i;

    // Westward along the north road is against its one-way stretch: the
    // route goes round by the main street.
    GraphStore().DoPathSearch(0, CVector(), northEast->GetId(), CVector(), route, &length, 64, nullptr, &distance, 10.0f,
                         northMiddle->GetId());
    ASSERT_GT(length, 0);
    EXPECT_EQ(route[length - 1], northMiddle);
    EXPECT_GT(distance, 125.0f);
    for (int i = 0; i + 1 < length; ++i) {
        const CCarPathLink* seg = route[i]->GetCarPathLinkToNode(route[i + 1]);
        ASSERT_NE(seg, nullptr);
        EXPECT_FALSE(seg->WrongWayDownOneWayStreet(route[i])) << i;
    }
    GraphStore().DoPathSearch(0, CVector(), northMiddle->GetId(), CVector(), route, &length, 64, nullptr, &distance, 10.0f,
                         northEast->GetId());
    EXPECT_EQ(distance, 125.0f) << "eastward the one-way street is the way";
}

struct SquareFilter {
    CVector centre;
};

bool OnTheSquare(const CVector& p, void* user) {
    const CVector c = static_cast<SquareFilter*>(user)->centre;
    return (p - c).Magnitude2D() < 12.0f;
}

TEST_F(SampleTownGraphs, CreationPointsOnTheSquareAreClearOfVehicles) {
    const CVector centre = SquareCentre();
    CPathNode* square[16] = {};
    int count = 0;
    GraphStore().FindNodesWithinRange(centre, 10.0f, 0.0f, 5.0f, 1, 16, square, count);
    ASSERT_GE(count, 4);
    CVehicle* standing = Place<CAutomobile>(kGraphWalker, square[0]->GetCoors(), true);
    const float clearance = 1.0f + standing->GetBoundRadius();
    SquareFilter filter{centre};
    int made = 0;
    for (int seed = 1; seed < 50; ++seed) {
        base::sRandomSeed = seed;
        int error = 0;
        CVector at;
        if (!GraphStore().GeneratePedCreationCoors(centre, 10.0f, 6, &at, error, square, count, &OnTheSquare, &filter, true,
                                              nullptr)) {
            continue;
        }
        ++made;
        EXPECT_LT((at - centre).Magnitude2D(), 12.0f);
        EXPECT_GE((at - standing->GetPosition()).Magnitude2D(), clearance);
    }
    EXPECT_GT(made, 25);
}

}  // namespace
