#pragma once
// The sample town set up for vehicles driven over its roads: the town's
// tiles, the sample handling, the road graph, the world data with its stop
// zones and the authored routes, and the clock at a known time. A test's
// fixture derives from it, describes its vehicle after SetUp and removes
// its vehicles before TearDown.
#include <gtest/gtest.h>

#include <memory>

#include "base/Timer.h"
#include "game/areas/DATManager.h"
#include "game/core/AiPaths.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/StopSignManager.h"
#include "game/world/ColStore.h"
#include "support/CacheDisc.h"
#include "support/PathGraphs.h"
#include "support/TestVehicle.h"
#include "support/TownRoutes.h"
#include "support/TownStage.h"
#include "support/WorldTestSupport.h"
#include "writers/formats/GridsWriter.h"
#include "writers/formats/SampleTownPaths.h"
#include "writers/formats/SampleWorldData.h"

class TownRoadsStage : public ::testing::Test {
protected:
    void SetUp() override {
        test_world::StartPoolsAndWorld();
        CColStore::Initialise();
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        ASSERT_TRUE(town_.Stand(SampleTownStage::Tiles)) << town_.Failure();
        ASSERT_TRUE(path_fixture::Load(formats::SampleTownGrids()));
        disc_ = std::make_unique<CacheDisc>(formats::BuildSampleWorldData());
        DATManager::Init();
        StopSignManager::Init();
        ASSERT_GT(StopSignManager::GetCount(), 0u);
        SetAiPaths(&routes_);
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::m_snPreviousTimeInMilliseconds = 99980;
    }
    void TearDown() override {
        SetAiPaths(nullptr);
        StopSignManager::Shutdown();
        DATManager::Init();
        disc_.reset();
        path_fixture::Empty();
        town_.TakeDown();
        CColStore::Shutdown();
        CModelInfo::Initialise();
    }
    // The clock of one frame as the world steps it.
    static void NextFrame() {
        ++CTimer::m_FrameCounter;
        CTimer::m_snPreviousTimeInMilliseconds = CTimer::m_snTimeInMilliseconds;
        CTimer::m_snTimeInMilliseconds += 20;
    }

    SampleTownStage town_;
    std::unique_ptr<CacheDisc> disc_;
    TownRoutes routes_;
};
