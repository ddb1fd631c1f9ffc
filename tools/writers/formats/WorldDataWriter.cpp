/*
 * Turns the sample world's placement data into the text files and archive that go on the disc. The
 * static writers each put out one labelled block through a shared text archive, and the Build
 * functions wrap them, either singly or as a whole dat file with its counts up front. Fields go
 * out in the order of the calls, so that order is part of the format. The finished dat texts are
 * packed as a directory and image pair, with the liquids list as a loose file beside it. Names
 * alone tie the parts together: a door to its arrival points, a liquid to its trigger.
 */
#include "writers/formats/WorldDataWriter.h"

#include "base/ColourTypes.h"
#include "base/GameString.h"
#include "base/TextFileArchive.h"
#include "base/Vector.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleTown.h"

namespace formats {

namespace {

// GameString is given a writable buffer, so the text is copied first. The extra byte holds the
// terminator: "Arrive" needs 7 bytes, and an empty value still has a buffer of one. The copy is
// declared before the string so that it outlives it.
void Text(TextFileArchive& a, const std::string& value, const char* label) {
    std::string copy = value;
    copy.push_back('\0');
    GameString s(copy.data(), static_cast<int>(copy.size()));
    s.Set(value.c_str());
    a.Write(s, label);
}

CVector Vec(const std::array<float, 3>& v) { return CVector(v[0], v[1], v[2]); }

// The corner count goes ahead of the corners and is taken from the list itself, so the two can't
// disagree. ISDOOR is written false for every perimeter, those around door triggers included.
void WritePerimeter(TextFileArchive& a, const DatPerimeter& p) {
    a.WriteT_Begin("PERIMETER");
    Text(a, p.placement, "PLACEMENT");
    a.Write(false, "ISDOOR");
    a.Write(p.height, "HEIGHT");
    a.Write(p.depth, "DEPTH");
    a.Write(static_cast<int>(p.corners.size()), "NPERIMETERPOINTS");
    for (const auto& c : p.corners) {
        a.Write(c[0], "PERIMETERPOINTX");
        a.Write(c[1], "PERIMETERPOINTY");
    }
    a.WriteT_End();
}

// The single yaw and the yaw, pitch and roll vector are separate fields, written as given; neither
// is worked out from the other.
void WriteTrigger(TextFileArchive& a, const DatTrigger& t) {
    a.WriteT_Begin("TRIGGER");
    Text(a, t.name, "TRIGGERNAME");
    a.Write(t.area, "AREACODE");
    a.Write(Vec(t.position), "POSITION");
    a.Write(Vec(t.yawPitchRoll), "YAWPITCHROLL");
    a.Write(t.yaw, "YAW");
    a.Write(t.zHeight, "ZHEIGHT");
    a.Write(t.missionSpecific, "ISMISSIONSPECIFIC");
    a.Write(t.locked, "ISLOCKED");
    QvlRGBAReal ambient{};
    a.Write(ambient, "AMBIENT");
    a.Write(false, "USETIMECYCLE");
    a.Write(t.population, "HASPOPULATIONDATA");
    a.Write(false, "FORCEPOPREAD");
    // The flag just written announces this block, so both must follow the same member. The block
    // has no fields, only its begin and end.
    if (t.population) {
        a.WriteT_Begin("POPULATIONDATA");
        a.WriteT_End();
    }
    a.Write(t.ambientVehicles, "HASAMBIENTVEHICLEDATA");
    a.Write(false, "FORCEVEHREAD");
    if (t.ambientVehicles) {
        a.WriteT_Begin("AMBIENTVEHICLEDATA");
        a.WriteT_End();
    }
    a.WriteT_End();
}

// The name and area are written once for the whole list, while all else repeats for each point. A
// list with no points still gives a block, with a count of 0.
void WritePointList(TextFileArchive& a, const DatPointList& l) {
    a.WriteT_Begin("POINT");
    Text(a, l.name, "POINTNAME");
    a.Write(l.area, "AREACODE");
    a.Write(static_cast<int>(l.points.size()), "NPOINTPOINTS");
    for (const DatPoint& p : l.points) {
        a.Write(Vec(p.position), "POINTPOINT");
        // A point holds only a yaw, which goes in the vector's first component with pitch and roll
        // at zero.
        a.Write(CVector(p.yaw, 0.0f, 0.0f), "POINTYAWPITCHROLL");
        Text(a, p.label, "POINTLABEL");
        Text(a, p.pickup, "POINTPICKUPNAME");
        Text(a, p.sfx, "POINTSFXID");
        Text(a, p.bank, "POINTSOUNDBANKID");
        a.Write(p.volume, "POINTSFXVOLUME");
        a.Write(p.fadeIn, "STREAMFADEINTIME");
        a.Write(p.fadeOut, "STREAMFADEOUTTIME");
        a.Write(p.sml, "POINTSML");
        a.Write(p.startHour, "STARTHOUR");
        a.Write(p.endHour, "ENDHOUR");
        Text(a, p.weather, "WEATHERMASK");
        a.Write(p.occlusion, "USEOCCLUSION");
        a.Write(false, "POINTMISSIONSPEC");
        Text(a, p.mission, "MISSIONNAME");
        a.Write(false, "POINTPERMANENT");
        a.Write(0, "POINTTAG");
        Text(a, p.pickupButes, "PICKUPBUTES");
    }
    a.WriteT_End();
}

}  // namespace

// NPOINTS counts lists, not the points in them, and the first NTRIGGERS is the total over all
// groups. The campus file below gives 4 lists, 3 perimeters and 4 triggers, then 2, 1 and 1 as
// each group's own NTRIGGERS. The groups come before the point lists in the body, though NPOINTS
// precedes NPERIMETERS in the header.
std::string BuildDatText(const DatFile& file) {
    TextArchiveWriter w;
    TextFileArchive& a = w.Archive();
    int triggers = 0;
    for (const DatTriggerGroup& g : file.groups) triggers += static_cast<int>(g.triggers.size());
    a.Write(0, "NPATHS");
    a.Write(static_cast<int>(file.pointLists.size()), "NPOINTS");
    a.Write(static_cast<int>(file.groups.size()), "NPERIMETERS");
    a.Write(triggers, "NTRIGGERS");
    a.Write(0, "NPOIS");
    for (const DatTriggerGroup& g : file.groups) {
        WritePerimeter(a, g.perimeter);
        a.Write(static_cast<int>(g.triggers.size()), "NTRIGGERS");
        for (const DatTrigger& t : g.triggers) WriteTrigger(a, t);
    }
    for (const DatPointList& l : file.pointLists) WritePointList(a, l);
    return w.Text();
}

// One block without the file's header counts, made by the same writer as a full file so that the
// two layouts stay alike.
std::string BuildPerimeterBlock(const DatPerimeter& perimeter) {
    TextArchiveWriter w;
    WritePerimeter(w.Archive(), perimeter);
    return w.Text();
}

std::string BuildTriggerBlock(const DatTrigger& trigger) {
    TextArchiveWriter w;
    WriteTrigger(w.Archive(), trigger);
    return w.Text();
}

std::string BuildPointBlock(const DatPointList& list) {
    TextArchiveWriter w;
    WritePointList(w.Archive(), list);
    return w.Text();
}

// No count is written, unlike in the dat files: the blocks simply follow one another.
std::string BuildLiquidsText(const std::vector<LiquidVolume>& volumes) {
    TextArchiveWriter w;
    TextFileArchive& a = w.Archive();
    for (const LiquidVolume& v : volumes) {
        a.WriteT_Begin("LiquidVolume");
        Text(a, v.trigger, "Trigger");
        Text(a, v.type, "LiquidType");
        a.WriteT_End();
    }
    return w.Text();
}

// The texts are stored as bare bytes with no terminator. The directory and image come from one
// call and describe each other, so they must be replaced together.
std::vector<CachedFile> BuildWorldDataArchive(const std::vector<std::pair<std::string, std::string>>& dats) {
    std::vector<NamedBytes> members;
    for (const auto& [name, text] : dats) members.push_back({name, std::vector<uint8_t>(text.begin(), text.end())});
    DirImage pair = BuildDirImage(members);
    return {{kWorldDataDir, pair.dir}, {kWorldDataImg, pair.img}};
}

// Takes half extents, so 2 and 1 give a box 4 by 2 about the origin. The corners run anticlockwise
// from the lowest x and y, and the placement keeps its default.
DatPerimeter BoxPerimeter(float halfX, float halfY, float height, float depth) {
    DatPerimeter p;
    p.height = height;
    p.depth = depth;
    p.corners = {{-halfX, -halfY}, {halfX, -halfY}, {halfX, halfY}, {-halfX, halfY}};
    return p;
}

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
    // The group is copied in, so later changes to it would not reach the file, and its perimeter
    // can still be reused for the hall door.
    campus.groups.push_back(gate);

    DatTriggerGroup yard;
    yard.perimeter.height = 5.0f;
    yard.perimeter.corners = {{0.0f, 0.0f}, {8.0f, 0.0f}, {8.0f, 6.0f}, {4.0f, 9.0f}, {0.0f, 6.0f}};
    DatTrigger yardTrigger;
    yardTrigger.name = "PlayYard";
    yardTrigger.position = {-4.0f, -4.0f, 0.0f};
    yardTrigger.population = true;
    yard.triggers = {yardTrigger};
    campus.groups.push_back(yard);

    DatPointList arrivals;
    arrivals.name = "SV_QuadArrive";
    DatPoint a;
    a.position = {4.0f, 12.0f, 0.0f};
    a.yaw = 180.0f;
    a.label = "Arrive";
    // The second arrival point takes the first's yaw and label and differs only in position.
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
    intoHall.name = "DT_QuadGate";
    intoHall.area = 2;
    DatPoint hallSpot;
    // This is 4 units from the exit trigger's position, further than either half extent of the
    // door's box; the street spot is likewise 3 units from the gate.
    hallSpot.position = {250.0f, 250.0f, 20.0f};
    hallSpot.yaw = 180.0f;
    intoHall.points = {hallSpot};
    DatPointList outOfHall;
    outOfHall.name = "DT_HallExit";
    outOfHall.area = 0;
    DatPoint streetSpot;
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
    for (auto& dat : SampleTownDatFiles()) dats.push_back(std::move(dat));
    std::vector<CachedFile> files = BuildWorldDataArchive(dats);
    // The first name must match the pond trigger's name above, as the volume carries no position
    // or shape of its own.
    std::vector<LiquidVolume> volumes = {{"MillPond", "WATER"}};
    for (const LiquidVolume& v : SampleTownLiquids()) volumes.push_back(v);
    const std::string liquids = BuildLiquidsText(volumes);
    files.push_back({kLiquidsFile, std::vector<uint8_t>(liquids.begin(), liquids.end())});
    return files;
}

}  // namespace formats

namespace tools {
bool GenerateSampleWorldData(DiscBuild& build) { return build.WriteFiles(formats::BuildSampleWorldData()); }
}  // namespace tools
