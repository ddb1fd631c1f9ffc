#pragma once
// Writes the ambient population table ("Config/Dat/PedPop.dat").
#include <array>
#include <string>
#include <vector>

#include "formats/PedPopFile.h"

namespace formats {

struct PedPopSourceArea {
    std::string name;
    // Per period (day, class, night, curfew): the total, then 12 numbers.
    std::array<std::array<int, 13>, kPedPopPeriods> periods{};
};

struct PedPopSource {
    std::array<float, kPedPopRanges> outdoorRanges{};
    float verticalTolerance = 0.0f;
    int reserved = 0;
    int samplesPerLink = 0;
    std::array<float, kPedPopRanges> interiorRanges{};
    std::vector<PedPopSourceArea> areas;
};

// A comment line, the two range lines, then each area's name and its four
// period lines.
std::string WritePedPop(const PedPopSource& source);

// The same table with every area's numbers 0 (the ranges, names and
// comments kept): a town without townsfolk.
std::string PedPopWithoutTownsfolk(const std::string& text);

}  // namespace formats

namespace tools {
class DiscBuild;
// On a bare town's disc, the copied population table without townsfolk;
// nothing on any other.
bool GenerateBareTownPopulation(DiscBuild& build);
}  // namespace tools
