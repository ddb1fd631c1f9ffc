#include "writers/formats/TownWalkable.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "writers/formats/ColModelLinks.h"
#include "writers/formats/SampleCollision.h"
#include "writers/formats/TownMesh.h"

namespace formats {

namespace {

bool Walkable(const std::string& model) {
    return model == "town_tile_road" || model == "town_tile_cross" || model == "town_tile_pave";
}

// Where the plan places the first instance of a model; null when it does not.
const TownInstance* PlacementOf(const TownPlan& plan, const std::string& name) {
    for (const TownInstance& in : plan.instances) {
        const size_t m = static_cast<size_t>(in.model - plan.firstModel);
        if (m < plan.models.size() && plan.models[m].name == name) return &in;
    }
    return nullptr;
}

}  // namespace

bool TownWalkArea::Holds(float x, float y) const {
    if (take == Take::All) return true;
    const bool inside = x >= cell[0] && y >= cell[1] && x < cell[2] && y < cell[3];
    return inside == (take == Take::Inside);
}

bool BuildTownWalkable(const TownPlan& plan, int16_t meshId, TownWalkable& out, const TownWalkArea& area,
                       const std::array<float, 3>* origin) {
    // The tiles walked on, by their south-west corners.
    std::vector<std::array<float, 3>> tiles;
    for (const TownInstance& in : plan.instances) {
        const size_t m = static_cast<size_t>(in.model - plan.firstModel);
        if (m >= plan.models.size() || !Walkable(plan.models[m].name) || !area.Holds(in.pos[0], in.pos[1])) continue;
        tiles.push_back({in.pos[0] - 0.5f * kTownTile, in.pos[1] - 0.5f * kTownTile, in.pos[2]});
    }
    if (tiles.empty()) return false;
    float x0 = tiles[0][0], y0 = tiles[0][1], x1 = x0, y1 = y0;
    for (const auto& t : tiles) {
        x0 = std::min(x0, t[0]);
        y0 = std::min(y0, t[1]);
        x1 = std::max(x1, t[0] + kTownTile);
        y1 = std::max(y1, t[1] + kTownTile);
    }
    TownWalkable w;
    w.origin = origin != nullptr ? *origin : std::array<float, 3>{std::round(0.5f * (x0 + x1)),
                                                                   std::round(0.5f * (y0 + y1)), 0.0f};
    ColModelDesc& d = w.model;
    d.name = kTownWalk;
    const int perTile = static_cast<int>(kTownTile / kTownWalkCell);
    std::map<std::pair<int, int>, uint16_t> corner;
    auto vertex = [&](int i, int j, float z) -> uint16_t {
        const auto it = corner.find({i, j});
        if (it != corner.end()) return it->second;
        const auto index = static_cast<uint16_t>(d.vertices.size());
        d.vertices.push_back({x0 - w.origin[0] + kTownWalkCell * static_cast<float>(i),
                              y0 - w.origin[1] + kTownWalkCell * static_cast<float>(j), z});
        corner[{i, j}] = index;
        return index;
    };
    for (const auto& t : tiles) {
        const int ti = static_cast<int>(std::lround((t[0] - x0) / kTownWalkCell));
        const int tj = static_cast<int>(std::lround((t[1] - y0) / kTownWalkCell));
        for (int cj = 0; cj < perTile; ++cj) {
            for (int ci = 0; ci < perTile; ++ci) {
                const int i = ti + ci, j = tj + cj;
                d.triangles.push_back({vertex(i, j, t[2]), vertex(i + 1, j, t[2]), vertex(i + 1, j + 1, t[2]), 0});
                d.triangles.push_back({vertex(i, j, t[2]), vertex(i + 1, j + 1, t[2]), vertex(i, j + 1, t[2]), 0});
            }
        }
    }
    const float hx = 0.5f * (x1 - x0), hy = 0.5f * (y1 - y0);
    d.boxMin[0] = x0 - w.origin[0];
    d.boxMin[1] = y0 - w.origin[1];
    d.boxMin[2] = -1.0f;
    d.boxMax[0] = x1 - w.origin[0];
    d.boxMax[1] = y1 - w.origin[1];
    d.boxMax[2] = 1.0f;
    d.sphereRadius = std::sqrt(hx * hx + hy * hy);
    ComputeColLinks(d);
    d.linkId = static_cast<uint16_t>(meshId);
    if (!AddColTree(d)) return false;
    out = std::move(w);
    return true;
}

bool BuildTownStreetWalkable(const TownPlan& plan, const std::string& name, TownWalkable& out) {
    const bool northEast = name == kTownWalkNorthEast;
    if (!northEast && name != kTownWalk) return false;
    const TownInstance* placed = PlacementOf(plan, name);
    const TownInstance* cellPiece = PlacementOf(plan, kTownWalkNorthEast);
    TownWalkArea area;
    if (cellPiece != nullptr && cellPiece->slot >= 0 && static_cast<size_t>(cellPiece->slot) < plan.slots.size()) {
        area.cell = plan.slots[static_cast<size_t>(cellPiece->slot)].cell;
        area.take = northEast ? TownWalkArea::Take::Inside : TownWalkArea::Take::Outside;
    } else if (northEast) {
        return false;
    }
    const std::array<float, 3>* origin = placed != nullptr ? &placed->pos : nullptr;
    if (!BuildTownWalkable(plan, northEast ? kTownWalkNorthEastMeshId : kTownWalkMeshId, out, area, origin))
        return false;
    out.model.name = name;
    return true;
}

TownModel BuildTownWalkModel(const TownPlan& plan, const std::string& name) {
    TownModel m;
    m.name = name;
    m.clump = TownMesh().Clump(name);
    TownWalkable walk;
    if (BuildTownStreetWalkable(plan, name, walk)) m.collision = std::move(walk.model);
    m.collision.name = name;
    return m;
}

TownModel BuildTownHallWalkModel() {
    TownModel m;
    m.name = kTownHallWalk;
    m.clump = TownMesh().Clump(kTownHallWalk);
    m.collision = GroundPatch(kTownHallWalk, 4, kTownWalkCell, true);
    m.collision.linkId = static_cast<uint16_t>(kTownHallWalkMeshId);
    return m;
}

bool IsTownWalkModel(const std::string& name) {
    return name == kTownWalk || name == kTownHallWalk || name == kTownWalkNorthEast;
}

}  // namespace formats
