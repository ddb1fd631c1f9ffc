#pragma once
// The sample level's collision file: the shapes of the level's models, one
// entry each, in the three entry kinds, one of them a walkable ground patch
// with a box tree and link records.
#include <string>
#include <vector>

#include "writers/formats/FileCacheWriter.h"

namespace formats {

constexpr const char* kSampleCollisionFile = "Coll/campus.col";
// The level's collision file as the streaming archive and the pack name it.
constexpr const char* kSampleCollisionSlot = "campus";

std::vector<CachedFile> BuildSampleCollision();
// The collision store's files for the level: the pack holding the level's
// collision file, its slot's rectangle and its area (the main map).
std::vector<CachedFile> BuildSampleCollisionStore();

}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateSampleCollision(DiscBuild& build);
}  // namespace tools
