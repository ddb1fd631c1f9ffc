/*
 * Builds the world data archive in memory and hands its files to the disc build. Two small DAT
 * files are put together by hand and turned to text, the town's own texts are added after them,
 * and the archive is made from the whole list. The stop signs are checked before anything is
 * built, so a fault there ends the step with nothing written by it.
 */
#include "writers/formats/SampleWorldData.h"

#include <cstdio>

#include "formats/StopSignFile.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleTown.h"

namespace formats {

std::vector<CachedFile> BuildSampleWorldData() {
    DatFile campus;
    DatTriggerGroup gate;
    gate.perimeter = BoxPerimeter(2.0f, 1.0f, 3.0f, 0.5f);
    DatTrigger gateTrigger;
    gateTrigger.name = "DT_QuadGate";
    gateTrigger.position = {4.0f, 10.0f, 0.0f};
    gateTrigger.yaw = 90.0f;
    DatTrigger benchTrigger;
    benchTrigger.name = "BenchRest";
    benchTrigger.position = {-6.0f, 3.0f, 0.0f};
    gate.triggers = {gateTrigger, benchTrigger};
    campus.groups.push_back(gate);

    DatTriggerGroup yard;
    yard.perimeter.height = 5.0f;
    // The corners run in order round a five-sided outline, 8 wide, with its peak at (4, 9).
    yard.perimeter.corners = {{0.0f, 0.0f}, {8.0f, 0.0f}, {8.0f, 6.0f}, {4.0f, 9.0f}, {0.0f, 6.0f}};
    DatTrigger yardTrigger;
    yardTrigger.name = "PlayYard";
    yardTrigger.position = {-4.0f, -4.0f, 0.0f};
    yardTrigger.population = true;
    // Busy with pupils by day and in class time, empty at night.
    yardTrigger.populationPeriods[0] = {8, {1, 1, 2, 0, 0, 1, 3, 0, 0, 0, 0, 0}};
    // In both periods the leading number is the sum of the twelve after it: 1+1+2+1+3 = 8 above,
    // 1+1+1 = 3 here.
    yardTrigger.populationPeriods[1] = {3, {1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0}};
    yard.triggers = {yardTrigger};
    campus.groups.push_back(yard);

    DatPointList arrivals;
    arrivals.name = "SV_QuadArrive";
    DatPoint a;
    a.position = {4.0f, 12.0f, 0.0f};
    a.yaw = 180.0f;
    a.label = "Arrive";
    // Copied after the yaw and label are set, so both spots share them and differ by one unit in
    // x.
    DatPoint b = a;
    b.position = {5.0f, 12.0f, 0.0f};
    arrivals.points = {a, b};
    DatPointList chimes;
    chimes.name = "BellChimes";
    DatPoint chime;
    chime.position = {0.0f, 20.0f, 6.0f};
    chime.sfx = "TowerBell";
    chime.volume = 0.8f;
    chime.sml = 2;
    chime.startHour = 8;
    chime.endHour = 18;
    chimes.points = {chime};
    // The quad gate leads into the school hallways, whose exit door leads
    // back out in front of the gate: each door's destination is the point
    // list of its name.
    DatTriggerGroup hallDoor;
    hallDoor.perimeter = gate.perimeter;
    DatTrigger hallExit;
    hallExit.name = "DT_HallExit";
    hallExit.area = 2;  // School_Hallways
    hallExit.position = {250.0f, 246.0f, 20.0f};
    hallExit.yaw = 90.0f;
    hallDoor.triggers = {hallExit};
    campus.groups.push_back(hallDoor);
    DatPointList intoHall;
    // Must stay the same text as the gate trigger's name, since the door finds its destination by
    // it.
    intoHall.name = "DT_QuadGate";
    intoHall.area = 2;
    DatPoint hallSpot;
    hallSpot.position = {250.0f, 250.0f, 20.0f};
    hallSpot.yaw = 180.0f;
    intoHall.points = {hallSpot};
    DatPointList outOfHall;
    outOfHall.name = "DT_HallExit";
    outOfHall.area = 0;
    DatPoint streetSpot;
    // Three units short in y of the gate trigger at (4, 10).
    streetSpot.position = {4.0f, 7.0f, 0.0f};
    streetSpot.yaw = 0.0f;
    outOfHall.points = {streetSpot};
    campus.pointLists = {arrivals, chimes, intoHall, outOfHall};

    DatFile pond;
    DatTriggerGroup water;
    water.perimeter = BoxPerimeter(3.0f, 3.0f, 1.0f, 2.0f);
    DatTrigger pondTrigger;
    pondTrigger.name = "MillPond";
    pondTrigger.area = 2;
    pondTrigger.position = {12.0f, -8.0f, 0.5f};
    water.triggers = {pondTrigger};
    pond.groups.push_back(water);

    std::vector<std::pair<std::string, std::string>> dats = {{"campus.dat", BuildDatText(campus)},
                                                             {"MillPond.dat", BuildDatText(pond)}};
    // The temporary list lives until the loop ends, so its texts can be moved out rather than
    // copied.
    for (auto& dat : SampleTownDatFiles()) dats.push_back(std::move(dat));
    return BuildWorldDataArchive(dats);
}

}  // namespace formats

namespace tools {
bool GenerateSampleWorldData(DiscBuild& build) {
    // A stop zone the game would skip is refused here, naming it.
    for (const formats::TownDatSource& f : formats::SampleTownPlan().datFiles) {
        if (f.name != formats::kStopSignsFile) continue;
        // An empty string means no fault; otherwise it is the message to print.
        const std::string fault = formats::CheckStopSignsDat(f.dat);
        if (!fault.empty()) {
            std::fprintf(stderr, "%s\n", fault.c_str());
            return false;
        }
    }
    return build.WriteFiles(formats::BuildSampleWorldData());
}
}  // namespace tools
