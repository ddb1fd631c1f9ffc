#pragma once
// The sample town's path graphs, "CONFIG/GRIDS.dat", made from its plan:
// a road node at the middle of every road tile, linked to the road tiles
// beside it (one lane each way; the north road between the middle and east
// roads runs east only), and pavement nodes along both sides of every
// street, round the corners of every crossing and across each of its arms,
// and a small grid on the town square joined to the pavement.
#include <string>
#include <vector>

#include "formats/GridsFile.h"

namespace formats {

// The disc path the file is written to (the game opens "CONFIG/GRIDS.dat";
// disc paths are matched without regard to letter case).
constexpr const char* kSampleGridsPath = "Config/GRIDS.dat";
// How far the pavement lines lie from a road's middle, and their height.
constexpr float kTownPavementOffset = 8.75f;
constexpr float kTownPavementHeight = 0.15f;
// The trigger of the plan round which the square's nodes lie.
constexpr const char* kTownSquareTrigger = "TownSquare";

GridsData SampleTownGrids();
std::string SampleTownGridsText();

}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateSampleGrids(DiscBuild& build);
}  // namespace tools
