#pragma once
// The town's plan as read from its source text ("data/town/town.plan"): the
// models and what places them (a map of ground tiles, buildings by their
// dimensions, props by position), the placement and collision slots, and
// the world data files with their triggers and point lists. The models'
// meshes and pictures are made by code from it (TownModels, TownTextures).
//
// The text is a line per statement, a keyword and its fields; '#' starts a
// comment and a "quoted" field may hold spaces. A malformed plan is refused
// with the file and line of the fault.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/WorldData.h"
#include "writers/formats/TownModels.h"

namespace formats {

struct TownModelEntry {
    std::string name;
    int32_t index = 0;
    std::string txd;
    float drawDistance = 300.0f;
    bool animated = false;
    bool object = false;  // has an object-data record: placed as an object, not a building
    std::string colSlot;  // the collision file that holds its collision model
    int building = -1;    // index into TownPlan::buildings for a building's model
};

struct TownInstance {
    int32_t model = 0;
    std::array<float, 3> pos{};
    std::array<float, 4> rotation{0, 0, 0, 1};
    int slot = 0;  // index into TownPlan::slots
};

struct TownSlot {
    std::string name;
    std::array<float, 4> bounds{};  // left, top, right, bottom
    int area = 0;
    // What the slot places: the instances standing in this rectangle
    // (x0, y0, x1, y1, its lower edges inside, its upper ones not).
    std::array<float, 4> cell{};
};

struct TownColSlot {
    std::string name;
    std::array<float, 4> bounds{};  // left, top, right, bottom
    int area = 0;
};

struct TownDatSource {
    std::string name;  // the member of the world data archive
    DatFile dat;
};

// A rail or balance beam (a name starting "BLNC") of the world data: its
// points in order, placed in the slot whose cell holds the first.
// The model every rail and beam is a prop of.
constexpr int32_t kTownRailModel = 10082;

struct TownRail {
    std::string name;
    std::vector<float> xyz;
    int slot = 0;
};

// An occluding volume of the level: its bottom centre, width (along x at
// heading 0), length (along y), height and heading in degrees.
struct TownOccluder {
    std::array<float, 3> pos{};
    float width = 0.0f, length = 0.0f, height = 0.0f, heading = 0.0f;
    int slot = 0;
};

struct TownPlan {
    int32_t firstModel = 0;
    std::vector<TownModelEntry> models;  // models[i].index == firstModel + i
    std::vector<TownBuildingPlan> buildings;
    std::vector<TownSlot> slots;
    std::vector<TownColSlot> colSlots;
    std::vector<TownInstance> instances;  // the ground's tiles, the buildings, then the placed props
    std::vector<TownDatSource> datFiles;
    std::vector<TownRail> rails;
    // Authored paths the scripted camera flies along ("campath"), placed
    // like rails in the slot whose cell holds their first point.
    std::vector<TownRail> cameraPaths;
    std::vector<std::array<float, 3>> tour;  // the points of the list "TownTour", in order
    std::vector<TownOccluder> occluders;
};

constexpr const char* kTownTourList = "TownTour";

// Reads a plan from its text; `file` names it in errors, which read
// "<file>:<line>: <what is wrong>". On failure `plan` is left as it was.
bool ParseTownPlan(const std::string& text, const std::string& file, TownPlan& plan, std::string& error);
// Reads a plan file.
bool ReadTownPlanFile(const std::string& path, TownPlan& plan, std::string& error);

}  // namespace formats
