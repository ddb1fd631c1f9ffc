#pragma once
// A disc holding a world data archive (and any other files), with the world
// data manager started over it; everything the world data touches is put
// back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/flow/EngineHooks.h"
#include "game/flow/Game.h"
#include "game/script/EventHandling.h"
#include "game/script/ScriptManager.h"
#include "game/weapons/Doors.h"
#include "game/areas/DATManager.h"
#include "game/areas/LiquidManager.h"
#include "game/peds/AreaAmbientVehicleInfo.h"
#include "game/peds/AreaPopulationInfo.h"
#include "support/CacheDisc.h"
#include "formats/WorldData.h"

class WorldDataTest : public ::testing::Test {
protected:
    using Dats = std::vector<std::pair<std::string, std::string>>;

    // Mounts the archive of dats (plus extra files) and runs Init; returns
    // what Init reported.
    std::string Mount(const Dats& dats, std::vector<formats::CachedFile> extra = {}) {
        InstallGameHooks();  // mission names and the loading screen come from the stages
        std::vector<formats::CachedFile> files = formats::BuildWorldDataArchive(dats);
        for (formats::CachedFile& f : extra) files.push_back(std::move(f));
        DATManager::Shutdown();
        disc_.reset();
        disc_ = std::make_unique<CacheDisc>(files);
        CAreaPopulationInfo::Init();  // the triggers' numbers are pooled
        CAreaAmbientVehicleInfo::Init();
        testing::internal::CaptureStderr();
        DATManager::Init();
        return testing::internal::GetCapturedStderr();
    }
    // Loads a DAT file; returns what it reported.
    static std::string Load(const char* name, int kind = 2) {
        testing::internal::CaptureStderr();
        DATManager::LoadDat(name, kind);
        return testing::internal::GetCapturedStderr();
    }
    static int Used(const CBasePool* pool) { return pool != nullptr ? pool->GetNoOfUsedSpaces() : 0; }

    void TearDown() override {
        DATManager::Shutdown();
        disc_.reset();
        ScriptManager::SetCurrentScript(nullptr);
        EventHandling::ClearAllManifests();
        LiquidManager::Clear();
        Doors::Init();
        CGame::currArea = 0;
    }

    std::unique_ptr<CacheDisc> disc_;
};

// A square perimeter of half-size s around the trigger's origin.
inline formats::DatPerimeter Square(float s, float height = 2.0f, float depth = 1.0f) {
    formats::DatPerimeter p;
    p.height = height;
    p.depth = depth;
    p.corners = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
    return p;
}

inline formats::DatTrigger NamedTrigger(const char* name, float x = 0.0f, float y = 0.0f, float z = 0.0f) {
    formats::DatTrigger t;
    t.name = name;
    t.position = {x, y, z};
    return t;
}

inline formats::DatPointList OnePointList(const char* name) {
    formats::DatPointList l;
    l.name = name;
    formats::DatPoint p;
    p.position = {1.0f, 2.0f, 3.0f};
    l.points = {p};
    return l;
}
