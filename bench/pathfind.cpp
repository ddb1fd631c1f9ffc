// 200 path requests between random points of the sample town's walkable
// ground (its roads, crossings and pavements as the writers make them):
// the mesh path finder, which first tries the straight walk and searches
// best-first with its marks in the triangles, against a plain A* over the
// same triangles as an adjacency list with a binary heap (edge midpoints as
// waypoints, straight-line estimate). Both find the triangles under the
// two points first. Pairs lie within 60 m of each other, so every search
// can reach its goal within the finder's 50 steps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "../tests/support/WalkableMeshes.h"
#include "game/ai/nav/NavigablePathFinder.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownWalkable.h"

namespace {

using NPathFinding::CMeshNode;
using NPathFinding::CNavigablePath;
using NPathFinding::CNavigablePathFinder;
using Service = NPathFinding::CWalkableMeshQueryService;

constexpr int kRequests = 200;

struct Town {
    std::unique_ptr<navtest::WalkableMesh> mesh;
    std::vector<std::pair<CVector, CVector>> pairs;
    // The plain search's graph: each triangle's neighbours, and the
    // midpoint of the edge between them.
    struct Link {
        int to;
        CVector mid;
    };
    std::vector<std::vector<Link>> adjacency;

    Town() {
        formats::TownWalkable town;
        formats::BuildTownWalkable(formats::SampleTownPlan(), 1, town);
        mesh = navtest::MakeWalkable(town.model, CVector(town.origin[0], town.origin[1], town.origin[2]));
        const int n = mesh->model.m_pColData->m_numTriangles;
        std::vector<CVector> centre(static_cast<size_t>(n));
        adjacency.resize(static_cast<size_t>(n));
        for (int t = 0; t < n; ++t) {
            CVector p[3];
            CMeshNode(&mesh->model, t).GetTriPoints(p);
            centre[static_cast<size_t>(t)] = (p[0] + p[1] + p[2]) / 3.0f;
            for (int k = 0; k < 3; ++k) {
                const uint32_t link = mesh->Links(t)[k];
                if (link == formats::kColNoLink) continue;
                adjacency[static_cast<size_t>(t)].push_back({static_cast<int>(link & 0xFFFF), (p[k] + p[(k + 1) % 3]) * 0.5f});
            }
        }
        std::mt19937 random(20261215u);
        std::uniform_int_distribution<int> pick(0, n - 1);
        while (static_cast<int>(pairs.size()) < kRequests) {
            const CVector a = centre[static_cast<size_t>(pick(random))], b = centre[static_cast<size_t>(pick(random))];
            if ((a - b).Magnitude2D() > 60.0f) continue;
            pairs.push_back({a + CVector(0, 0, 0.2f), b + CVector(0, 0, 0.2f)});
        }
    }
};

Town& TheTown() {
    static Town town;
    return town;
}

void BM_MeshPathFinder(benchmark::State& state) {
    Town& town = TheTown();
    CNavigablePath path;
    int complete = 0;
    for (auto _ : state) {
        complete = 0;
        for (const auto& [from, to] : town.pairs) {
            CNavigablePathFinder::FindPath(&path, from, to, 0, nullptr, 50, 0, false, nullptr);
            complete += path.m_iResult == CNavigablePath::kCompletePath ? 1 : 0;
            benchmark::DoNotOptimize(path.GetNumNodes());
        }
    }
    state.counters["complete"] = complete;
}
BENCHMARK(BM_MeshPathFinder)->Unit(benchmark::kMicrosecond);

void BM_PlainAStar(benchmark::State& state) {
    Town& town = TheTown();
    const size_t n = town.adjacency.size();
    std::vector<float> cost(n);
    std::vector<int> parent(n);
    std::vector<CVector> at(n);
    std::vector<int> route;
    int complete = 0;
    for (auto _ : state) {
        complete = 0;
        for (const auto& [from, to] : town.pairs) {
            CMeshNode a, b;
            NPathFinding::CWalkableMeshCache ca, cb;
            if (!Service::GetMeshNodeFromPoint(from, a, &ca) || !Service::GetMeshNodeFromPoint(to, b, &cb)) continue;
            std::fill(cost.begin(), cost.end(), 1e30f);
            std::fill(parent.begin(), parent.end(), -1);
            using Entry = std::pair<float, int>;
            std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
            const auto start = static_cast<size_t>(a.m_iTriIdx), goal = static_cast<size_t>(b.m_iTriIdx);
            cost[start] = 0.0f;
            at[start] = from;
            open.push({(to - from).Magnitude(), a.m_iTriIdx});
            while (!open.empty()) {
                const auto [f, t] = open.top();
                open.pop();
                const auto tu = static_cast<size_t>(t);
                if (tu == goal) {
                    ++complete;
                    break;
                }
                if (f - (to - at[tu]).Magnitude() > cost[tu] + 1e-4f) continue;  // a stale entry
                for (const Town::Link& l : town.adjacency[tu]) {
                    const auto v = static_cast<size_t>(l.to);
                    const float g = cost[tu] + (l.mid - at[tu]).Magnitude();
                    if (g >= cost[v]) continue;
                    cost[v] = g;
                    parent[v] = t;
                    at[v] = l.mid;
                    open.push({g + (to - l.mid).Magnitude(), l.to});
                }
            }
            route.clear();
            for (int t = b.m_iTriIdx; t >= 0; t = parent[static_cast<size_t>(t)]) route.push_back(t);
            benchmark::DoNotOptimize(route.data());
        }
    }
    state.counters["complete"] = complete;
}
BENCHMARK(BM_PlainAStar)->Unit(benchmark::kMicrosecond);

}  // namespace
