#pragma once
// The sample disc's accessory table (the format is formats/AccessoryTable.h).
#include <vector>

#include "formats/AccessoryTable.h"

namespace formats {

// The prefect always carries the backpack.
std::vector<AccessoryPairRecord> SampleAccessoryPairs();

}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateSampleAccessoryTable(DiscBuild& build);
}  // namespace tools
