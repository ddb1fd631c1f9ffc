#pragma once
// Points of interest over the world data manager's pools: peds made to
// order, a world data archive mounted and loaded, the population ranges
// and the progress double the manager reads, all put back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/WorldData.h"
#include "game/ai/POIManager.h"
#include "game/areas/DATManager.h"
#include "game/core/GameState.h"
#include "game/core/Progress.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/Population.h"
#include "support/CacheDisc.h"
#include "support/WorldTestSupport.h"

// The clock's class period and whether the player moves too fast.
class POIProgressDouble : public NoProgress {
public:
    int ClassPeriod() const override { return period; }
    bool PlayerMovingTooFast() const override { return tooFast; }
    int period = 0;
    bool tooFast = false;
};

class POITest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }

    void SetUp() override {
        testing::internal::CaptureStderr();
        DATManager::Init();
        testing::internal::GetCapturedStderr();
        POIManager::CreateInstance();
        POIManager::SetScenarioScript(0);
        SetProgress(&progress_);
        // Cull at 60, hidden spawns out to 50, none in view nearer than 10.
        const float ranges[CPopulation::kNumRanges] = {40.0f, 10.0f, 30.0f, 60.0f, 20.0f, 50.0f};
        for (int i = 0; i < CPopulation::kNumRanges; ++i) CPopulation::ms_afRanges[i] = ranges[i];
        CPopulation::ms_fVerticalTolerance = 5.0f;
        flags_ = CPopulation::ms_nFlags;
        CPopulation::ms_nFlags |= CPopulation::FLAG_POI_GROUPS;
        CPopulation::SetStopPedProduction(false);
    }

    void TearDown() override {
        // Points and groups first: they let go of the peds they hold.
        DATManager::Shutdown();
        disc_.reset();
        for (CPed* p : peds_) delete p;
        peds_.clear();
        POIManager::m_spInstance->m_aDynamicPOIs.Clear();
        POIManager::SetScenarioScript(0);
        POIManager::SetSystemEnabled(true);
        SetProgress(nullptr);
        CPopulation::ms_nFlags = flags_;
        for (float& r : CPopulation::ms_afRanges) r = 0.0f;
        CPopulation::ms_fVerticalTolerance = 0.0f;
        CGameState::currArea = 0;
    }

    CPed* Ped(int type = PedTypeEnum::NERD, uint8_t createdBy = 1, const CVector& at = CVector(0.0f, 0.0f, 0.0f)) {
        CPed* ped = new CPed;
        peds_.push_back(ped);
        ped->m_nModelIndex = 2610;
        ped->m_nPedType = type;
        ped->m_nCreatedBy = createdBy;
        ped->SetPosition(at);
        return ped;
    }

    // Mounts one world data file holding these lists and loads it (kind 2).
    // Returns what the load reported.
    std::string LoadLists(const std::vector<formats::DatPoiList>& lists) {
        formats::DatFile file;
        file.poiLists = lists;
        return LoadText(formats::BuildDatText(file));
    }
    std::string LoadText(const std::string& text) {
        DATManager::Shutdown();
        disc_.reset();  // the old disc's unmounting must not follow the new one's mounting
        disc_ = std::make_unique<CacheDisc>(formats::BuildWorldDataArchive({{"pois.dat", text}}));
        testing::internal::CaptureStderr();
        DATManager::Init();
        DATManager::LoadDat("pois.dat", 2);
        return testing::internal::GetCapturedStderr();
    }

    static int UsedPoints() { return DATManager::ms_pStaticPOIPool->GetNoOfUsedSpaces(); }
    static int UsedLists() { return DATManager::ms_pPOIListPool->GetNoOfUsedSpaces(); }

    POIProgressDouble progress_;
    std::vector<CPed*> peds_;
    std::unique_ptr<CacheDisc> disc_;
    uint8_t flags_ = 0;
};

// A point of a type at (x, y, 0) on in every period.
inline formats::DatPoi PoiAt(const char* name, const char* type, float x, float y = 0.0f) {
    formats::DatPoi p;
    p.name = name;
    p.type = type;
    p.position = {x, y, 0.0f};
    p.periods.fill(true);
    return p;
}

inline formats::DatPoiList PoiList(const char* name, std::vector<formats::DatPoi> points) {
    formats::DatPoiList l;
    l.name = name;
    l.points = std::move(points);
    return l;
}
