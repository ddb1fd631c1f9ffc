#pragma once
// The sample disc's cars: a town car ("domestic", on the "saloon" handling
// line) and a police car ("policecar", on "constab"). Each is a clump of
// car frames: a painted body with its lamps on the root, and on their own
// frames the bonnet, the boot, both bumpers and four doors, each as an
// intact ("_hi_ok") and a damaged ("_hi_dam") piece, which the damage code
// swaps; the four corner wheel frames, which take the wheel model the
// record names ("foreign_wheel", "police_wheel": an eight-sided tyre); and
// the dummies the car reads: "headlights", "taillights", "exhaust",
// "ped_frontseat" and, on the police car with its light bar, "Siren_red"
// and "Siren_blue". The body is painted in the colour the game replaces
// with the car's first colour.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/AnimFiles.h"
#include "formats/ArchiveWriters.h"
#include "formats/ColModelFile.h"
#include "formats/ModelInfoFile.h"
#include "formats/ModelImage.h"

namespace formats {

struct SampleCarDesc {
    int32_t index;
    const char* name;      // the model (the police car's name gives the game its siren)
    const char* handling;  // "Config/HANDLING.CFG" identifier
    const char* display;   // game name
    int32_t wheelIndex;    // the wheel model's index
    const char* wheel;     // the wheel model's name
    bool sirens;           // a light bar with the siren dummies
};

constexpr int32_t kSampleTownCarIndex = 354, kSamplePoliceCarIndex = 355;
constexpr int32_t kSampleTownWheelIndex = 356, kSamplePoliceWheelIndex = 357;
inline constexpr SampleCarDesc kSampleCars[] = {
    {kSampleTownCarIndex, "domestic", "saloon", "Town Car", kSampleTownWheelIndex, "foreign_wheel", false},
    {kSamplePoliceCarIndex, "policecar", "constab", "Police Car", kSamplePoliceWheelIndex, "police_wheel", true},
};
// The drawn wheels' diameter (the description's wheel scale) and the wheel
// frames' places: x = +-kSampleCarWheelX, y = +-kSampleCarWheelY.
constexpr float kSampleCarWheelScale = 0.7f;
constexpr float kSampleCarWheelX = 0.8f, kSampleCarWheelY = 1.35f;
// The body's half width and half length, and the bumpers' face.
constexpr float kSampleCarHalfWidth = 0.85f, kSampleCarHalfLength = 2.1f, kSampleCarBumperY = 2.2f;
// Texture colours (0xRRGGBBAA), for picture checks: the bumpers' trim and
// a broken bumper's torn end.
constexpr uint32_t kSampleCarTrim = 0x303034FFu, kSampleCarTorn = 0xB8B8B0FFu;

ModelClump SampleCarClump(const SampleCarDesc& car);
ModelClump SampleCarWheel(const SampleCarDesc& car);

// A car's collision, named by its index: two body spheres at each end
// reaching the bumpers' faces, and, a little ahead of them, three spheres
// on each bumper carrying its piece (3 front, 4 rear), which only a police
// car chasing with physics tests; a body box round the hull and cabin.
ColModelDesc SampleCarCollision(const SampleCarDesc& car);

// The cars' and wheels' dictionaries and models, for the streaming archive.
std::vector<NamedBytes> SampleCarArchiveMembers();
// Their animation models, with the seat socket.
std::vector<MxdModel> SampleCarAnimModels();
// Their records in the level's object table ("cars", and the wheels'
// "objs").
void AddSampleCarRecords(ModelInfoMember& member);

}  // namespace formats
