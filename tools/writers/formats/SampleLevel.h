#pragma once
// The sample disc's small level: the model-information images that the
// level files "Config/Dat/default.dat" and "Config/world.dat" name (their
// text is a disc source) and one placement file placing those models.
#include <string>
#include <vector>

#include "formats/FileCache.h"
#include "formats/ModelInfoFile.h"

namespace formats {

constexpr const char* kSamplePlacementFile = "Stream/Ipl/campus.ipb";

// The files, by disc path. models and instances size the level (the
// benchmark asks for thousands; the sample disc for a few). withTown adds
// the sample town's descriptions (model indices from 2100 on) to the
// level's model information, as the sample disc has them.
std::vector<CachedFile> BuildSampleLevel(int models = 6, int instances = 12, bool withTown = false);

// The level files' text, read from the disc source folder (the one mkdisc
// copies); false, with the missing one's disc path in *missing, when one
// cannot be read.
inline constexpr const char* kSampleLevelFiles[] = {kDefaultLevelFile, kWorldLevelFile};
bool AddSampleLevelSources(const std::string& discSources, std::vector<CachedFile>& files,
                           std::string* missing = nullptr);

}  // namespace formats

namespace tools {
class DiscBuild;
// The disc builder's generator of the sample level.
bool GenerateSampleLevel(DiscBuild& build);
}  // namespace tools
