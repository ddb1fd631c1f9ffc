#pragma once
// World data over a cache disc holding one-point lists at given places,
// each with a door trigger of the same name on the point when asked, loaded
// into area 2 as a script's world data file (spawn and dock locations are
// made of them); none of the game's stages is installed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Vector.h"
#include "formats/WorldData.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointListManager.h"
#include "game/areas/TriggerManager.h"
#include "support/CacheDisc.h"

namespace placed_points {

struct Place {
    const char* name;
    CVector at;
    bool door = false;
};

// Fails the test when the load says anything.
inline std::unique_ptr<CacheDisc> Load(const std::vector<Place>& places) {
    formats::DatFile f;
    formats::DatTriggerGroup doors;
    doors.perimeter.height = 3.0f;
    doors.perimeter.depth = 1.0f;
    doors.perimeter.corners = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Place& place : places) {
        formats::DatPointList list;
        list.name = place.name;
        formats::DatPoint p;
        p.position = {place.at.x, place.at.y, place.at.z};
        list.points = {p};
        f.pointLists.push_back(list);
        if (!place.door) continue;
        formats::DatTrigger t;
        t.name = place.name;
        t.position = p.position;
        doors.triggers.push_back(t);
    }
    if (!doors.triggers.empty()) f.groups.push_back(doors);
    auto disc = std::make_unique<CacheDisc>(formats::BuildWorldDataArchive({{"points.dat", formats::BuildDatText(f)}}));
    testing::internal::CaptureStderr();
    DATManager::Init();
    DATManager::LoadDat("points.dat", 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "");
    return disc;
}

inline int PointListIndex(const char* name) { return g_PointListManager.GetPointListIndex(name); }
inline int TriggerIndex(const char* name) { return g_TriggerManager.GetTriggerIndex(name); }

}  // namespace placed_points
