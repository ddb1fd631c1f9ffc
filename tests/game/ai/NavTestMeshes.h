#pragma once
// Walkable grids for the navigation tests: square cells of two triangles
// each, wound anticlockwise seen from above as the writers wind walkable
// meshes, their links computed by the collision writer.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "formats/ColModelFile.h"
#include "support/WalkableMeshes.h"
#include "writers/formats/ColModelLinks.h"

namespace navtest {

using Cell = std::pair<int, int>;

struct GridSpec {
    std::set<Cell> cells;
    float size = 1.0f;
    int16_t meshId = 1;
    // Surface type of a cell's two triangles (lower right, upper left).
    std::function<uint8_t(int x, int y, int half)> surface = [](int, int, int) -> uint8_t { return 0; };
    std::function<float(int x, int y)> height = [](int, int) { return 0.0f; };
    bool tree = true;
};

inline std::set<Cell> Rect(int x0, int y0, int x1, int y1) {
    std::set<Cell> cells;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) cells.insert({x, y});
    }
    return cells;
}

inline formats::ColModelDesc GridDesc(const GridSpec& g) {
    formats::ColModelDesc d;
    std::map<Cell, uint16_t> corner;
    auto vertex = [&](int x, int y) -> uint16_t {
        auto it = corner.find({x, y});
        if (it != corner.end()) return it->second;
        const auto index = static_cast<uint16_t>(d.vertices.size());
        d.vertices.push_back({static_cast<float>(x) * g.size, static_cast<float>(y) * g.size, g.height(x, y)});
        corner[{x, y}] = index;
        return index;
    };
    for (const auto& [x, y] : g.cells) {
        d.triangles.push_back({vertex(x, y), vertex(x + 1, y), vertex(x + 1, y + 1), g.surface(x, y, 0)});
        d.triangles.push_back({vertex(x, y), vertex(x + 1, y + 1), vertex(x, y + 1), g.surface(x, y, 1)});
    }
    formats::ComputeColLinks(d);
    d.linkId = static_cast<uint16_t>(g.meshId);
    if (g.tree) formats::AddColTree(d);
    return d;
}

inline std::unique_ptr<WalkableMesh> MakeGrid(const GridSpec& g, const CVector& at = CVector(), bool add = true) {
    return MakeWalkable(GridDesc(g), at, add);
}

}  // namespace navtest
