#pragma once
// interim(game/peds): area population settings; set-up only. A trigger's
// "POPULATIONDATA" block is passed over and its copy holds nothing.
#include "base/Archive.h"

class CAreaPopulationInfo : public IArchivable {
public:
    static void Init();
    void ReadFromArchive(Archive& archive) override { archive.ReadT_SkipData(); }
    void WriteToArchive(Archive&) const override {}
};
