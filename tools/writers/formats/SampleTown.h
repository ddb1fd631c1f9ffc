#pragma once
// The sample town, Saltreed, south of the campus: its plan is the source
// text "data/town/town.plan" (see TownPlan.h); the files below are all made
// from it, the models' meshes and pictures by code from the plan's names
// and dimensions.
//
// Placements stream by the plan's slots; collision by its collision slots.
// The world data files hold the door triggers, the town square and the
// point lists, among them "TownTour", the fly-through's route.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/ArchiveWriters.h"
#include "formats/IplStoreFile.h"
#include "formats/ModelInfoFile.h"
#include "formats/ObjectData.h"
#include "formats/WorldData.h"
#include "writers/formats/TownPlan.h"

namespace formats {

// Makes the plan file at `path` the one the sample writers use; false with
// the reader's error when it is refused. Without a call the plan of the
// source tree is read on first use.
bool UseSampleTownPlan(const std::string& path, std::string& error);
const TownPlan& SampleTownPlan();
// The plan's triggers lose their population numbers: the town of a disc
// without townsfolk.
void DropSampleTownPopulation();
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
// The world data texts by archive name; the town's own "town.dat".
std::vector<std::pair<std::string, std::string>> SampleTownDatFiles();
DatFile SampleTownDat();
// The town's models that have an object-data record (in the disc sources'
// "Config/Dat/OBJECT.DAT", which the disc build checks): placed as objects,
// not buildings.
std::vector<std::string> SampleTownObjectModels();

// Totals of the plan, for the build's report and the tests.
struct TownStats {
    size_t instances = 0, buildings = 0, triangles = 0, models = 0;
};
TownStats SampleTownStats();

}  // namespace formats
