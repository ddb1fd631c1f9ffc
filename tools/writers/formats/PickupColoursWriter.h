#pragma once
// Writes the pickup classes' colour table ("Config/Dat/colours.dat").
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ProgressTables.h"

namespace tools {
class DiscBuild;
}

namespace formats {

struct PickupColourSource {
    std::string className;
    int red = 0, green = 0, blue = 0, alpha = 255;
};

// A comment line, then one "name red green blue alpha" line per class,
// lines ended by CR LF.
std::string WritePickupColours(const std::vector<PickupColourSource>& colours);

// The sample disc's table: a colour for every class.
std::vector<PickupColourSource> SamplePickupColours();

}  // namespace formats

namespace tools {
// Writes the sample table to the disc.
bool GenerateSamplePickupColours(DiscBuild& build);
}
