#pragma once
// The vehicle colour file ("Config/Dat/CARCOLS.DAT"): a palette section of
// red, green, blue lines and a car section of model names with their
// (primary, secondary) palette-index pairs.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace formats {

struct CarColours {
    std::string model;
    std::vector<std::pair<int, int>> pairs;  // palette indices
};

// The file's text, lines ended by CR LF, commas between the numbers of a
// colour and a space between pairs.
std::string WriteCarCols(const std::vector<std::array<uint8_t, 3>>& palette, const std::vector<CarColours>& cars);

}  // namespace formats
