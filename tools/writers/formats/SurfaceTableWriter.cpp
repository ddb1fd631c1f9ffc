/*
 * Turns surface properties held in arrays and lists into four text tables, and supplies one fixed
 * set of values for the sample disc. The four table builders are plain formatters: they keep no
 * state, and the three with a row per surface take its name or number from one shared order.
 * BuildSampleSurfaceTables picks the values, runs the formatters and pairs their bytes with disc
 * paths. GenerateSurfaceTables passes that list to the build and returns its result.
 */
#include "writers/formats/SurfaceTableWriter.h"

#include <cstdio>

#include "writers/DiscBuilder.h"

namespace formats {

// The position in this list is the surface number that the index lists further down use, so
// inserting or moving a name shifts their meaning. Fewer names than kNumSurfaceTypes would still
// compile but leave null pointers at the end, which the string building cannot take.
const char* const kSurfaceTypeNames[kNumSurfaceTypes] = {
    "DEFAULT", "TARMAC", "DIRT", "GRASS", "GRAVEL", "MUD", "PAVEMENT", "SIDEWALK", "CEMENT_STAIRS", "CURBING",
    "CERAMIC", "BRICK_WALL", "CONCRETE_WALL", "PLASTER_WALL", "CAR", "GLASS", "TRANSPARENT_CLOTH", "GARAGE_DOOR",
    "CAR_PANEL", "THICK_METAL_PLATE", "SCAFFOLD_POLE", "LAMP_POST", "GARBAGE_CAN", "FIRE_HYDRANT", "GIRDER",
    "METAL_CHAIN_FENCE", "PED", "SAND", "ICE", "SNOW", "SHALLOW_WATER", "PUDDLE", "WOOD_CRATES", "WOOD_BENCH",
    "WOOD_SOLID", "WOOD_STAIRS", "POLE", "BOARD", "RUBBER", "PLASTIC", "PLASTIC_HOLLOW", "LINO", "LINO_STAIRS",
    "VEGETATION", "TREE_TRUNK", "STEEPHILL", "CONTAINER", "NEWS_VENDOR", "WHEELBASE", "CARDBOARDBOX", "NEWSPAPER",
    "TRASH", "TRANSPARENT_STONE", "METAL_GATE", "SAND_NOTBEACH", "CONCRETE_BEACH", "METAL_STAIRS", "CARPET",
    "CARPET_STAIRS", "WOOD_DOCK", "BOXING_MAT", "DEEP_PUDDLE", "CROUCH_ON_BRANCH", "CROUCH_ON_ROOF", "NOT_WALL",
    "INVISIBLE", "MIRROR"};

namespace {

const char* const kGroupNames[6] = {"Grippy", "Slick", "Hard", "Loose", "Soft", "Wet"};

// %g drops trailing zeros and keeps up to six significant digits, so 1.2f gives "1.2" although its
// value as a double is slightly off.
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

}  // namespace

std::string BuildAdhesionTable(const std::array<std::array<float, 6>, 6>& limits) {
    std::string out = "; Adhesive limits between the six adhesion groups (lower triangle).\n";
    for (int r = 0; r < 6; ++r) {
        out += kGroupNames[r];
        // Row r has r + 1 cells, the first set off by a tab and the others by commas: the sample's
        // second row is "Slick", a tab, then "0.8, 0.6".
        for (int c = 0; c <= r; ++c) {
            const float v = limits[static_cast<size_t>(r)][static_cast<size_t>(c)];
            out += c == 0 ? "\t" : ", ";
            out += v == 0.0f ? "-" : Number(v);
        }
        out += "\n";
    }
    return out;
}

std::string BuildHardnessTable(const std::vector<std::string>& classOfSurface) {
    std::string out = "# Hardness of each surface type\nSurface Hardness\n";
    for (int s = 0; s < kNumSurfaceTypes; ++s) {
        const size_t i = static_cast<size_t>(s);
        // A surface past the end of the list gets NONE, so a short or empty list still yields the
        // full 67 rows; entries past the last surface are ignored.
        out += std::string(kSurfaceTypeNames[s]) + " " + (i < classOfSurface.size() ? classOfSurface[i] : "NONE") + "\n";
    }
    return out;
}

std::string BuildImpactTables(const std::vector<std::string>& impactTypes, const std::array<ImpactTable, 4>& tables) {
    static const char* const kTableNames[4] = {"Effects", "WinterEffects", "Decals", "WinterDecals"};
    std::string out;
    // t picks both the title and the table, so kTableNames and the caller's array must keep the
    // same order.
    for (size_t t = 0; t < 4; ++t) {
        out += std::string("# ") + kTableNames[t] + "\n" + kTableNames[t];
        for (const std::string& type : impactTypes) out += " " + type;
        out += "\n";
        for (int s = 0; s < kNumSurfaceTypes; ++s) {
            out += kSurfaceTypeNames[s];
            const size_t row = static_cast<size_t>(s);
            for (size_t c = 0; c < impactTypes.size(); ++c) {
                // Rows may be missing or of uneven length, so both the row and the cell are
                // checked before reading.
                const bool given = row < tables[t].size() && c < tables[t][row].size();
                out += " " + (given ? tables[t][row][c] : std::string("NONE"));
            }
            out += "\n";
        }
    }
    return out;
}

std::string BuildSurfaceData(const std::vector<std::array<int, 6>>& records, const std::vector<int>& recordOfSurface) {
    std::string out = "# Surface classes: count, six flags each, then each surface type's class\n";
    out += std::to_string(records.size()) + "\n";
    for (const auto& r : records) {
        for (size_t k = 0; k < 6; ++k) out += std::to_string(r[k]) + (k < 5 ? " " : "\n");
    }
    for (int s = 0; s < kNumSurfaceTypes; ++s) {
        const size_t i = static_cast<size_t>(s);
        // A surface without an entry falls back to record 0. Given numbers are written as they
        // are, so callers must keep them below records.size().
        out += std::to_string(i < recordOfSurface.size() ? recordOfSurface[i] : 0) + "\n";
    }
    return out;
}

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

std::vector<CachedFile> BuildSampleSurfaceTables() {
    std::array<std::array<float, 6>, 6> limits{};
    const float lower[6][6] = {{1.2f}, {0.8f, 0.6f}, {1.0f, 0.7f, 0.9f}, {0.9f, 0.5f, 0.75f, 0.65f},
                               {0.7f, 0.45f, 0.6f, 0.55f, 0.5f}, {0.5f, 0.3f, 0.4f, 0.35f, 0.3f, 0.2f}};
    for (size_t r = 0; r < 6; ++r) {
        // Mirrors the lower triangle so that limits[a][b] equals limits[b][a]; the unset upper
        // cells of the source array are zero and are not read.
        for (size_t c = 0; c <= r; ++c) limits[r][c] = limits[c][r] = lower[r][c];
    }

    // Starts from MEDIUM and overrides by surface number, for example 3 is GRASS and 1 is TARMAC.
    // This must come before the impact tables, which read the SOFT entries.
    std::vector<std::string> hardness(kNumSurfaceTypes, "MEDIUM");
    for (int s : {3, 27, 29, 43, 49, 50, 54, 57}) hardness[static_cast<size_t>(s)] = "SOFT";
    for (int s : {1, 6, 7, 11, 12, 14, 19, 24, 53}) hardness[static_cast<size_t>(s)] = "HARD";
    for (int s : {64, 65}) hardness[static_cast<size_t>(s)] = "NONE";

    const std::vector<std::string> impacts = {"Thump", "Pellet", "Skid"};
    std::array<ImpactTable, 4> tables;
    for (size_t t = 0; t < 4; ++t) {
        // The tables run effects, winter effects, decals, winter decals, so the upper two are
        // decals and the odd ones winter. GRASS, being SOFT, gets "DustPuff ChipSpray NONE" in
        // table 0 and "NONE NONE TyreStreak" in table 2.
        const bool decal = t >= 2;
        const bool winter = t % 2 == 1;
        for (int s = 0; s < kNumSurfaceTypes; ++s) {
            const bool soft = hardness[static_cast<size_t>(s)] == "SOFT";
            std::vector<std::string> row;
            row.push_back(decal ? "NONE" : (winter ? "FrostPuff" : soft ? "DustPuff" : "GritBurst"));
            row.push_back(decal ? (soft ? "NONE" : "PelletMark") : "ChipSpray");
            row.push_back(decal ? (winter ? "SlushStreak" : "TyreStreak") : "NONE");
            tables[t].push_back(row);
        }
    }

    std::vector<std::array<int, 6>> records = {{0, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0}, {0, 1, 0, 0, 1, 0}};
    // Surfaces not listed below keep record 0, whose flags are all zero; the numbers are positions
    // in records.
    std::vector<int> recordOfSurface(kNumSurfaceTypes, 0);
    for (int s : {1, 6, 7}) recordOfSurface[static_cast<size_t>(s)] = 1;
    for (int s : {3, 27, 54}) recordOfSurface[static_cast<size_t>(s)] = 2;

    return {
        {"Config/Dat/SURFACE.DAT", Bytes(BuildAdhesionTable(limits))},
        {"Config/Dat/Hardness.dat", Bytes(BuildHardnessTable(hardness))},
        {"Config/Dat/surftbl.DAT", Bytes(BuildImpactTables(impacts, tables))},
        {"Config/Dat/SURFDATA.DAT", Bytes(BuildSurfaceData(records, recordOfSurface))},
    };
}

}  // namespace formats

namespace tools {
bool GenerateSurfaceTables(DiscBuild& build) {
    return build.WriteFiles(formats::BuildSampleSurfaceTables());
}
}  // namespace tools
