#pragma once
// The sample disc's world data: "campus.dat" with a few triggers, a door
// transition into the school hallways (area 2) and the hallways' door back
// out, their destination point lists ("DT_"), two more point lists (one
// "SV_"), a pond whose trigger is in "MillPond.dat", and the town's files
// (its route "TownTour" among them). The liquid volumes naming the ponds are
// the readable "Config/Dat/liquids.dat" of the disc sources.
#include <vector>

#include "formats/WorldData.h"

namespace formats {

std::vector<CachedFile> BuildSampleWorldData();

}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateSampleWorldData(DiscBuild& build);
}  // namespace tools
