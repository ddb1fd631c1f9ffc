#pragma once
// World data over a cache disc holding only single-point lists on the x
// axis (spawn points), loaded into area 2 as the world data loads a file;
// none of the game's stages is installed.
#include <memory>
#include <utility>
#include <vector>

#include "support/PlacedPoints.h"

namespace spawn_world {

// Fails the test when the load says anything.
inline std::unique_ptr<CacheDisc> LoadPoints(const std::vector<std::pair<const char*, float>>& points) {
    std::vector<placed_points::Place> places;
    for (const auto& [name, x] : points) places.push_back({name, CVector(x, 0.0f, 0.0f)});
    return placed_points::Load(places);
}

}  // namespace spawn_world
