/*
 * Builds the text of world data files and packs named texts into a directory and image pair.
 * BuildDatText writes the counts first and then hands each group, path, point list and interest
 * list to its block writer. The other Build functions run one of those same writers on a fresh
 * archive, so a single block has the same fields as in a whole file. Within a block each list's
 * count goes before its entries, and fields the records do not hold are written as fixed values.
 */
#include "formats/WorldData.h"

#include "base/ColourTypes.h"
#include "base/GameString.h"
#include "base/TextFileArchive.h"
#include "base/Vector.h"

namespace formats {

namespace {

// Wraps a std::string for the archive. GameString is given a writable buffer and its size, so the
// const value is copied first, with room for the terminator: "WATER" gets 6 bytes and an empty
// string gets 1. The copy is declared before the string that uses it and so outlives it.
void Text(TextFileArchive& a, const std::string& value, const char* label) {
    std::string copy = value;
    copy.push_back('\0');
    GameString s(copy.data(), static_cast<int>(copy.size()));
    s.Set(value.c_str());
    a.Write(s, label);
}

CVector Vec(const std::array<float, 3>& v) { return CVector(v[0], v[1], v[2]); }

void WritePerimeter(TextFileArchive& a, const DatPerimeter& p) {
    a.WriteT_Begin(dat::kPerimeterBlock);
    Text(a, p.placement, dat::kPlacement);
    a.Write(false, dat::kIsDoor);
    a.Write(p.height, dat::kHeight);
    a.Write(p.depth, dat::kDepth);
    // The count must match the X and Y pairs that follow; both come from the same vector, so a box
    // gives 4 and then four pairs.
    a.Write(static_cast<int>(p.corners.size()), dat::kPerimeterPointCount);
    for (const auto& c : p.corners) {
        a.Write(c[0], dat::kPerimeterPointX);
        a.Write(c[1], dat::kPerimeterPointY);
    }
    a.WriteT_End();
}

// Writes the total, then exactly one number per name, whatever the length of n.numbers. For the
// three vehicle kinds, numbers {5, 2} become CAR 5, BIKE 2, POLICECAR 0, and a fourth number would
// be ignored. The total is written as given, not added up from the numbers.
template <size_t N>
void WriteNumbers(TextFileArchive& a, const DatPeriodNumbers& n, const std::array<const char*, N>& names) {
    a.Write(n.total, dat::kNumbersTotal);
    for (size_t i = 0; i < N; ++i) a.Write(i < n.numbers.size() ? n.numbers[i] : 0, names[i]);
}

void WriteTrigger(TextFileArchive& a, const DatTrigger& t) {
    a.WriteT_Begin(dat::kTriggerBlock);
    Text(a, t.name, dat::kTriggerName);
    a.Write(t.area, dat::kAreaCode);
    a.Write(Vec(t.position), dat::kPosition);
    a.Write(Vec(t.yawPitchRoll), dat::kYawPitchRoll);
    a.Write(t.yaw, dat::kYaw);
    a.Write(t.zHeight, dat::kZHeight);
    a.Write(t.missionSpecific, dat::kIsMissionSpecific);
    a.Write(t.locked, dat::kIsLocked);
    // The record holds no ambient colour, so a value-initialised one fills the field.
    QvlRGBAReal ambient{};
    a.Write(ambient, dat::kAmbient);
    a.Write(false, dat::kUseTimeCycle);
    a.Write(t.population, dat::kHasPopulationData);
    a.Write(false, dat::kForcePopRead);
    // The flag just written tells whether this block follows, so the two must depend on the same
    // value.
    if (t.population) {
        a.WriteT_Begin(dat::kPopulationDataBlock);
        for (size_t period = 0; period < t.populationPeriods.size(); ++period) {
            const DatPeriodNumbers& n = t.populationPeriods[period];
            // The period index picks both the numbers and the label, so the two arrays must keep
            // the same order.
            a.WriteT_Begin(dat::kPopulationPeriods[period]);
            WriteNumbers(a, n, dat::kPopulationTypeNames);
            // The vehicle blocks use the labels "CAR" and "BIKE" too; the enclosing period record
            // is what tells them apart.
            a.Write(n.cars, dat::kPopulationCars);
            a.Write(n.bikes, dat::kPopulationBikes);
            a.WriteT_End();
        }
        a.WriteT_End();
    }
    a.Write(t.ambientVehicles, dat::kHasAmbientVehicleData);
    a.Write(false, dat::kForceVehRead);
    if (t.ambientVehicles) {
        a.WriteT_Begin(dat::kAmbientVehicleDataBlock);
        for (size_t period = 0; period < t.vehiclePeriods.size(); ++period) {
            a.WriteT_Begin(dat::kAmbientVehiclePeriods[period]);
            WriteNumbers(a, t.vehiclePeriods[period], dat::kVehicleKindNames);
            a.WriteT_End();
        }
        a.WriteT_End();
    }
    a.WriteT_End();
}

void WritePath(TextFileArchive& a, const DatPath& p) {
    a.WriteT_Begin(dat::kPathBlock);
    Text(a, p.name, dat::kPathName);
    a.Write(p.area, dat::kAreaCode);
    a.Write(p.patrolType, dat::kPatrolType);
    a.Write(static_cast<int>(p.points.size()), dat::kPathPointCount);
    for (const DatPathPoint& point : p.points) {
        a.Write(Vec(point.position), dat::kPathPoint);
        a.Write(Vec(point.yawPitchRoll), dat::kPointYawPitchRoll);
        a.Write(point.waitTime, dat::kWaitTime);
        a.Write(point.id, dat::kPathPointId);
        // The action count is written even when it is 0. A point with two actions writes
        // "WAITTIME" three times, once for itself and once per action, so the entries depend on
        // their order.
        a.Write(static_cast<int>(point.actions.size()), dat::kActionCount);
        for (const DatPathAction& action : point.actions) {
            a.Write(action.type, dat::kActionType);
            a.Write(Vec(action.orientation), dat::kActionOrientation);
            a.Write(action.waitTime, dat::kWaitTime);
        }
    }
    a.WriteT_End();
}

void WritePointList(TextFileArchive& a, const DatPointList& l) {
    a.WriteT_Begin(dat::kPointBlock);
    Text(a, l.name, dat::kPointName);
    a.Write(l.area, dat::kAreaCode);
    a.Write(static_cast<int>(l.points.size()), dat::kPointCount);
    for (const DatPoint& p : l.points) {
        a.Write(Vec(p.position), dat::kPointPosition);
        // The label takes three angles but the record holds only yaw, which goes first: a yaw of
        // 90 is written as (90, 0, 0).
        a.Write(CVector(p.yaw, 0.0f, 0.0f), dat::kPointYawPitchRoll);
        Text(a, p.label, dat::kPointLabel);
        Text(a, p.pickup, dat::kPointPickupName);
        Text(a, p.sfx, dat::kPointSfxId);
        Text(a, p.bank, dat::kPointSoundBankId);
        a.Write(p.volume, dat::kPointSfxVolume);
        a.Write(p.fadeIn, dat::kStreamFadeInTime);
        a.Write(p.fadeOut, dat::kStreamFadeOutTime);
        a.Write(p.sml, dat::kPointSml);
        a.Write(p.startHour, dat::kStartHour);
        a.Write(p.endHour, dat::kEndHour);
        Text(a, p.weather, dat::kWeatherMask);
        a.Write(p.occlusion, dat::kUseOcclusion);
        a.Write(false, dat::kPointMissionSpec);
        Text(a, p.mission, dat::kMissionName);
        a.Write(false, dat::kPointPermanent);
        a.Write(0, dat::kPointTag);
        Text(a, p.pickupButes, dat::kPickupButes);
    }
    a.WriteT_End();
}

void WritePoiList(TextFileArchive& a, const DatPoiList& l) {
    a.WriteT_Begin(dat::kPoiBlock);
    Text(a, l.name, dat::kPoiName);
    a.Write(l.area, dat::kAreaCode);
    a.Write(static_cast<int>(l.points.size()), dat::kPoiPointCount);
    for (const DatPoi& p : l.points) {
        Text(a, p.gender, dat::kPoiGender);
        // The list's own name used this same label, so "NAME" means the list before the point
        // count and a point after it.
        Text(a, p.name, dat::kPoiName);
        Text(a, p.type, dat::kPoiType);
        Text(a, p.pedType, dat::kPoiPedType);
        a.Write(p.max, dat::kPoiMax);
        a.Write(Vec(p.position), dat::kPoiPosition);
        a.Write(CVector(p.yaw, 0.0f, 0.0f), dat::kYawPitchRoll);
        for (size_t i = 0; i < dat::kPoiPeriodKeys.size(); ++i)
            a.Write(p.periods[static_cast<size_t>(dat::kPoiPeriodIndices[i])], dat::kPoiPeriodKeys[i]);
        // Two periods share one key here, so the text cannot tell which was set: period 3 alone
        // and periods 3 and 4 together both write true.
        a.Write(p.periods[3] || p.periods[4], dat::kPoiLunch);
        a.Write(p.periods[0] || p.periods[1], dat::kPoiMorning);
        a.Write(p.useRadius, dat::kPoiUseRadius);
        a.Write(p.radius, dat::kPoiRadius);
        a.Write(p.ignorePopulation, dat::kPoiIgnorePopulation);
        a.Write(p.overrideLimit, dat::kPoiOverrideLimit);
    }
    a.WriteT_End();
}

}  // namespace

std::string BuildDatText(const DatFile& file) {
    TextArchiveWriter w;
    TextFileArchive& a = w.Archive();
    int triggers = 0;
    // The head needs the triggers of all groups together, and each group repeats the label with
    // its own count. Groups of 2 and 3 triggers give 5 at the head, then 2 and 3 after their
    // perimeters.
    for (const DatTriggerGroup& g : file.groups) triggers += static_cast<int>(g.triggers.size());
    a.Write(static_cast<int>(file.paths.size()), dat::kPathCount);
    a.Write(static_cast<int>(file.pointLists.size()), dat::kPointListCount);
    a.Write(static_cast<int>(file.groups.size()), dat::kPerimeterCount);
    a.Write(triggers, dat::kTriggerCount);
    a.Write(static_cast<int>(file.poiLists.size()), dat::kPoiCount);
    // The blocks do not follow the order of the counts above: groups come first, then paths, point
    // lists and interest lists. Each group's triggers directly follow its perimeter, which is how
    // they stay tied to it.
    for (const DatTriggerGroup& g : file.groups) {
        WritePerimeter(a, g.perimeter);
        a.Write(static_cast<int>(g.triggers.size()), dat::kTriggerCount);
        for (const DatTrigger& t : g.triggers) WriteTrigger(a, t);
    }
    for (const DatPath& p : file.paths) WritePath(a, p);
    for (const DatPointList& l : file.pointLists) WritePointList(a, l);
    for (const DatPoiList& l : file.poiLists) WritePoiList(a, l);
    return w.Text();
}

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

std::string BuildPathBlock(const DatPath& path) {
    TextArchiveWriter w;
    WritePath(w.Archive(), path);
    return w.Text();
}

std::string BuildPoiBlock(const DatPoiList& list) {
    TextArchiveWriter w;
    WritePoiList(w.Archive(), list);
    return w.Text();
}

std::string BuildLiquidsText(const std::vector<LiquidVolume>& volumes) {
    TextArchiveWriter w;
    TextFileArchive& a = w.Archive();
    for (const LiquidVolume& v : volumes) {
        a.WriteT_Begin(dat::kLiquidVolumeBlock);
        Text(a, v.trigger, dat::kLiquidTrigger);
        Text(a, v.type, dat::kLiquidType);
        a.WriteT_End();
    }
    return w.Text();
}

std::vector<CachedFile> BuildWorldDataArchive(const std::vector<std::pair<std::string, std::string>>& dats) {
    std::vector<NamedBytes> members;
    // The text is stored as its plain bytes, with no terminator added, and members keep the order
    // of dats.
    for (const auto& [name, text] : dats) members.push_back({name, std::vector<uint8_t>(text.begin(), text.end())});
    // Both files come from one BuildDirImage call over the same members, so they must be replaced
    // together.
    DirImage pair = BuildDirImage(members);
    return {{kWorldDataDir, pair.dir}, {kWorldDataImg, pair.img}};
}

DatPerimeter BoxPerimeter(float halfX, float halfY, float height, float depth) {
    DatPerimeter p;
    p.height = height;
    p.depth = depth;
    // The first corner is not repeated at the end. Half sizes 2 and 3 give (-2, -3), (2, -3), (2,
    // 3), (-2, 3); a negative value for just one of them would reverse the winding.
    p.corners = {{-halfX, -halfY}, {halfX, -halfY}, {halfX, halfY}, {-halfX, halfY}};
    return p;
}

}  // namespace formats
