#include "writers/formats/TownWalkable.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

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

// The first point of the named list among the plan's world data.
const DatPoint* FirstPointOf(const TownPlan& plan, const char* list) {
    for (const TownDatSource& f : plan.datFiles)
        for (const DatPointList& l : f.dat.pointLists)
            if (l.name == list && !l.points.empty()) return &l.points.front();
    return nullptr;
}

// The lines from `from` to `to` in `cells` equal cells, both ends included.
std::vector<float> CourtLines(float from, float to, int cells) {
    std::vector<float> lines;
    for (int i = 0; i <= cells; ++i)
        lines.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(cells));
    return lines;
}

// A walkable model's bounds (flat, a metre up and down), its links, mesh id
// and box tree.
bool SealWalkable(ColModelDesc& d, std::array<float, 2> lo, std::array<float, 2> hi, std::array<float, 2> centre,
                  int16_t meshId) {
    for (size_t k = 0; k < 2; ++k) {
        d.boxMin[k] = lo[k];
        d.boxMax[k] = hi[k];
        d.sphereCentre[k] = centre[k];
    }
    d.boxMin[2] = -1.0f;
    d.boxMax[2] = 1.0f;
    const float hx = 0.5f * (hi[0] - lo[0]), hy = 0.5f * (hi[1] - lo[1]);
    d.sphereRadius = std::sqrt(hx * hx + hy * hy);
    ComputeColLinks(d);
    d.linkId = static_cast<uint16_t>(meshId);
    return AddColTree(d);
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
    if (!SealWalkable(d, {x0 - w.origin[0], y0 - w.origin[1]}, {x1 - w.origin[0], y1 - w.origin[1]}, {0.0f, 0.0f},
                      meshId))
        return false;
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

bool BuildTownCourtWalkable(const TownPlan& plan, TownWalkable& out) {
    const TownInstance* placed = PlacementOf(plan, kTownCourtWalk);
    const DatPoint* e1 = FirstPointOf(plan, kTownCourtCorner1);
    const DatPoint* e2 = FirstPointOf(plan, kTownCourtCorner2);
    const DatPoint* centre = FirstPointOf(plan, kTownCourtCentre);
    if (e1 == nullptr || e2 == nullptr || centre == nullptr) return false;
    // The court's frame as the match builds it: the length along the first
    // corner from the second, the width a quarter turn from it, the second
    // corner on one side line and the centre point on the centre line.
    float ax = e1->position[0] - e2->position[0], ay = e1->position[1] - e2->position[1];
    const float length = std::sqrt(ax * ax + ay * ay);
    if (length < 1.0f) return false;
    ax /= length;
    ay /= length;
    const float bx = -ay, by = ax;
    const float px = centre->position[0] - e2->position[0], py = centre->position[1] - e2->position[1];
    const float halfWidth = bx * px + by * py, halfLength = 0.5f * length;
    if (halfWidth < 1.0f) return false;
    // Model space is centred where the plan places the model, or, put up
    // by a script, on the court's centre at ground height.
    const float cx = e2->position[0] + halfLength * ax + halfWidth * bx;
    const float cy = e2->position[1] + halfLength * ay + halfWidth * by;
    TownWalkable w;
    w.origin = placed != nullptr ? placed->pos : std::array<float, 3>{std::round(cx), std::round(cy), 0.0f};
    const float ox = cx - w.origin[0], oy = cy - w.origin[1];
    ColModelDesc& d = w.model;
    d.name = kTownCourtWalk;
    // The grid's lines: the court's own lines and its margin's edges, the
    // length in kTownCourtLengthCells and each half in kTownCourtHalfCells.
    // Odd counts keep every vertex off the whole and half metres where the
    // match sets its players down: one set down on a vertex finds no clear
    // line off it and never walks.
    std::vector<float> along = CourtLines(-halfLength, halfLength, kTownCourtLengthCells);
    std::vector<float> across = CourtLines(-halfWidth, 0.0f, kTownCourtHalfCells);
    const std::vector<float> farHalf = CourtLines(0.0f, halfWidth, kTownCourtHalfCells);
    across.insert(across.end(), farHalf.begin() + 1, farHalf.end());
    for (std::vector<float>* lines : {&along, &across}) {
        lines->insert(lines->begin(), lines->front() - kTownCourtMargin);
        lines->push_back(lines->back() + kTownCourtMargin);
    }
    const int na = static_cast<int>(along.size()) - 1;
    const int nb = static_cast<int>(across.size()) - 1;
    auto at = [&](float a, float b) -> std::array<float, 2> {
        return {ox + a * ax + b * bx, oy + a * ay + b * by};
    };
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (int j = 0; j <= nb; ++j) {
        for (int i = 0; i <= na; ++i) {
            const auto p = at(along[static_cast<size_t>(i)], across[static_cast<size_t>(j)]);
            d.vertices.push_back({p[0], p[1], 0.0f});
            for (int k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
    }
    auto vertex = [na](int i, int j) { return static_cast<uint16_t>(j * (na + 1) + i); };
    // A cell's surface by its middle: in the court its side's half, past the
    // lines the ground where the other side's players stand out.
    auto surface = [&](int i, int j) -> uint8_t {
        const float a = 0.5f * (along[static_cast<size_t>(i)] + along[static_cast<size_t>(i) + 1]);
        const float b = 0.5f * (across[static_cast<size_t>(j)] + across[static_cast<size_t>(j) + 1]);
        const bool inside = std::fabs(a) < halfLength && std::fabs(b) < halfWidth;
        if (inside) return b < 0.0f ? kCourtFirstSideIn : kCourtSecondSideIn;
        return b > 0.0f ? kCourtFirstSideOut : kCourtSecondSideOut;
    };
    for (int j = 0; j < nb; ++j) {
        for (int i = 0; i < na; ++i) {
            const uint8_t s = surface(i, j);
            d.triangles.push_back({vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), s});
            d.triangles.push_back({vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1), s});
        }
    }
    if (!SealWalkable(d, {lo[0], lo[1]}, {hi[0], hi[1]}, {0.5f * (lo[0] + hi[0]), 0.5f * (lo[1] + hi[1])},
                      kTownCourtWalkMeshId))
        return false;
    out = std::move(w);
    return true;
}

TownModel BuildTownCourtWalkModel(const TownPlan& plan) {
    TownModel m;
    m.name = kTownCourtWalk;
    m.clump = TownMesh().Clump(kTownCourtWalk);
    TownWalkable walk;
    if (BuildTownCourtWalkable(plan, walk)) m.collision = std::move(walk.model);
    m.collision.name = kTownCourtWalk;
    return m;
}

bool IsTownWalkModel(const std::string& name) {
    return name == kTownWalk || name == kTownHallWalk || name == kTownWalkNorthEast || name == kTownCourtWalk;
}

}  // namespace formats
