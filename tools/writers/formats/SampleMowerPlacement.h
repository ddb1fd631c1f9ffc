#pragma once
// The sample disc's lawn-mowing lawns, "lawnplacment/Mower_Placement.txt":
// three patches of the park's grass clear of its pond, its dodgeball court
// and its striker stall, each with the two riders' starts at its west and
// east edges.
#include "formats/MowerPlacement.h"

namespace tools {
class DiscBuild;
}

namespace formats {

MowerPlacement SampleMowerPlacement();

}  // namespace formats

namespace tools {

bool GenerateSampleMowerPlacement(DiscBuild& build);

}  // namespace tools
