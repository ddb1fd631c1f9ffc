#pragma once
// The sample disc's two-wheelers: a bicycle, a scooter and a police bike.
// Each is a clump of bike frames, a painted frame of square tubes with a
// dark bar and saddle, and two dark tyres on the wheel frames, with a
// skeleton ("Root", "Frame", "Handlebars", "Front_Wheel", "Front_Mud",
// "Rear_Wheel" and the levelled "Level" last) hung below its root; an
// animation model in the vehicles' model list with the wheel, seat and
// exhaust sockets; a hierarchy the game loads at start-up ("ANIM/BIKE",
// "ANIM/SCOOTER", "ANIM/COPBIKE") holding the rest pose "PROPS/BASE" and
// the class's own ("PROPS/SCOOTER_BASE", "PROPS/COPBIKE_BASE"), its group
// file beside it (the hierarchy loads it from there) and in the streaming
// archive; and a "bike" record in the level's object table naming the
// handling line ("bicycle", "scooter", "copbike").
#include <cstdint>
#include <string>
#include <vector>

#include "formats/AnimFiles.h"
#include "formats/ArchiveDirectory.h"
#include "formats/ArchiveWriters.h"
#include "formats/ModelInfoFile.h"
#include "formats/ModelImage.h"

namespace formats {

struct SampleBikeDesc {
    int32_t index;
    const char* name;       // the model (the scooter's and police bike's names give the game their classes)
    const char* handling;   // "Config/HANDLING.CFG" identifier
    const char* display;    // game name
    const char* hierarchy;  // "ANIM/..." without ".HXD"
    const char* group;      // the animation group (its ".AGR" in the streaming archive)
    const char* ownBase;    // the class's own rest pose; null for bicycles
    uint32_t paint;         // frame colour, RGBA
    int exhausts;           // 0, 1 or 2
};

constexpr int32_t kSampleBicycleIndex = 351, kSampleScooterIndex = 352, kSampleCopBikeIndex = 353;
inline constexpr SampleBikeDesc kSampleBikes[] = {
    {kSampleBicycleIndex, "pushbike", "bicycle", "Bicycle", "ANIM/BIKE", "BikeBase", nullptr, 0xC03020FFu, 0},
    {kSampleScooterIndex, "Scooter", "scooter", "Scooter", "ANIM/SCOOTER", "ScootBase", "PROPS/SCOOTER_BASE",
     0x2080C0FFu, 1},
    {kSampleCopBikeIndex, "bikecop", "copbike", "Police Bike", "ANIM/COPBIKE", "CopBase", "PROPS/COPBIKE_BASE",
     0xE8E8F0FFu, 2},
};
// The wheels' diameter (the description's wheel scale) and where they stand.
constexpr float kSampleBikeWheelScale = 0.6f;
constexpr float kSampleBikeFrontWheelY = 0.65f, kSampleBikeRearWheelY = -0.6f;

ModelClump SampleBikeClump(const SampleBikeDesc& bike);
HxdHierarchy SampleBikeHierarchy(const SampleBikeDesc& bike, std::vector<uint8_t>* groupFile);
MxdModel SampleBikeAnimModel(const SampleBikeDesc& bike);

// The bikes' dictionaries and models, and their animation groups, for the
// streaming archive.
std::vector<NamedBytes> SampleBikeArchiveMembers();
std::vector<StreamFile> SampleBikeAnimGroupFiles();
// Their records in the level's object table ("cars").
void AddSampleBikeRecords(ModelInfoMember& member);

}  // namespace formats

namespace tools {
class DiscBuild;
// The bikes' hierarchies ("ANIM/*.HXD").
bool GenerateSampleBikes(DiscBuild& build);
}  // namespace tools
