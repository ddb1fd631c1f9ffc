#pragma once
// The sample disc's small level: "Config/Dat/default.dat" and
// "Config/world.dat", the model-information images they name and one
// placement file placing those models.
#include <string>
#include <vector>

#include "formats/FileCache.h"

namespace formats {

constexpr const char* kSamplePlacementFile = "Stream/Ipl/campus.ipb";

// The files, by disc path. models and instances size the level (the
// benchmark asks for thousands; the sample disc for a few). withTown adds
// the sample town's descriptions (model indices from 2100 on) to the
// level's model information, as the sample disc has them.
std::vector<CachedFile> BuildSampleLevel(int models = 6, int instances = 12, bool withTown = false);

}  // namespace formats

namespace tools {
class DiscBuild;
// The disc builder's generator of the sample level.
bool GenerateSampleLevel(DiscBuild& build);
}  // namespace tools
