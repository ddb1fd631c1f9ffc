#pragma once
// interim(game/peds): area ambient-vehicle settings; set-up only. A
// trigger's "AMBIENTVEHICLEDATA" block is passed over and its copy holds
// nothing.
#include "base/Archive.h"

class CAreaAmbientVehicleInfo : public IArchivable {
public:
    static void Init();
    void ReadFromArchive(Archive& archive) override { archive.ReadT_SkipData(); }
    void WriteToArchive(Archive&) const override {}
};
