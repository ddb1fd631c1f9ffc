#pragma once
// "Config/MeshLink.dat": the points where walkable meshes of different
// models meet, as text, one "x y z" a line after a comment naming the file's
// purpose. Two points a pair of edges share join those edges when both
// models are loaded; the game reads at most 24.
#include <array>
#include <string>
#include <vector>

namespace tools {
class DiscBuild;
}

namespace formats {

constexpr const char* kMeshLinkFile = "Config/MeshLink.dat";
constexpr size_t kMaxMeshLinkPoints = 24;

// Empty when there are more points than the game reads or one is not a
// finite number.
std::string WriteMeshLinkText(const std::vector<std::array<float, 3>>& points);

// The sample town's: the ends of every edge where the north-east cell's
// streets meet the rest of the streets, in world space, each point once.
std::vector<std::array<float, 3>> SampleMeshLinkPoints();

}  // namespace formats

namespace tools {

bool GenerateSampleMeshLinks(DiscBuild& build);

}  // namespace tools
