#pragma once
// The sample level's collision file: the shapes of the level's models, one
// entry each, in the three entry kinds, one of them a solid ground patch
// with a box tree that bodies land and rest on.
#include <string>
#include <vector>

#include "formats/ColModelFile.h"
#include "formats/FileCache.h"

namespace formats {

// A flat square of n x n cells at height 0, two triangles each, centred on
// the origin. Solid, its triangles face up; walkable, they carry link
// records joining each to its neighbours (the walkable mesh's own winding).
ColModelDesc GroundPatch(const std::string& name, int n, float cell, bool walkable);

constexpr const char* kSampleCollisionFile = "Coll/campus.col";
// The level's collision file as the streaming archive and the pack name it.
constexpr const char* kSampleCollisionSlot = "campus";

std::vector<CachedFile> BuildSampleCollision();
// The collision of the models that move about the world (the sample
// weapons and bikes), in a file of its own. Their indices lie below 500, so
// the store keeps them in the generic slot, loaded for good.
constexpr const char* kSampleMovablesSlot = "movables";
std::vector<uint8_t> BuildSampleMovablesCollision();
// The collision store's files for the level: the pack holding the level's
// and the town's collision files, and their slots' rectangles. Their areas
// are the readable "Coll/ColAreas.cfg" of the disc sources.
std::vector<CachedFile> BuildSampleCollisionStore();

}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateSampleCollision(DiscBuild& build);
}  // namespace tools
