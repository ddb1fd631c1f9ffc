#include "writers/formats/SampleTownPOIs.h"

namespace formats {

namespace {

DatPoi TownPoi(const char* name, const char* type, float x, float y, float yaw, int most) {
    DatPoi p;
    p.name = name;
    p.type = type;
    p.max = most;
    p.position = {x, y, 0.2f};
    p.yaw = yaw;
    p.periods.fill(true);
    return p;
}

}  // namespace

void AddSampleTownPOIs(const std::string& datName, DatFile& dat) {
    if (datName != "town.dat") return;
    // The two seats of the bench on the square's pavement (the plan's bench
    // at -83.5, -398, its back to the main street), facing the square. Each
    // spot is just before the seat's front edge, where a ped can stand
    // clear of the bench's collision before it sits back onto it.
    DatPoiList benches{"TownSquareBenches", 0,
                       {TownPoi("SquareBenchWest", "Sitting_Spot", -83.95f, -397.35f, 90.0f, 1),
                        TownPoi("SquareBenchEast", "Sitting_Spot", -83.05f, -397.35f, 90.0f, 1)}};
    // The hang-out in the square's middle: townsfolk gather in a ring while
    // the player is within 30 m of it.
    DatPoi ring = TownPoi("SquareRing", "Hang_Out", kTownHangOutX, kTownHangOutY, 90.0f, kTownHangOutPeds);
    ring.useRadius = true;
    ring.radius = 30.0f;
    // Filled even when the square's crowd is at the population's limit.
    ring.ignorePopulation = true;
    ring.overrideLimit = 30;
    DatPoiList hangOut{"TownSquareHangOut", 0, {ring}};
    // Beside the tailor's door on the main street's pavement.
    DatPoiList tailor{"TownTailorDoor", 0, {TownPoi("TailorDoorWall", "Wall", 14.5f, -398.5f, 0.0f, 1)}};
    dat.poiLists.push_back(benches);
    dat.poiLists.push_back(hangOut);
    dat.poiLists.push_back(tailor);
}

}  // namespace formats
