#pragma once
// The ambient population table ("Config/Dat/PedPop.dat"), text. Empty
// lines and lines starting with '#' are passed over everywhere. The first
// line holds the six outdoor ranges, the vertical tolerance, a reserved
// integer and the sample points per path link; the second the six interior
// ranges. Then area blocks: a line whose first word names an area, and
// four lines of numbers (day, class, night, curfew), each the total and one
// number per ped type. A first word that names no area is passed over and
// the next line is again taken as a possible area name.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "formats/LoaderLine.h"

namespace formats {

constexpr const char* kPedPopFile = "Config/Dat/PedPop.dat";
constexpr int kPedPopRanges = 6;
constexpr int kPedPopPeriods = 4;
// Characters kept of a line (the loader's line buffer less its end).
constexpr size_t kPedPopLineMax = kLoaderLineMax;

struct PedPopArea {
    int area = -1;
    int line = 0;  // 1-based line of the area's name
    // The period lines, cleaned as the line reader does (commas and
    // control characters blank, leading blanks gone); the first
    // periodsRead are present.
    std::array<std::string, kPedPopPeriods> periods;
    int periodsRead = 0;
};

struct PedPopTable {
    // Fields read from each header line; the values past them keep their
    // defaults (0).
    int outdoorFieldsRead = 0;
    int interiorFieldsRead = 0;
    std::array<float, kPedPopRanges> outdoorRanges{};
    float verticalTolerance = 0.0f;
    int reserved = 0;
    int samplesPerLink = 0;
    std::array<float, kPedPopRanges> interiorRanges{};
    std::vector<PedPopArea> areas;
    // One message per fault, each naming the file and line.
    std::vector<std::string> faults;
};

// areaOf answers an area's code for a name, -1 for none.
PedPopTable ReadPedPop(const char* text, size_t size, const char* file, int (*areaOf)(const char* name));

}  // namespace formats
