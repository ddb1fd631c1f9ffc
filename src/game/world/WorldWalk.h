#pragma once
// Sector walks shared by the world's queries: the lists a query's flags
// select, the sectors of a square and the sectors along a line.
#include <algorithm>

#include "base/Vector.h"
#include "game/world/World.h"

namespace world_walk {

// List indexes of a sector.
constexpr int kBuildings = 0;
constexpr int kObjects = 1;
constexpr int kVehicles = 2;
constexpr int kPeds = 3;
constexpr int kDummies = 4;

// fn(list, listIndex) for each list the flags select, in the order
// buildings, vehicles, peds, objects, dummies.
template <typename Fn>
void ForEachSelectedList(CSector& sector, int flags, Fn fn) {
    struct Choice {
        int flag, list;
    };
    static constexpr Choice kOrder[] = {{CWorld::QUERY_BUILDINGS, kBuildings},
                                        {CWorld::QUERY_VEHICLES, kVehicles},
                                        {CWorld::QUERY_PEDS, kPeds},
                                        {CWorld::QUERY_OBJECTS, kObjects},
                                        {CWorld::QUERY_DUMMIES, kDummies}};
    for (const Choice& c : kOrder) {
        if (flags & c.flag) fn(sector.m_lists[c.list], c.list);
    }
}

// fn(sector) for the sectors of centre +- half in x and y, clamped to the
// grid, rows outer and columns inner, while fn answers true.
template <typename Fn>
void ForEachSectorOfSquare(const CVector& centre, float half, Fn fn) {
    if (CWorld::ms_aSectors == nullptr) return;
    const int x0 = std::max(CWorld::GetSectorIndexRaw(centre.x - half), 0);
    const int x1 = std::min(CWorld::GetSectorIndexRaw(centre.x + half), CWorld::kSectorsX - 1);
    const int y0 = std::max(CWorld::GetSectorIndexRaw(centre.y - half), 0);
    const int y1 = std::min(CWorld::GetSectorIndexRaw(centre.y + half), CWorld::kSectorsY - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (!fn(*CWorld::GetSector(x, y))) return;
        }
    }
}

// Visits the sectors from column x, rows from..to in the direction of
// travel; false when fn asked to stop.
template <typename Fn>
bool VisitColumn(int x, int from, int to, Fn& fn) {
    const int step = to >= from ? 1 : -1;
    for (int y = from;; y += step) {
        if (!fn(*CWorld::GetSector(x, y))) return false;
        if (y == to) return true;
    }
}

// fn(sector) for the staircase of sectors a line crosses, from the start's
// sector to the end's, while fn answers true. Sector coordinates are
// clamped to the grid, so ends outside it walk the edge sectors.
template <typename Fn>
void ForEachSectorOnLine(const CVector& start, const CVector& end, Fn fn) {
    if (CWorld::ms_aSectors == nullptr) return;
    auto sector = [](float v) { return CWorld::ClampSector(CWorld::GetSectorIndexRaw(v)); };
    const int x0 = sector(start.x), y0 = sector(start.y);
    const int x1 = sector(end.x), y1 = sector(end.y);
    if (x0 == x1) {
        VisitColumn(x0, y0, y1, fn);
        return;
    }
    if (y0 == y1) {
        const int step = x1 >= x0 ? 1 : -1;
        for (int x = x0;; x += step) {
            if (!fn(*CWorld::GetSector(x, y0))) return;
            if (x == x1) return;
        }
    }
    const float m = (end.y - start.y) / (end.x - start.x);
    // The row where the line crosses the column edge at x = edge.
    auto rowAt = [&](float edge) { return sector(start.y + m * (edge - start.x)); };
    int row = y0;
    if (end.x > start.x) {
        for (int x = x0; x < x1; ++x) {
            const int edgeRow = rowAt(CWorld::kSectorSize * static_cast<float>(x - 17));
            if (!VisitColumn(x, row, edgeRow, fn)) return;
            row = edgeRow;
        }
    } else {
        for (int x = x0; x > x1; --x) {
            const int edgeRow = rowAt(CWorld::kSectorSize * static_cast<float>(x - 18));
            if (!VisitColumn(x, row, edgeRow, fn)) return;
            row = edgeRow;
        }
    }
    VisitColumn(x1, row, y1, fn);
}

}  // namespace world_walk
