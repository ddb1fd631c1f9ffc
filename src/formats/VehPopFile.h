#pragma once
// The ambient traffic table ("Config/Dat/VehPop.dat"), text. Empty lines and
// lines starting with '#' are passed over. The rest form blocks: a line
// whose first word names a visible area, then four lines (day, class,
// night, curfew), each the total wanted and the numbers of cars, bikes and
// police cars. A first word that names no area is passed over and the next
// line is again taken as a possible area name.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kVehPopFile = "Config/Dat/VehPop.dat";
constexpr int kVehPopPeriods = 4;
// The total, then cars, bikes and police cars.
constexpr int kVehPopValues = 4;

struct VehPopArea {
    int area = -1;
    int line = 0;  // 1-based line of the area's name
    // Day, class, night and curfew: the total, cars, bikes, police cars.
    std::array<std::array<int, kVehPopValues>, kVehPopPeriods> periods{};
};

// A block with a malformed count line (short, not whole numbers, a total
// outside 0-1000 or a number outside 0-255) or cut short by the end of the
// file is told and left out whole: its area wants nothing.
struct VehPopTable {
    std::vector<VehPopArea> areas;
    // One message per fault, each naming the file and line.
    std::vector<std::string> faults;
};

// areaOf answers an area's code for a name, -1 for none.
VehPopTable ReadVehPop(const char* text, size_t size, const char* file, int (*areaOf)(const char* name));

// The table as text: a comment line, then each area's name and its four
// period lines.
std::string WriteVehPop(const VehPopTable& table, const char* (*nameOf)(int area));

}  // namespace formats
