#pragma once
// The town's walkable ground as the peds' navigation sees it: the roads,
// crossings and pavements of the plan's tile map as one walkable collision
// model of 5-metre cells (two triangles each, wound anticlockwise seen from
// above), its links joining every cell to its neighbours. Model space is
// centred on the map, so every corner stays within the file's coordinate
// range.
#include <array>

#include "formats/ColModelFile.h"
#include "writers/formats/TownPlan.h"

namespace formats {

constexpr float kTownWalkCell = 5.0f;

struct TownWalkable {
    ColModelDesc model;
    // Where the model is placed: its model space's origin in the world.
    std::array<float, 3> origin{};
};

// False when the plan has no tiles to walk on.
bool BuildTownWalkable(const TownPlan& plan, int16_t meshId, TownWalkable& out);

}  // namespace formats
