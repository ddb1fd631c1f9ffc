#pragma once
// The sample town, Saltreed: twelve by twelve ground tiles of 25 metres
// south of the campus (x in [-150, 150], y in [-550, -250]) with a grid of
// roads, three blocks of generated buildings, a park with a pond, street
// props, townsfolk, and the Gullhouse, whose hall is an interior of its own
// area reached through a walk-in door. Its plan is computed once from
// fixed rules; the files below are all made from the plan.
//
// Placements stream by a three-by-three grid of slots; collision by the
// common slot (ground and props), one slot per building block and the
// hall's. The world data file "town.dat" holds the door triggers, the town
// square and the point lists, among them "TownTour", the fly-through's
// route.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/ArchiveWriters.h"
#include "formats/IplStoreFile.h"
#include "formats/ModelInfoFile.h"
#include "formats/ObjectData.h"
#include "writers/formats/TownModels.h"
#include "formats/WorldData.h"

namespace formats {

constexpr int32_t kTownFirstModel = 2100;
constexpr int kTownInteriorArea = 36;  // "Tenement"
constexpr const char* kTownInteriorAreaName = "Tenement";
constexpr const char* kTownDatFile = "town.dat";
constexpr const char* kTownTourList = "TownTour";
constexpr const char* kTownDoorIn = "SV_GullhouseIn";
constexpr const char* kTownDoorOut = "SV_GullhouseOut";
// Where a player would start: on the main street, facing east.
constexpr std::array<float, 3> kTownStart{-62.5f, -387.5f, 0.2f};

struct TownModelEntry {
    std::string name;
    int32_t index = 0;
    std::string txd;
    float drawDistance = 300.0f;
    bool animated = false;
    std::string colSlot;  // the collision file that holds its collision model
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
};

struct TownColSlot {
    std::string name;
    std::array<float, 4> bounds{};  // left, top, right, bottom
    int area = 0;
};

struct TownPlan {
    std::vector<TownModelEntry> models;  // models[i].index == kTownFirstModel + i
    std::vector<TownBuildingPlan> buildings;
    std::vector<TownSlot> slots;  // placement slots, area 0 ones first
    std::vector<TownColSlot> colSlots;
    std::vector<TownInstance> instances;
    std::array<float, 3> doorTrigger{};  // the walk-in trigger's centre (area 0)
    std::array<float, 3> hallArrival{};  // where the door leads (interior area)
    std::array<float, 3> hallExit{};     // the way out inside the hall
    std::array<float, 3> streetReturn{};
    std::vector<std::array<float, 3>> tour;
};

const TownPlan& SampleTownPlan();
const TownModelEntry* FindTownModel(const std::string& name);

// The streaming archive's members: dictionaries, models, collision files
// and placement files.
std::vector<NamedBytes> SampleTownArchiveMembers();
// The model-information member "town.ide".
std::vector<uint8_t> SampleTownModelInfo();
// The placement slots' records for "Config/Extra/IplStore.bin" and the
// buildings each places.
std::vector<IplSlotRecord> SampleTownIplRecords();
int SampleTownBuildingsInSlot(int slot);
// The collision files as the pack names them, with their bytes.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleTownCollisionFiles();
// The world data texts by archive name, and the liquid volumes.
std::vector<std::pair<std::string, std::string>> SampleTownDatFiles();
DatFile SampleTownDat();
// The town's models that have an object-data record (in the disc sources'
// "Config/Dat/OBJECT.DAT", which the disc build checks): placed as objects,
// not buildings.
const std::vector<std::string>& SampleTownObjectModels();

// Totals of the plan, for the build's report and the tests.
struct TownStats {
    size_t instances = 0, buildings = 0, triangles = 0, models = 0;
};
TownStats SampleTownStats();

}  // namespace formats
