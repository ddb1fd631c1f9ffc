#pragma once
// The sample level's collision file: the shapes of the level's models, one
// entry each, in the three entry kinds, one of them a walkable ground patch
// with a box tree and link records.
#include <string>
#include <vector>

#include "writers/formats/FileCacheWriter.h"

namespace formats {

constexpr const char* kSampleCollisionFile = "Coll/campus.col";

std::vector<CachedFile> BuildSampleCollision();

}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateSampleCollision(DiscBuild& build);
}  // namespace tools
