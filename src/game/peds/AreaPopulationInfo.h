#pragma once
// interim(game/peds): area population settings; set-up only. A trigger's
// "POPULATIONDATA" block is passed over and its copy holds nothing; the
// numbers are given in code (tests, the population's loader).
#include "base/Archive.h"
#include "game/vehicles/ObjectNumbersInfo.h"

// How many ambient peds of each of the 12 ambient ped types an area holds in
// one period, and the total they are weighed against.
class CPopulationInfo : public CObjectNumbersInfo {
public:
    static constexpr int kNumTypes = 12;
    CPopulationInfo() : CObjectNumbersInfo(kNumTypes) {}
    int GetNumTypes() const override { return kNumTypes; }
    int32_t m_nCarCount = 0;
    int32_t m_nBikeCount = 0;
};

// The numbers of one area (or population trigger) for the four periods:
// 0 day, 1 class, 2 night, 3 curfew.
class CAreaPopulationInfo : public IArchivable {
public:
    static constexpr int kNumPeriods = 4;
    static void Init();
    void ReadFromArchive(Archive& archive) override { archive.ReadT_SkipData(); }
    void WriteToArchive(Archive&) const override {}
    CPopulationInfo m_aInfo[kNumPeriods];
};
