#pragma once
// The surface tables of "Config/Dat", all text, and the names they share:
// the adhesion table, the hardness table, the impact-effect tables and the
// surface data. Rows follow the 67 surface types in order.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

// The surface types in order, by the data files' names.
#define MF_SURFACE_TYPES(X) \
    X(DEFAULT) X(TARMAC) X(DIRT) X(GRASS) X(GRAVEL) X(MUD) X(PAVEMENT) X(SIDEWALK) X(CEMENT_STAIRS) X(CURBING) \
    X(CERAMIC) X(BRICK_WALL) X(CONCRETE_WALL) X(PLASTER_WALL) X(CAR) X(GLASS) X(TRANSPARENT_CLOTH) X(GARAGE_DOOR) \
    X(CAR_PANEL) X(THICK_METAL_PLATE) X(SCAFFOLD_POLE) X(LAMP_POST) X(GARBAGE_CAN) X(FIRE_HYDRANT) X(GIRDER) \
    X(METAL_CHAIN_FENCE) X(PED) X(SAND) X(ICE) X(SNOW) X(SHALLOW_WATER) X(PUDDLE) X(WOOD_CRATES) X(WOOD_BENCH) \
    X(WOOD_SOLID) X(WOOD_STAIRS) X(POLE) X(BOARD) X(RUBBER) X(PLASTIC) X(PLASTIC_HOLLOW) X(LINO) X(LINO_STAIRS) \
    X(VEGETATION) X(TREE_TRUNK) X(STEEPHILL) X(CONTAINER) X(NEWS_VENDOR) X(WHEELBASE) X(CARDBOARDBOX) X(NEWSPAPER) \
    X(TRASH) X(TRANSPARENT_STONE) X(METAL_GATE) X(SAND_NOTBEACH) X(CONCRETE_BEACH) X(METAL_STAIRS) X(CARPET) \
    X(CARPET_STAIRS) X(WOOD_DOCK) X(BOXING_MAT) X(DEEP_PUDDLE) X(CROUCH_ON_BRANCH) X(CROUCH_ON_ROOF) X(NOT_WALL) \
    X(INVISIBLE) X(MIRROR)

// A surface type's number, as collision files and tables store it.
enum SurfaceType : uint8_t {
#define MF_SURFACE_TYPE_ID(name) kSurface_##name,
    MF_SURFACE_TYPES(MF_SURFACE_TYPE_ID)
#undef MF_SURFACE_TYPE_ID
};

constexpr int kNumSurfaceTypes = 67;
// The data files' name of each surface type, in order.
inline constexpr const char* kSurfaceTypeNames[kNumSurfaceTypes] = {
#define MF_SURFACE_TYPE_NAME(name) #name,
    MF_SURFACE_TYPES(MF_SURFACE_TYPE_NAME)
#undef MF_SURFACE_TYPE_NAME
};
static_assert(kSurface_MIRROR + 1 == kNumSurfaceTypes, "one name per surface type");

// The hardness classes, by their value.
constexpr int kNumHardnessClasses = 4;
inline constexpr const char* kHardnessNames[kNumHardnessClasses] = {"NONE", "SOFT", "MEDIUM", "HARD"};

constexpr int kNumAdhesionGroups = 6;
constexpr int kNumSurfaceDataFlags = 6;

// The files, as the game opens them.
constexpr const char* kAdhesionTableFile = "Config/Dat/SURFACE.DAT";
constexpr const char* kHardnessTableFile = "Config/Dat/Hardness.dat";
constexpr const char* kImpactTableFile = "Config/Dat/surftbl.DAT";
constexpr const char* kSurfaceDataFile = "CONFIG/Dat/SURFDATA.DAT";

// ---- The adhesion table ----

// Six rows, one per adhesion group: the row's name, then its row + 1 values
// of the lower triangle (separated by blanks or commas, '-' for 0); ';'
// starts a comment line. The table is symmetric: each value fills both
// halves. Rows or values that cannot be read give a message naming the file
// and stay 0; the number of such messages is returned.
int ReadAdhesionTable(const char* text, const char* fileName, float (&limits)[kNumAdhesionGroups][kNumAdhesionGroups]);
// Only the lower triangle (column <= row) is written, a 0 as '-'.
std::string BuildAdhesionTable(const std::array<std::array<float, kNumAdhesionGroups>, kNumAdhesionGroups>& limits);

// ---- The hardness table ----

// A header, then one row per surface: its name and its class (one of
// kHardnessNames).
std::string BuildHardnessTable(const std::vector<std::string>& classOfSurface);

// ---- The impact tables ----

// One of the four impact tables: a cell per surface row and impact type,
// an effect name or "NONE". Rows beyond those given are all "NONE".
using ImpactTable = std::vector<std::vector<std::string>>;
// Four tables (effects, winter effects, decals, winter decals), each a
// header naming the impact types and a row per surface.
std::string BuildImpactTables(const std::vector<std::string>& impactTypes, const std::array<ImpactTable, 4>& tables);

// ---- The surface data ----

// The record count, each record's six flags (integers, non-zero for set),
// then each surface type's record index; blank lines and '#' comments are
// skipped, and what follows a line's numbers is not read.
struct SurfaceDataTable {
    std::vector<std::array<bool, kNumSurfaceDataFlags>> records;
    std::array<uint8_t, kNumSurfaceTypes> recordOfSurface{};
};
// More records than this in the count is taken for a corrupt count.
constexpr int kMaxSurfaceDataRecords = 256;
// False, with why ("line N: ..."), when the text breaks the form.
bool ReadSurfaceData(std::string_view text, SurfaceDataTable& out, std::string& why);
std::string BuildSurfaceData(const std::vector<std::array<int, kNumSurfaceDataFlags>>& records,
                             const std::vector<int>& recordOfSurface);

}  // namespace formats
