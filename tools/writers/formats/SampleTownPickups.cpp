/*
 * Appends a point list holding a single labelled tonic pickup to "town.dat"; a DAT file of any
 * other name is left unchanged.
 */
#include "writers/formats/SampleTownPickups.h"

namespace formats {

void AddSampleTownPickups(const std::string& datName, DatFile& dat) {
    if (datName != "town.dat") return;
    DatPoint tonic;
    tonic.position = {kTownTonicX, kTownTonicY, kTownTonicZ};
    tonic.label = "SquareTonic";
    tonic.pickup = kTownTonicModel;
    tonic.pickupButes = "Tonic";
    dat.pointLists.push_back(DatPointList{"TownSquarePickups", 0, {tonic}});
}

}  // namespace formats
