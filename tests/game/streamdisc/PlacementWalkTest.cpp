// A headless walk over the sample disc's placement store: a scripted
// position crosses the campus slot by slot, and the slots' files stream in
// from "Stream/world.img" as the position needs them and go again behind it,
// with their buildings appearing and disappearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/flow/Game.h"
#include "game/core/Pools.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/TxdStore.h"
#include "game/world/Building.h"
#include "game/areas/DATManager.h"
#include "game/world/FileLoader.h"
#include "game/placement/IplStore.h"
#include "game/core/ModelIndices.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "host/Disc.h"
#include "writers/formats/SamplePlacements.h"
#include "SampleDiscSetup.h"

namespace {

class PlacementWalk : public ::testing::Test {
protected:
    void SetUp() override {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CTempColModels::Initialise();
        ASSERT_NO_FATAL_FAILURE(sample_disc::Mount());
        CIplStoreI::Shutdown();
        DATManager::Init();
        CGame::currArea = 0;
        testing::internal::CaptureStderr();
        CWorld::Initialise();
        CIplStore::Initialise();  // the placement store reads its slot file (start-up hooks it to the world's)
        ASSERT_NO_FATAL_FAILURE(sample_disc::LoadLevelAndStream(&m_levelTextures));
        CStreaming::LoadCdDirectoryIPBFiles();  // measures the slots the slot file lacks
        m_said = testing::internal::GetCapturedStderr();
    }
    void TearDown() override {
        sample_disc::EndLevel(m_levelTextures);
    }
    static int Buildings() { return CPools::ms_pBuildingPool->GetNoOfUsedSpaces(); }
    // The slots a point of the main map needs, by the slots' rectangles.
    static std::vector<int> Needed(const CVector& p) {
        std::vector<int> slots;
        for (int s = 1; s < CIplStore::GetSize(); ++s) {
            const IplDef* d = CIplStore::GetIplDef(s);
            if (d->areaCode == 0 && d->bounds.IsInside(CVector2D(p.x, p.y))) slots.push_back(s);
        }
        return slots;
    }
    CTexDictionary* m_levelTextures = nullptr;
    std::string m_said;
};

TEST_F(PlacementWalk, SlotsStreamInAndOutAlongAScriptedPath) {
    EXPECT_EQ(m_said, "") << "the sample disc's placement store loads without a word";
    const auto& sample = formats::SamplePlacementSlots();
    ASSERT_EQ(CIplStore::GetSize(), static_cast<int>(sample.size()));
    for (int s = 0; s < CIplStore::GetSize(); ++s) EXPECT_STREQ(CIplStore::GetIplDef(s)->name, sample[s].name.c_str());
    // The yard is not in the slot file: the start-up pass measured it.
    const int yard = CIplStore::FindIplSlot("campus_yard");
    ASSERT_GT(yard, 0);
    EXPECT_FALSE(CIplStore::GetIplDef(yard)->bounds.IsInvalid());
    EXPECT_EQ(CIplStore::GetIplDef(yard)->loaded, 0);
    EXPECT_EQ(Buildings(), 0) << "measuring places nothing";

    std::vector<CVector> path;
    for (float x = -390.0f; x <= 390.0f; x += 30.0f) path.emplace_back(x, 0.0f, 5.0f);
    for (float y = 0.0f; y <= 300.0f; y += 60.0f) path.emplace_back(0.0f, y, 5.0f);
    path.emplace_back(-390.0f, 0.0f, 5.0f);

    std::vector<bool> wasLoaded(size_t(CIplStore::GetSize()), false);
    int ins = 0, outs = 0;
    for (const CVector& p : path) {
        CIplStore::LoadIpls(p, false);
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
        const std::vector<int> needed = Needed(p);
        int expectedBuildings = 0;
        for (int s = 1; s < CIplStore::GetSize(); ++s) {
            const bool want = std::find(needed.begin(), needed.end(), s) != needed.end();
            EXPECT_EQ(CIplStore::GetIplDef(s)->loaded != 0, want) << "slot " << s << " at x " << p.x << " y " << p.y;
            if (want) expectedBuildings += sample[size_t(s)].instances;
            if (want && !wasLoaded[size_t(s)]) ++ins;
            if (!want && wasLoaded[size_t(s)]) ++outs;
            wasLoaded[size_t(s)] = want;
        }
        EXPECT_EQ(Buildings(), expectedBuildings) << "at x " << p.x << " y " << p.y;
        // Every building belongs to a slot the point needs.
        for (int i = 0; i < CPools::ms_pBuildingPool->GetSize(); ++i) {
            const CBuilding* b = CPools::ms_pBuildingPool->GetSlot(i);
            if (b != nullptr) {
                EXPECT_NE(std::find(needed.begin(), needed.end(), b->m_nIplIndex), needed.end());
            }
        }
    }
    // Each of the five slots came and went at least once (the west one
    // twice, as the walk ends where it began).
    EXPECT_GE(ins, 6);
    EXPECT_GE(outs, 5);
}

}  // namespace
