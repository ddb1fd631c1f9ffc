#pragma once
// Writers for the world data: DAT files (trigger groups with their
// perimeters, point lists) as text archives, the "Dat/Trigger.DIR" /
// "Dat/Trigger.IMG" pair that packs them, and "Config/Dat/liquids.dat".
#include <array>
#include <string>
#include <vector>

#include "writers/formats/ArchiveWriters.h"
#include "writers/formats/FileCacheWriter.h"

namespace formats {

struct DatPerimeter {
    std::string placement;  // model name, empty for none
    float height = 0.0f;
    float depth = 0.0f;
    std::vector<std::array<float, 2>> corners;
};

// A rectangle 2 halfX by 2 halfY round the trigger's position, corners
// counter-clockwise from (-halfX, -halfY).
DatPerimeter BoxPerimeter(float halfX, float halfY, float height, float depth);

struct DatTrigger {
    std::string name;
    int area = 0;
    std::array<float, 3> position{};
    std::array<float, 3> yawPitchRoll{};
    float yaw = 0.0f;  // degrees
    float zHeight = 1.0f;
    bool missionSpecific = false;
    bool locked = false;
    bool population = false;       // writes an empty "POPULATIONDATA" block
    bool ambientVehicles = false;  // writes an empty "AMBIENTVEHICLEDATA" block
};

struct DatTriggerGroup {
    DatPerimeter perimeter;
    std::vector<DatTrigger> triggers;
};

struct DatPoint {
    std::array<float, 3> position{};
    float yaw = 0.0f;
    std::string label;
    std::string pickup;
    std::string sfx;
    std::string bank;
    float volume = 0.0f;
    int fadeIn = 0;
    int fadeOut = 0;
    int sml = 0;
    int startHour = 0;
    int endHour = 0;
    std::string weather;
    bool occlusion = false;
    std::string mission;
    std::string pickupButes;
};

struct DatPointList {
    std::string name;
    int area = 0;
    std::vector<DatPoint> points;
};

struct DatFile {
    std::vector<DatTriggerGroup> groups;
    std::vector<DatPointList> pointLists;
};

// The text of one DAT file.
std::string BuildDatText(const DatFile& file);
// The text of one "PERIMETER", "TRIGGER" or "POINT" block, label included.
std::string BuildPerimeterBlock(const DatPerimeter& perimeter);
std::string BuildTriggerBlock(const DatTrigger& trigger);
std::string BuildPointBlock(const DatPointList& list);

struct LiquidVolume {
    std::string trigger;  // the trigger's name; its DAT file is trigger + ".dat"
    std::string type;     // "WATER", "MUD", "ACID", "ANY"
};
std::string BuildLiquidsText(const std::vector<LiquidVolume>& volumes);

constexpr const char* kWorldDataDir = "Dat/Trigger.DIR";
constexpr const char* kWorldDataImg = "Dat/Trigger.IMG";
constexpr const char* kLiquidsFile = "Config/Dat/liquids.dat";

// The archive pair of named DAT texts.
std::vector<CachedFile> BuildWorldDataArchive(const std::vector<std::pair<std::string, std::string>>& dats);

// The sample disc's world data: "campus.dat" with a few triggers, a door
// transition into the school hallways (area 2) and the hallways' door back
// out, their destination point lists ("DT_"), two more point lists (one
// "SV_"), a pond whose liquid volume is in "pond.dat", and the town's files
// (its route "TownTour" among them).
std::vector<CachedFile> BuildSampleWorldData();

}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateSampleWorldData(DiscBuild& build);
}  // namespace tools
