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
// The model that carries it in the town, placed at the map's middle, and
// its mesh id.
constexpr const char* kTownWalk = "town_walk";
constexpr int16_t kTownWalkMeshId = 1;
// The Gullhouse hall's floor, walkable in its own area, and its mesh id.
constexpr const char* kTownHallWalk = "town_hall_walk";
constexpr int16_t kTownHallWalkMeshId = 2;

struct TownWalkable {
    ColModelDesc model;
    // Where the model is placed: its model space's origin in the world.
    std::array<float, 3> origin{};
};

// False when the plan has no tiles to walk on.
bool BuildTownWalkable(const TownPlan& plan, int16_t meshId, TownWalkable& out);
// The town's model of it: the walkable collision and nothing drawn.
TownModel BuildTownWalkModel(const TownPlan& plan);
// The hall's: its 20-metre floor as 5-metre cells.
TownModel BuildTownHallWalkModel();
// Whether a model of that name is one of these.
bool IsTownWalkModel(const std::string& name);

}  // namespace formats
