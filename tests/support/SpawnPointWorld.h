#pragma once
// World data over a cache disc holding only single-point lists on the x
// axis (spawn points), loaded into area 2 as the world data loads a file;
// none of the game's stages is installed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/WorldData.h"
#include "game/areas/DATManager.h"
#include "support/CacheDisc.h"

namespace spawn_world {

// Fails the test when the load says anything.
inline std::unique_ptr<CacheDisc> LoadPoints(const std::vector<std::pair<const char*, float>>& points) {
    formats::DatFile f;
    for (const auto& [name, x] : points) {
        formats::DatPointList list;
        list.name = name;
        formats::DatPoint p;
        p.position = {x, 0.0f, 0.0f};
        list.points = {p};
        f.pointLists.push_back(list);
    }
    auto disc = std::make_unique<CacheDisc>(formats::BuildWorldDataArchive({{"s.dat", formats::BuildDatText(f)}}));
    testing::internal::CaptureStderr();
    DATManager::Init();
    DATManager::LoadDat("s.dat", 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "");
    return disc;
}

}  // namespace spawn_world
