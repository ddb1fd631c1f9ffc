#pragma once
// Builds the surface tables, all text: the adhesion table, the hardness
// table, the impact-effect tables and the surface data. Rows follow the 67
// surface types in order.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "writers/formats/FileCacheWriter.h"

namespace formats {

constexpr int kNumSurfaceTypes = 67;
// The data files' name of each surface type, in order.
extern const char* const kSurfaceTypeNames[kNumSurfaceTypes];

// Six rows over the adhesion groups; only the lower triangle (column <=
// row) is written, a 0 as '-'.
std::string BuildAdhesionTable(const std::array<std::array<float, 6>, 6>& limits);

// A header, then one row per surface: its name and its class ("NONE",
// "SOFT", "MEDIUM", "HARD").
std::string BuildHardnessTable(const std::vector<std::string>& classOfSurface);

// One of the four impact tables: a cell per surface row and impact type,
// an effect name or "NONE". Rows beyond those given are all "NONE".
using ImpactTable = std::vector<std::vector<std::string>>;
// Four tables (effects, winter effects, decals, winter decals), each a
// header naming the impact types and a row per surface.
std::string BuildImpactTables(const std::vector<std::string>& impactTypes, const std::array<ImpactTable, 4>& tables);

// The record count, each record's six flags, then each surface's record.
std::string BuildSurfaceData(const std::vector<std::array<int, 6>>& records, const std::vector<int>& recordOfSurface);

// The sample disc's four tables, by disc path (all under "Config/Dat"; the
// game names the surface data's folder "CONFIG", which the disc matches
// without regard to case).
std::vector<CachedFile> BuildSampleSurfaceTables();

}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateSurfaceTables(DiscBuild& build);
}  // namespace tools
