// 200 route searches between random nodes of a generated graph of 1,750
// nodes: the bucket queue threaded through the nodes against a plain
// Dijkstra with a binary heap over adjacency lists of the same link
// distances, both reading the route back. The road graph holds at most 550
// links, too few to join 1,750 nodes, so the full-size graph is a pavement
// graph (the search skips only the one-way test there); a road graph of
// 550 links is searched too. Creation-point calls are timed on the same
// graphs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <queue>
#include <utility>
#include <vector>

#include "base/Random.h"
#include "formats/GridsFile.h"
#include "game/core/Pools.h"
#include "game/vehicles/PathFind.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"

namespace {

constexpr int kSearches = 200;

// A grid of nodes 10 units apart, joined by a random spanning tree of grid
// neighbours and as many more neighbour links as the entries allow.
formats::GridsGraph BenchGraph(int columns, int rows, int maxLinks) {
    formats::GridsGraph g;
    const int n = columns * rows;
    for (int i = 0; i < n; ++i) {
        formats::GridsNode node;
        node.x = 10.0f * static_cast<float>(i % columns) + static_cast<float>(base::Random(0, 4));
        node.y = 10.0f * static_cast<float>(i / columns) + static_cast<float>(base::Random(0, 4));
        g.nodes.push_back(node);
    }
    auto link = [&](int a, int b) {
        formats::GridsLink l;
        l.id = static_cast<int32_t>(g.links.size());
        l.src = a;
        l.dest = b;
        l.lanesTo = l.lanesFrom = 1;
        g.nodes[static_cast<size_t>(a)].links.push_back(l.id);
        g.nodes[static_cast<size_t>(b)].links.push_back(l.id);
        g.links.push_back(l);
    };
    // Spanning tree: each node after the first joins a random earlier
    // neighbour (west or south).
    std::vector<std::vector<bool>> joined(static_cast<size_t>(n), std::vector<bool>(2, false));
    for (int i = 1; i < n; ++i) {
        const int x = i % columns, y = i / columns;
        const bool west = x > 0 && (y == 0 || base::Random(0, 2) == 0);
        link(west ? i - 1 : i - columns, i);
        joined[static_cast<size_t>(i)][west ? 0 : 1] = true;
    }
    for (int i = 1; i < n && static_cast<int>(g.links.size()) < maxLinks; i += 3) {
        const int x = i % columns, y = i / columns;
        if (x > 0 && !joined[static_cast<size_t>(i)][0]) {
            link(i - 1, i);
        } else if (y > 0 && !joined[static_cast<size_t>(i)][1]) {
            link(i - columns, i);
        }
    }
    return g;
}

// One graph loaded at a time: the pavement graph of 1,750 nodes and 1,875
// links (the entries' capacity), or a road graph of 22 x 18 nodes and 550
// links.
struct BenchTown {
    int loaded = -1;  // 0 road, 1 pavement
    int first = 0, count = 0;
    std::vector<std::vector<std::pair<int, int>>> adjacency;  // by node id: (other, distance)
    std::vector<std::pair<int, int>> pairs;

    BenchTown() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CWorld::Initialise();
    }
    bool Use(bool road) {
        if (loaded == (road ? 0 : 1)) return count > 0;
        loaded = road ? 0 : 1;
        base::SeedRandom(4242);
        formats::GridsData data;
        if (road) {
            data.car = BenchGraph(22, 18, formats::kGridsMaxRoadLinks);
        } else {
            data.ped = BenchGraph(50, 35, formats::kGridsMaxLinkEntries / 2);
        }
        formats::FillGridsCounts(data);
        CPathFind::Init();
        CPathFind& pf = CPathFind::getInstance();
        count = 0;
        if (!pf.LoadFromData(data, "bench")) return false;
        first = road ? 0 : pf.m_nNumCarNodes;
        count = road ? pf.m_nNumCarNodes : pf.m_nNumPedNodes;
        adjacency.assign(static_cast<size_t>(pf.m_nNumNodes), {});
        for (int id = 0; id < pf.m_nNumNodes; ++id) {
            const CPathNode* node = pf.GetPathNode(id);
            for (int k = 0; k < node->GetNumLinks(); ++k) {
                const int entry = node->GetNthAdjacentIdx(k);
                adjacency[static_cast<size_t>(id)].emplace_back(pf.GetAdjacentNode(entry), pf.m_aLinkDists[entry]);
            }
        }
        pairs.clear();
        for (int i = 0; i < kSearches; ++i) pairs.emplace_back(first + base::Random(0, count), first + base::Random(0, count));
        return true;
    }
};

BenchTown& TheTown() {
    static BenchTown* town = new BenchTown();
    return *town;
}

// Dijkstra from the target with a binary heap, stopping when the start is
// settled, then the route read forward as the game reads it.
int HeapSearch(const BenchTown& town, int start, int target, std::vector<int>& dist, std::vector<int>& route) {
    std::fill(dist.begin(), dist.end(), 32766);
    using Item = std::pair<int, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    dist[static_cast<size_t>(target)] = 0;
    queue.emplace(0, target);
    while (!queue.empty()) {
        const auto [d, id] = queue.top();
        queue.pop();
        if (d != dist[static_cast<size_t>(id)]) continue;
        if (id == start) break;
        for (const auto& [other, length] : town.adjacency[static_cast<size_t>(id)]) {
            const int candidate = d + length;
            if (candidate < dist[static_cast<size_t>(other)]) {
                dist[static_cast<size_t>(other)] = candidate;
                queue.emplace(candidate, other);
            }
        }
    }
    route.clear();
    int current = start;
    route.push_back(current);
    while (current != target && dist[static_cast<size_t>(current)] < 32766) {
        for (const auto& [other, length] : town.adjacency[static_cast<size_t>(current)]) {
            if (dist[static_cast<size_t>(other)] == dist[static_cast<size_t>(current)] - length) {
                current = other;
                break;
            }
        }
        route.push_back(current);
    }
    return dist[static_cast<size_t>(start)];
}

void BM_BucketSearch(benchmark::State& state, bool road) {
    BenchTown& town = TheTown();
    if (!town.Use(road)) {
        state.SkipWithError("graph refused");
        return;
    }
    static CPathNode* route[CPathFind::kMaxNodes];
    for (auto _ : state) {
        for (const auto& [start, target] : town.pairs) {
            int16_t length = 0;
            float distance = 0.0f;
            CPathFind::getInstance().DoPathSearch(road ? 0 : 1, CVector(), start, CVector(), route, &length,
                                                  CPathFind::kMaxNodes, nullptr, &distance, 10.0f, target);
            benchmark::DoNotOptimize(distance);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSearches);
}
BENCHMARK_CAPTURE(BM_BucketSearch, pavement_1750, false);
BENCHMARK_CAPTURE(BM_BucketSearch, road_550_links, true);

void BM_HeapDijkstra(benchmark::State& state, bool road) {
    BenchTown& town = TheTown();
    if (!town.Use(road)) {
        state.SkipWithError("graph refused");
        return;
    }
    std::vector<int> dist(town.adjacency.size()), route;
    for (auto _ : state) {
        for (const auto& [start, target] : town.pairs) {
            benchmark::DoNotOptimize(HeapSearch(town, start, target, dist, route));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSearches);
}
BENCHMARK_CAPTURE(BM_HeapDijkstra, pavement_1750, false);
BENCHMARK_CAPTURE(BM_HeapDijkstra, road_550_links, true);

// Ambient traffic's call: a circle of 95 round a point of the road grid.
void BM_CarCreationCoors(benchmark::State& state) {
    if (!TheTown().Use(true)) {
        state.SkipWithError("graph refused");
        return;
    }
    CPathFind& pf = CPathFind::getInstance();
    int found = 0;
    for (auto _ : state) {
        CVector at;
        CPathNode *node = nullptr, *next = nullptr;
        float fraction = 0.0f;
        found += pf.GenerateCarCreationCoors({100, 80, 0}, {1, 0, 0}, 95.0f, 0.5f, true, &at, &node, &next, &fraction,
                                             false, false);
        benchmark::DoNotOptimize(at);
    }
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CarCreationCoors);

void BM_PedCreationCoors(benchmark::State& state) {
    BenchTown& town = TheTown();
    if (!town.Use(false)) {
        state.SkipWithError("graph refused");
        return;
    }
    CPathFind& pf = CPathFind::getInstance();
    std::vector<CPathNode*> candidates;
    for (int i = 0; i < 32; ++i) candidates.push_back(pf.GetPathNode(town.first + i * 50));
    for (auto _ : state) {
        CVector at;
        int error = 0;
        benchmark::DoNotOptimize(pf.GeneratePedCreationCoors({}, 0.0f, 4, &at, error, candidates.data(),
                                                             static_cast<int>(candidates.size()), nullptr, nullptr,
                                                             true, nullptr));
    }
}
BENCHMARK(BM_PedCreationCoors);

}  // namespace
