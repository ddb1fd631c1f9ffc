#pragma once
// The world data: DAT files (trigger groups with their perimeters, point
// lists) as text archives, the "Dat/Trigger.DIR" / "Dat/Trigger.IMG" pair
// that packs them, and "Config/Dat/liquids.dat". The game's classes read
// the blocks through the text archive by these labels; the writers below
// write them.
#include <array>
#include <string>
#include <vector>

#include "formats/ArchiveWriters.h"
#include "formats/ByteWriter.h"

namespace formats {

// The labels of the world data's text archives, shared by the game's
// readers and the writers.
namespace dat {
// The file's counts, first.
inline constexpr const char* kPathCount = "NPATHS";
inline constexpr const char* kPointListCount = "NPOINTS";
inline constexpr const char* kPerimeterCount = "NPERIMETERS";
inline constexpr const char* kTriggerCount = "NTRIGGERS";
inline constexpr const char* kPoiCount = "NPOIS";
// A perimeter block.
inline constexpr const char* kPerimeterBlock = "PERIMETER";
inline constexpr const char* kPlacement = "PLACEMENT";
inline constexpr const char* kIsDoor = "ISDOOR";
inline constexpr const char* kHeight = "HEIGHT";
inline constexpr const char* kDepth = "DEPTH";
inline constexpr const char* kPerimeterPointCount = "NPERIMETERPOINTS";
inline constexpr const char* kPerimeterPointX = "PERIMETERPOINTX";
inline constexpr const char* kPerimeterPointY = "PERIMETERPOINTY";
// A trigger block (a group's count of triggers is "NTRIGGERS" again).
inline constexpr const char* kTriggerBlock = "TRIGGER";
inline constexpr const char* kTriggerName = "TRIGGERNAME";
inline constexpr const char* kAreaCode = "AREACODE";
inline constexpr const char* kPosition = "POSITION";
inline constexpr const char* kYawPitchRoll = "YAWPITCHROLL";
inline constexpr const char* kYaw = "YAW";
inline constexpr const char* kZHeight = "ZHEIGHT";
inline constexpr const char* kIsMissionSpecific = "ISMISSIONSPECIFIC";
inline constexpr const char* kIsLocked = "ISLOCKED";
inline constexpr const char* kAmbient = "AMBIENT";
inline constexpr const char* kUseTimeCycle = "USETIMECYCLE";
inline constexpr const char* kHasPopulationData = "HASPOPULATIONDATA";
inline constexpr const char* kForcePopRead = "FORCEPOPREAD";
inline constexpr const char* kPopulationDataBlock = "POPULATIONDATA";
inline constexpr const char* kHasAmbientVehicleData = "HASAMBIENTVEHICLEDATA";
inline constexpr const char* kForceVehRead = "FORCEVEHREAD";
inline constexpr const char* kAmbientVehicleDataBlock = "AMBIENTVEHICLEDATA";
// Inside them, one nested record per period (day, class, night, curfew).
inline constexpr std::array<const char*, 4> kPopulationPeriods = {"POPULATION_DAY", "POPULATION_CLASS",
                                                                  "POPULATION_NIGHT", "POPULATION_CURFEW"};
inline constexpr std::array<const char*, 4> kAmbientVehiclePeriods = {
    "AMBIENTVEHICLES_DAY", "AMBIENTVEHICLES_CLASS", "AMBIENTVEHICLES_NIGHT", "AMBIENTVEHICLES_CURFEW"};
inline constexpr const char* kNumbersTotal = "TOTAL";
inline constexpr std::array<const char*, 12> kPopulationTypeNames = {
    "PREFECT", "NERD", "JOCK", "DROPOUT", "GREASER", "PREPPY", "STUDENT", "COP", "TEACHER", "TOWNPERSON", "SHOPKEEP", "GRISP"};
inline constexpr const char* kPopulationCars = "CAR";
inline constexpr const char* kPopulationBikes = "BIKE";
inline constexpr std::array<const char*, 3> kVehicleKindNames = {"CAR", "BIKE", "POLICECAR"};
// A point-list block (its area is "AREACODE" too).
inline constexpr const char* kPointBlock = "POINT";
inline constexpr const char* kPointName = "POINTNAME";
inline constexpr const char* kPointCount = "NPOINTPOINTS";
inline constexpr const char* kPointPosition = "POINTPOINT";
inline constexpr const char* kPointYawPitchRoll = "POINTYAWPITCHROLL";
inline constexpr const char* kPointLabel = "POINTLABEL";
inline constexpr const char* kPointPickupName = "POINTPICKUPNAME";
inline constexpr const char* kPointSfxId = "POINTSFXID";
inline constexpr const char* kPointSoundBankId = "POINTSOUNDBANKID";
inline constexpr const char* kPointSfxVolume = "POINTSFXVOLUME";
inline constexpr const char* kStreamFadeInTime = "STREAMFADEINTIME";
inline constexpr const char* kStreamFadeOutTime = "STREAMFADEOUTTIME";
inline constexpr const char* kPointSml = "POINTSML";
inline constexpr const char* kStartHour = "STARTHOUR";
inline constexpr const char* kEndHour = "ENDHOUR";
inline constexpr const char* kWeatherMask = "WEATHERMASK";
inline constexpr const char* kUseOcclusion = "USEOCCLUSION";
inline constexpr const char* kPointMissionSpec = "POINTMISSIONSPEC";
inline constexpr const char* kMissionName = "MISSIONNAME";
inline constexpr const char* kPointPermanent = "POINTPERMANENT";
inline constexpr const char* kPointTag = "POINTTAG";
inline constexpr const char* kPickupButes = "PICKUPBUTES";
// A path block (its area is "AREACODE" and each point's turn
// "POINTYAWPITCHROLL", as in point lists).
inline constexpr const char* kPathBlock = "PATH";
inline constexpr const char* kPathName = "PATHNAME";
inline constexpr const char* kPatrolType = "PATROLTYPE";
inline constexpr const char* kPathPointCount = "NPATHPOINTS";
inline constexpr const char* kPathPoint = "PATHPOINT";
inline constexpr const char* kWaitTime = "WAITTIME";
inline constexpr const char* kPathPointId = "UNID";
inline constexpr const char* kActionCount = "NACTIONS";
inline constexpr const char* kActionType = "ACTIONTYPE";
inline constexpr const char* kActionOrientation = "ORIENTATION";
// A point-of-interest list block (its area is "AREACODE" too); each point
// record's keys follow in this order.
inline constexpr const char* kPoiBlock = "POI";
inline constexpr const char* kPoiName = "NAME";
inline constexpr const char* kPoiPointCount = "NPOIPOINTS";
inline constexpr const char* kPoiGender = "GENDER";
inline constexpr const char* kPoiType = "TYPE";
inline constexpr const char* kPoiPedType = "PEDTYPE";
inline constexpr const char* kPoiMax = "MAX";
inline constexpr const char* kPoiPosition = "POIPOINT";
// The single-period keys and their periods of the class schedule, then
// "LUNCH" (periods 3 and 4) and "MORNING" (0 and 1).
inline constexpr std::array<const char*, 8> kPoiPeriodKeys = {"AFTERNOON", "MORETIRED", "SLIGHTLYTIRED", "TIRED",
                                                              "TOOTIRED",  "EARLYCLASS", "EVENING",      "LATECLASS"};
inline constexpr std::array<int, 8> kPoiPeriodIndices = {6, 10, 8, 9, 11, 2, 7, 5};
inline constexpr const char* kPoiLunch = "LUNCH";
inline constexpr const char* kPoiMorning = "MORNING";
inline constexpr const char* kPoiUseRadius = "USERADIUS";
inline constexpr const char* kPoiRadius = "RADIUS";
inline constexpr const char* kPoiIgnorePopulation = "IGNOREPOPULATION";
inline constexpr const char* kPoiOverrideLimit = "OVERRIDELIMIT";
// The liquid volumes of "Config/Dat/liquids.dat".
inline constexpr const char* kLiquidVolumeBlock = "LiquidVolume";
inline constexpr const char* kLiquidTrigger = "Trigger";
inline constexpr const char* kLiquidType = "LiquidType";
}  // namespace dat

struct DatPerimeter {
    std::string placement;  // model name, empty for none
    float height = 0.0f;
    float depth = 0.0f;
    std::vector<std::array<float, 2>> corners;
};

// A rectangle 2 halfX by 2 halfY round the trigger's position, corners
// counter-clockwise from (-halfX, -halfY).
DatPerimeter BoxPerimeter(float halfX, float halfY, float height, float depth);

// One period's numbers of a trigger's population or vehicle block: the
// total, then one number per ped type (12) or vehicle kind (3); cars and
// bikes belong to population blocks only.
struct DatPeriodNumbers {
    int total = 0;
    std::vector<int> numbers;
    int cars = 0;
    int bikes = 0;
};

struct DatTrigger {
    std::string name;
    int area = 0;
    std::array<float, 3> position{};
    std::array<float, 3> yawPitchRoll{};
    float yaw = 0.0f;  // degrees
    float zHeight = 1.0f;
    bool missionSpecific = false;
    bool locked = false;
    bool population = false;       // writes a "POPULATIONDATA" block
    bool ambientVehicles = false;  // writes an "AMBIENTVEHICLEDATA" block
    // Day, class, night, curfew; numbers not given are written as 0.
    std::array<DatPeriodNumbers, 4> populationPeriods{};
    std::array<DatPeriodNumbers, 4> vehiclePeriods{};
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

struct DatPathAction {
    int type = 0;
    std::array<float, 3> orientation{};
    float waitTime = 0.0f;
};

struct DatPathPoint {
    std::array<float, 3> position{};
    std::array<float, 3> yawPitchRoll{};
    float waitTime = 0.0f;
    int id = 0;
    std::vector<DatPathAction> actions;
};

struct DatPath {
    std::string name;
    int area = 0;
    int patrolType = 255;  // 255: no patrol
    std::vector<DatPathPoint> points;
};

// One point of interest: its names (empty leaves the reader's default),
// its place and yaw (degrees), and the class periods it is on (0 to 11;
// "LUNCH" covers 3 and 4, "MORNING" 0 and 1).
struct DatPoi {
    std::string gender;
    std::string name;
    std::string type;
    std::string pedType;
    int max = 0;
    std::array<float, 3> position{};
    float yaw = 0.0f;
    std::array<bool, 12> periods{};
    bool useRadius = false;
    float radius = 0.0f;
    bool ignorePopulation = false;
    int overrideLimit = 0;
};

struct DatPoiList {
    std::string name;
    int area = 0;
    std::vector<DatPoi> points;
};

struct DatFile {
    std::vector<DatTriggerGroup> groups;
    std::vector<DatPointList> pointLists;
    std::vector<DatPath> paths;
    std::vector<DatPoiList> poiLists;
};

// The text of one DAT file.
std::string BuildDatText(const DatFile& file);
// The text of one "PERIMETER", "TRIGGER" or "POINT" block, label included.
std::string BuildPerimeterBlock(const DatPerimeter& perimeter);
std::string BuildTriggerBlock(const DatTrigger& trigger);
std::string BuildPointBlock(const DatPointList& list);
std::string BuildPathBlock(const DatPath& path);
std::string BuildPoiBlock(const DatPoiList& list);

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

}  // namespace formats
