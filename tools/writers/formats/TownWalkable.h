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
// The streets of the north-east cell as a model of their own, placed with
// that cell's slot so that they stream apart from the rest; "Config/
// MeshLink.dat" welds them to the streets where the two meet.
constexpr const char* kTownWalkNorthEast = "town_walk_ne";
constexpr int16_t kTownWalkNorthEastMeshId = 3;
// The dodgeball court's ground on the park's grass, a mesh of its own that
// no street links to: its two halves and the ground round each, by the
// surface types the match gives a side in play and a side out.
constexpr const char* kTownCourtWalk = "town_court_walk";
constexpr int16_t kTownCourtWalkMeshId = 4;
// The court's point lists in the world data, how far its ground reaches
// past the lines, and the cells its length and each half are made of.
constexpr const char* kTownCourtCorner1 = "DODGEBALL_CORNER1";
constexpr const char* kTownCourtCorner2 = "DODGEBALL_CORNER2";
constexpr const char* kTownCourtCentre = "DODGEBALL_CENTER";
constexpr float kTownCourtMargin = 2.0f;
constexpr int kTownCourtLengthCells = 5;
constexpr int kTownCourtHalfCells = 3;
// The surface types of the court's ground: the first side's half in play
// and the ground past the other half, where its players stand out; the
// second side's half and the ground past the first half.
enum TownCourtSurface : uint8_t {
    kCourtFirstSideOut = 1,
    kCourtSecondSideIn = 2,
    kCourtFirstSideIn = 3,
    kCourtSecondSideOut = 4,
};

struct TownWalkable {
    ColModelDesc model;
    // Where the model is placed: its model space's origin in the world.
    std::array<float, 3> origin{};
};

// Which walkable tiles a model takes, by the tile's centre: all of them,
// those inside a placement cell (west south east north, the west and south
// edges inside) or those outside it.
struct TownWalkArea {
    enum class Take { All, Inside, Outside };
    Take take = Take::All;
    std::array<float, 4> cell{};
    bool Holds(float x, float y) const;
};

// False when the area holds no tiles to walk on. The model space is
// centred on the tiles taken unless an origin is given.
bool BuildTownWalkable(const TownPlan& plan, int16_t meshId, TownWalkable& out, const TownWalkArea& area = {},
                       const std::array<float, 3>* origin = nullptr);
// The walkable ground as the plan splits it: the streets' model or the
// north-east cell's (by name), each placed where the plan places it and
// taking the tiles of the north-east cell's slot or the rest; with no
// north-east model placed the streets take every tile.
bool BuildTownStreetWalkable(const TownPlan& plan, const std::string& name, TownWalkable& out);
// The town's model of one of them: the walkable collision and nothing drawn.
TownModel BuildTownWalkModel(const TownPlan& plan, const std::string& name = kTownWalk);
// The hall's: its 20-metre floor as 5-metre cells.
TownModel BuildTownHallWalkModel();
// The court's: its ground from the plan's three court points, in the model
// space of the court model's placement, or of the court's centre rounded
// to the metre at height 0 when the plan places none (a script puts it up
// there). False when the plan lacks a point or the points make no court.
bool BuildTownCourtWalkable(const TownPlan& plan, TownWalkable& out);
TownModel BuildTownCourtWalkModel(const TownPlan& plan);
// Whether a model of that name is one of these.
bool IsTownWalkModel(const std::string& name);

}  // namespace formats
